// Win32Os: the user's own folder for application data, and when a file was last written.
#include <windows.h>

#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <string>

#include "platform/errors.h"
#include "platform/win32/base/text_convert.h"
#include "platform/win32/base/win32_error.h"
#include "platform/win32/os/win32_os.h"

namespace kolvar::win32 {

std::string Win32Os::localAppDataFolder() {
  PWSTR path = nullptr;
  const HRESULT result = SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &path);
  std::wstring folder = SUCCEEDED(result) && path != nullptr ? path : L"";
  CoTaskMemFree(path);  // allocated even when the call fails
  while (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();
  return Narrow(folder);
}

std::int64_t Win32Os::lastWriteTime(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &data)) {
    RaiseLastError();
  }
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) Raise(err::FileNotFound);
  return static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
      data.ftLastWriteTime.dwLowDateTime);
}

}  // namespace kolvar::win32
