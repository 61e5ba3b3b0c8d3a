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
//   still lists it ("Closing and Deleting Files": "If a file cannot be
//   deleted, its name cannot be reused",
//   https://learn.microsoft.com/windows/win32/fileio/closing-and-deleting-files ).
// - GetFileAttributesW and GetFileAttributesExW look at a file by opening it by its name, and
//   that open meets the same refusal: the file system answers STATUS_DELETE_PENDING, "A non
//   close operation has been requested of a file object that has a delete pending" ([MS-ERREF]
//   2.3.1 NTSTATUS Values,
//   https://learn.microsoft.com/openspecs/windows_protocols/ms-erref/596a1078-e883-4972-9bbc-49e60bebca55
//   ), which the Win32 calls report as ERROR_ACCESS_DENIED, the error the CreateFileW page gives
//   for it (RtlNtStatusToDosError,
//   https://learn.microsoft.com/windows/win32/api/winternl/nf-winternl-rtlntstatustodoserror ).
//   FindFirstFileW reads the folder, not the file, and still lists the name ("Deleted but not
//   yet forgotten", http://blogs.msdn.com/oldnewthing/archive/2004/06/07/150047.aspx : "the file
//   doesn't actually go away until the open handles are closed").
// Wine instead opens such a name, its attribute calls answer, and CREATE_NEW answers
// ERROR_FILE_EXISTS. Wine keeps the name of a file deleted while another handle holds it, as
// Windows does (measured), so the layer takes a name still there after DeleteFileW as pending
// deletion.
#include "tests/strict/layer/rules/pending_delete.h"

#include "tests/strict/layer/paths.h"
#include "tests/strict/layer/table.h"

namespace strict {

DWORD PendingDeleteError(const std::wstring& key) {
  if (key.empty() || !IsPendingDelete(key)) return 0;
  // Its last handle has closed (in whichever program): the file went with it.
  if (GetFileAttributesW(VerbatimOf(key).c_str()) == INVALID_FILE_ATTRIBUTES) {
    DropPendingName(key);
    return 0;
  }
  return ERROR_ACCESS_DENIED;
}

void NoteDeleted(const std::wstring& key) {
  // Still there by name: another handle has it open, and it goes when that one closes.
  if (GetFileAttributesW(VerbatimOf(key).c_str()) != INVALID_FILE_ATTRIBUTES) AddPendingName(key);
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
