// A name whose file is pending deletion.
#pragma once

#include <windows.h>

#include <string>

namespace strict {

// ERROR_ACCESS_DENIED when the file at key is pending deletion: it is opened, created,
// replaced or deleted by no one until its last handle closes. 0 otherwise.
DWORD PendingDeleteError(const std::wstring& key);

// A handle's deletion mark was set (or lifted) through SetFileInformationByHandle.
void NoteDispositionSet(HANDLE file, bool deleteIt);
// A handle is about to be closed: a delete-on-close file whose other handles stay open is
// pending deletion from now on, until those close.
void NoteClosing(HANDLE file);

}  // namespace strict
