#include "tests/strict/layer/paths.h"

#include <windows.h>

namespace strict {

namespace {

bool IsSeparator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

}  // namespace

bool IsVerbatim(const wchar_t* path) {
  return path != nullptr && path[0] == L'\\' && (path[1] == L'\\' || path[1] == L'?') &&
         path[2] == L'?' && path[3] == L'\\';
}

bool IsDeviceNamespace(const wchar_t* path) {
  return path != nullptr && path[0] == L'\\' && path[1] == L'\\' && path[2] == L'.' &&
         path[3] == L'\\';
}

std::wstring FullPath(const wchar_t* path) {
  if (path == nullptr) return {};
  if (IsVerbatim(path)) {
    std::wstring rest(path + 4);
    if (rest.size() >= 4 &&
        (rest.compare(0, 4, L"UNC\\") == 0 || rest.compare(0, 4, L"unc\\") == 0)) {
      return L"\\\\" + rest.substr(4);
    }
    return rest;
  }
  const DWORD needed = GetFullPathNameW(path, 0, nullptr, nullptr);
  if (needed == 0) return path;
  std::wstring full(needed, L'\0');
  const DWORD length = GetFullPathNameW(path, needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return path;
  full.resize(length);
  return full;
}

std::wstring KeyOf(const wchar_t* path) {
  std::wstring key = FullPath(path);
  for (wchar_t& c : key) {
    if (c == L'/') c = L'\\';
  }
  while (key.size() > 3 && key.back() == L'\\') key.pop_back();
  if (!key.empty()) {
    LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, key.data(), static_cast<int>(key.size()),
                 key.data(), static_cast<int>(key.size()));
  }
  return key;
}

std::wstring VerbatimOf(const std::wstring& key) {
  if (key.size() >= 2 && key[0] == L'\\' && key[1] == L'\\') return L"\\\\?\\UNC\\" + key.substr(2);
  return L"\\\\?\\" + key;
}

std::vector<std::wstring> KeyAndFolders(const std::wstring& key) {
  std::vector<std::wstring> out{key};
  std::wstring rest = key;
  for (;;) {
    const std::size_t cut = rest.find_last_of(L'\\');
    if (cut == std::wstring::npos || cut < 2) break;
    rest.resize(cut);
    if (rest.empty() || IsSeparator(rest.back())) break;
    out.push_back(rest);
  }
  return out;
}

std::uint64_t HashOf(const std::wstring& key) {
  std::uint64_t hash = 1469598103934665603ull;
  for (wchar_t c : key) {
    hash ^= static_cast<std::uint16_t>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

std::wstring LastComponent(const std::wstring& path) {
  const std::size_t cut = path.find_last_of(L"\\/");
  return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

}  // namespace strict
