// Sources:
// - "Naming Files, Paths, and Namespaces",
//   https://learn.microsoft.com/windows/win32/fileio/naming-a-file :
//   a name may use any character except < > : " / \ | ? * and the characters 1 through 31
//   (the colon only as a drive's or stream's separator); the reserved names CON, PRN, AUX,
//   NUL, COM0-9 and LPT0-9, also "followed immediately by an extension" (NUL.txt), are the
//   devices; names are not to end in a space or a period, and "\\?\" turns off the parsing
//   that would change them ("to pass names that are not otherwise valid").
// - "File path formats on Windows systems",
//   https://learn.microsoft.com/dotnet/standard/io/file-path-formats (normalization):
//   "If a segment ends in a single period, that period is removed"; "If the path doesn't end
//   in a separator, all trailing periods and spaces (U+0020) are removed"; a path whose last
//   component is a reserved device name is the device ("\\.\CON").
// The characters that no name may hold are refused in a \\?\ path too: the file system
// itself refuses them (ERROR_INVALID_NAME, 123); the rest passes through it literally.
#include "tests/strict/layer/rules/names.h"

#include <cwctype>

#include "tests/strict/layer/paths.h"

namespace strict {

namespace {

bool IsLetter(wchar_t c) {
  return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// Where the names begin: after "\\?\", "\\?\UNC\server\share\", "D:", "\\server\share\".
std::size_t NamesStart(const std::wstring& path) {
  std::size_t at = 0;
  if (IsVerbatim(path.c_str()) || IsDeviceNamespace(path.c_str())) at = 4;
  if (path.size() >= at + 2 && IsLetter(path[at]) && path[at + 1] == L':') return at + 2;
  return at;
}

std::wstring Upper(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
  return text;
}

// The device a name stands for ("NUL" for "nul.txt"), empty when it is none.
std::wstring DeviceOf(const std::wstring& component) {
  std::wstring base = component.substr(0, component.find(L'.'));
  while (!base.empty() && (base.back() == L' ')) base.pop_back();
  base = Upper(base);
  if (base == L"CON" || base == L"PRN" || base == L"AUX" || base == L"NUL") return base;
  if (base.size() == 4 && (base.compare(0, 3, L"COM") == 0 || base.compare(0, 3, L"LPT") == 0) &&
      base[3] >= L'1' && base[3] <= L'9') {
    return base;
  }
  return {};
}

bool IsSeparator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

}  // namespace

DWORD NameError(const wchar_t* path, NameUse use) {
  if (path == nullptr) return 0;
  const std::wstring text(path);
  const std::size_t start = NamesStart(text);
  const std::size_t last = text.find_last_of(L"\\/");
  for (std::size_t i = start; i < text.size(); ++i) {
    const wchar_t c = text[i];
    const bool inLast = last == std::wstring::npos || i > last;
    if (c >= 1 && c <= 31) return ERROR_INVALID_NAME;
    if (c == L'|') return ERROR_INVALID_NAME;
    if (c == L'<' || c == L'>' || c == L'"' || c == L'?' || c == L'*') {
      if (use == NameUse::Pattern && inLast) continue;
      return ERROR_INVALID_NAME;
    }
  }
  return 0;
}

std::wstring NameAsWindowsTakesIt(const wchar_t* path) {
  if (path == nullptr) return {};
  std::wstring text(path);
  if (text.empty() || IsVerbatim(path) || IsDeviceNamespace(path)) return text;
  const std::size_t start = NamesStart(text);
  std::wstring out = text.substr(0, start);
  std::size_t at = start;
  while (at <= text.size()) {
    std::size_t end = at;
    while (end < text.size() && !IsSeparator(text[end])) ++end;
    std::wstring component = text.substr(at, end - at);
    const bool lastComponent = end == text.size();
    if (component != L"." && component != L"..") {
      if (lastComponent) {
        while (!component.empty() && (component.back() == L'.' || component.back() == L' ')) {
          component.pop_back();
        }
      } else if (component.size() >= 2 && component.back() == L'.' &&
                 component[component.size() - 2] != L'.') {
        component.pop_back();
      }
    }
    if (lastComponent && !component.empty()) {
      const std::wstring device = DeviceOf(component);
      if (!device.empty()) return L"\\\\.\\" + device;
    }
    out += component;
    if (end == text.size()) break;
    out += text[end];
    at = end + 1;
  }
  return out;
}

}  // namespace strict
