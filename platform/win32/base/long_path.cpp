#include "platform/win32/base/long_path.h"

#include <windows.h>

#include "platform/win32/base/text_convert.h"

namespace kolvar::win32 {

namespace {

// CreateDirectoryW refuses a plain path of MAX_PATH - 12 characters or more (room for an 8.3
// name must remain); the other calls take MAX_PATH - 1. The lower bound serves both.
constexpr std::size_t kPlainLimit = MAX_PATH - 12;

bool IsLetter(wchar_t c) {
  return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

bool IsDriveAbsolute(const std::wstring& path) {
  return path.size() >= 3 && IsLetter(path[0]) && path[1] == L':' &&
         (path[2] == L'\\' || path[2] == L'/');
}

}  // namespace

std::wstring FullPathName(const std::wstring& path) {
  const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return {};
  std::wstring full(needed, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return {};
  full.resize(length);
  return full;
}

std::wstring FileCallPath(const std::string& path) {
  std::wstring wide = Widen(path);
  if (wide.size() < kPlainLimit || !IsDriveAbsolute(wide)) return wide;
  const std::wstring full = FullPathName(wide);
  // A device name makes "\\.\CON" of it on older systems: that is no path to lengthen.
  if (!IsDriveAbsolute(full)) return wide;
  return L"\\\\?\\" + full;
}

}  // namespace kolvar::win32
