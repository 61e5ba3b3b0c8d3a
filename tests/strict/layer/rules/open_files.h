// Renaming over a file that is open, and changing a folder that holds an open file.
#pragma once

#include <windows.h>

#include <string>

namespace strict {

// ERROR_ACCESS_DENIED when a rename or move with replace would replace the file at key and
// some handle (of any process) has that file open. 0 otherwise.
DWORD ReplaceOpenFileError(const std::wstring& key);
// ERROR_ACCESS_DENIED when the folder at key holds a file or folder that a handle has open,
// or is (or holds) the current directory of this process: it is not renamed, moved or
// removed. 0 otherwise.
DWORD FolderInUseError(const std::wstring& key);

}  // namespace strict
