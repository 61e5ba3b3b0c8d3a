// Paths for the file calls at any length Windows allows.
#pragma once

#include <string>

namespace kolvar::win32 {

// path as the W file calls (CreateFileW, CreateDirectoryW, MoveFileExW, ...) take it at any
// length: a drive path too long for the plain form is given in its full form behind "\\?\",
// which lifts the MAX_PATH limit on every Windows, with or without the long-path setting.
// The full form is the one the system makes of the plain path ("/" as "\", "." and ".."
// resolved, trailing dots dropped), so the long path names what the short one would.
// Shorter paths, and any other kind of path, are given as they are.
std::wstring FileCallPath(const std::string& path);

// The full form the system makes of a path (GetFullPathNameW: against the current folder, "/" as
// "\", "." and ".." resolved, trailing dots dropped); empty when it makes none.
std::wstring FullPathName(const std::wstring& path);

}  // namespace kolvar::win32
