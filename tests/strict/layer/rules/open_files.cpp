// Sources:
// - FILE_RENAME_INFORMATION,
// https://learn.microsoft.com/windows-hardware/drivers/ddi/ntifs/ns-ntifs-_file_rename_information
// :
//   FILE_RENAME_POSIX_SEMANTICS, "If FILE_RENAME_REPLACE_IF_EXISTS is also specified, allow
//   replacing a file even if there are existing handles to it": without it (FileRenameInfo,
//   MoveFileExW with MOVEFILE_REPLACE_EXISTING) a file that has an open handle is not
//   replaced; the rename fails with STATUS_ACCESS_DENIED, ERROR_ACCESS_DENIED.
// - SetCurrentDirectory,
// https://learn.microsoft.com/windows/win32/api/winbase/nf-winbase-setcurrentdirectory :
//   "The current directory of a process is locked while the process is executing. This
//   prevents the directory from being deleted, moved, or renamed."
// - A folder holding an open file: no page says it in one sentence. Windows (NTFS) refuses
//   to rename or move a directory while a handle is open to anything inside it, with
//   ERROR_ACCESS_DENIED; the layer holds Wine to that. MoveFileExW
//   (https://learn.microsoft.com/windows/win32/api/winbase/nf-winbase-movefileexw ) adds that
//   MOVEFILE_REPLACE_EXISTING "cannot be used if lpNewFileName or lpExistingFileName names a
//   directory".
// Wine replaces a file held open with FILE_SHARE_DELETE and renames a folder holding an
// open file.
#include "tests/strict/layer/rules/open_files.h"

#include <vector>

#include "tests/strict/layer/paths.h"
#include "tests/strict/layer/table.h"

namespace strict {

namespace {

// A handle of another program the layer did not see: the file cannot be opened exclusively.
bool HeldByAnyone(const std::wstring& key) {
  HANDLE probe = CreateFileW(VerbatimOf(key).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (probe == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
  CloseHandle(probe);
  return false;
}

std::wstring CurrentDirectoryKey() {
  const DWORD needed = GetCurrentDirectoryW(0, nullptr);
  if (needed == 0) return {};
  std::wstring here(needed, L'\0');
  const DWORD length = GetCurrentDirectoryW(needed, here.data());
  if (length == 0 || length >= needed) return {};
  here.resize(length);
  return KeyOf(here.c_str());
}

}  // namespace

DWORD ReplaceOpenFileError(const std::wstring& key) {
  const DWORD attributes = GetFileAttributesW(VerbatimOf(key).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return 0;
  return IsOpen(key) || HeldByAnyone(key) ? ERROR_ACCESS_DENIED : 0;
}

DWORD FolderInUseError(const std::wstring& key) {
  const DWORD attributes = GetFileAttributesW(VerbatimOf(key).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return 0;
  if (HoldsOpenFile(key)) return ERROR_ACCESS_DENIED;
  for (const std::wstring& folder : KeyAndFolders(CurrentDirectoryKey())) {
    if (folder == key) return ERROR_ACCESS_DENIED;
  }
  return 0;
}

}  // namespace strict
