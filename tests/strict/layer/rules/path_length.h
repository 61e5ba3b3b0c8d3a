// Path length, with the long-path setting off (the default) or on.
#pragma once

#include <windows.h>

namespace strict {

// Whether the long-path setting is on for this program: the machine's setting (the test's
// KOLVAR_STRICT_LONG_PATHS=1 stands for LongPathsEnabled) and the program's manifest
// (longPathAware), both as Windows requires.
bool LongPathsOn();
void SetLongPathsOn(bool on);

enum class PathUse {
  File,              // CreateFileW, GetFileAttributes(Ex)W, FindFirstFile(Ex)W, DeleteFileW,
                     // RemoveDirectoryW, MoveFileExW, SetFileAttributesW, a FILE_RENAME_INFO name
  NewFolder,         // CreateDirectoryW
  CurrentDirectory,  // SetCurrentDirectoryW, CreateProcessW's lpCurrentDirectory
  Program,           // CreateProcessW's program
};

// The error Windows gives for the path in that use, 0 when it takes it.
DWORD PathLengthError(const wchar_t* path, PathUse use);

}  // namespace strict
