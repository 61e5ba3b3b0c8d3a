// Paths as the layer compares them: the full path, without a \\?\ prefix, in upper case.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace strict {

// "\\?\" or "\??\": the system hands such a path to the file system as it stands.
bool IsVerbatim(const wchar_t* path);
// "\\.\": a device or the Win32 device namespace.
bool IsDeviceNamespace(const wchar_t* path);
// The full path (relative ones against the current directory), without a \\?\ prefix.
std::wstring FullPath(const wchar_t* path);
// The key of a path: its full path in upper case, without a trailing backslash.
std::wstring KeyOf(const wchar_t* path);
// The \\?\ form of a key, for the layer's own look at the disc.
std::wstring VerbatimOf(const std::wstring& key);
// The key and then the keys of the folders that hold it, nearest first ("D:\A\B", "D:\A",
// "D:").
std::vector<std::wstring> KeyAndFolders(const std::wstring& key);
std::uint64_t HashOf(const std::wstring& key);
// The last component of a path (after the last \ or /).
std::wstring LastComponent(const std::wstring& path);

}  // namespace strict
