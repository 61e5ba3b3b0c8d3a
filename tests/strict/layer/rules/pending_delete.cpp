// Sources:
// - CreateFileW, https://learn.microsoft.com/windows/win32/api/fileapi/nf-fileapi-createfilew :
//   "If you call CreateFile on a file that is pending deletion as a result of a previous call
//   to DeleteFile, the function fails. The operating system delays file deletion until all
//   handles to the file are closed. GetLastError returns ERROR_ACCESS_DENIED." Whatever the
//   creation disposition: CREATE_NEW too is refused, not answered "exists". And for
//   FILE_FLAG_DELETE_ON_CLOSE: the file goes "after all of its handles are closed";
//   "Subsequent open requests for the file fail, unless the FILE_SHARE_DELETE share mode is
//   specified" (Wine's share checks answer that part already).
// - DeleteFileW, https://learn.microsoft.com/windows/win32/api/fileapi/nf-fileapi-deletefilew :
//   "The DeleteFile function marks a file for deletion on close ... Subsequent calls to
//   CreateFile to open the file fail with ERROR_ACCESS_DENIED."
// - FILE_DISPOSITION_INFORMATION,
// https://learn.microsoft.com/windows-hardware/drivers/ddi/ntddk/ns-ntddk-_file_disposition_information
// :
//   "A file marked for deletion is not actually deleted until all open handles for the file
//   object have been closed": until then its name stays in its folder, and FindFirstFileW
//   and GetFileAttributesW still see it ("Closing and Deleting Files": "If a file cannot be
//   deleted, its name cannot be reused",
//   https://learn.microsoft.com/windows/win32/fileio/closing-and-deleting-files ).
// Wine instead opens such a name, and CREATE_NEW answers ERROR_FILE_EXISTS.
#include "tests/strict/layer/rules/pending_delete.h"

#include "tests/strict/layer/table.h"

namespace strict {

DWORD PendingDeleteError(const std::wstring& key) {
  return !key.empty() && IsPendingDelete(key) ? ERROR_ACCESS_DENIED : 0;
}

void NoteDispositionSet(HANDLE file, bool deleteIt) {
  if (deleteIt) {
    SetHandleKind(file, kPendingDelete, 0);
  } else {
    SetHandleKind(file, 0, kPendingDelete);
  }
}

void NoteClosing(HANDLE file) {
  const Forgotten gone = RemoveHandle(file);
  if (gone.kind == 0) return;
  // The last handle of a pending file (of this process) takes the file with it; a
  // delete-on-close handle closed before the others leaves the file pending until they close.
  if ((gone.kind & (kPendingDelete | kDeleteOnClose)) && gone.othersOpen) {
    AddPendingName(gone.key);
  } else if (!gone.othersOpen) {
    DropPendingName(gone.key);
  }
}

}  // namespace strict
