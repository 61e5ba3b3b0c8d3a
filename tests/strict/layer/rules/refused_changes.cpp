// Sources:
// - File Attribute Constants,
// https://learn.microsoft.com/windows/win32/fileio/file-attribute-constants :
//   FILE_ATTRIBUTE_READONLY, "Applications can read the file, but cannot write to it or
//   delete it."
// - DeleteFileW, https://learn.microsoft.com/windows/win32/api/fileapi/nf-fileapi-deletefilew :
//   "If the file is a read-only file, the function fails with ERROR_ACCESS_DENIED."
// - CreateFileW, https://learn.microsoft.com/windows/win32/api/fileapi/nf-fileapi-createfilew :
//   opening a read-only file for writing fails with ERROR_ACCESS_DENIED.
// - MoveFileExW, https://learn.microsoft.com/windows/win32/api/winbase/nf-winbase-movefileexw ,
//   and ReplaceFileW ("ERROR_UNABLE_TO_REMOVE_REPLACED ... the replaced file could not be
//   deleted"), https://learn.microsoft.com/windows/win32/api/winbase/nf-winbase-replacefilew :
//   replacing a file deletes it, which a read-only file refuses (ERROR_ACCESS_DENIED).
// - A running program's file is mapped as its image: the system refuses to open it for
//   writing (ERROR_SHARING_VIOLATION, "The process cannot access the file because it is being
//   used by another process", System Error Codes,
//   https://learn.microsoft.com/windows/win32/debug/system-error-codes--0-499- ) and to delete
//   or replace it (ERROR_ACCESS_DENIED: "Closing and Deleting Files", "A file cannot be
//   deleted until all handles to it are closed").
// Wine running as root writes and replaces read-only files, and lets a running program's
// file be written and replaced.
#include "tests/strict/layer/rules/refused_changes.h"

#include "tests/strict/layer/paths.h"
#include "tests/strict/layer/table.h"

namespace strict {

DWORD RefusedChangeError(const std::wstring& key, Change change) {
  if (key.empty()) return 0;
  const DWORD attributes = GetFileAttributesW(VerbatimOf(key).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return 0;
  if (IsRunningImage(key)) {
    return change == Change::OpenForWriting ? ERROR_SHARING_VIOLATION : ERROR_ACCESS_DENIED;
  }
  if (attributes & FILE_ATTRIBUTE_READONLY) return ERROR_ACCESS_DENIED;
  return 0;
}

void NoteStarted(DWORD pid, const std::wstring& imageKey) {
  AddImage(pid, imageKey);
}

}  // namespace strict
