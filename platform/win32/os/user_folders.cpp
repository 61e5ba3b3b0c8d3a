// Win32Os: the user's own folder for application data, and when a file was last written.
#include <windows.h>

#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <string>

#include "platform/errors.h"
#include "platform/win32/base/long_path.h"
#include "platform/win32/base/text_convert.h"
#include "platform/win32/base/win32_error.h"
#include "platform/win32/os/win32_os.h"

namespace kolvar::win32 {

namespace {

// A full path: "X:\..." or "\\server\share...".
bool IsFullPath(const std::wstring& path) {
  const bool drive = path.size() >= 3 && path[1] == L':' && path[2] == L'\\' &&
                     ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
  return drive || (path.size() > 2 && path[0] == L'\\' && path[1] == L'\\');
}

std::wstring FromShell() {
  PWSTR path = nullptr;
  const HRESULT result = SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &path);
  std::wstring folder = SUCCEEDED(result) && path != nullptr ? path : L"";
  CoTaskMemFree(path);  // allocated even when the call fails
  return folder;
}

}  // namespace

// The record is looked for at every start-up that shows the window: the environment names the
// folder for each logged-on user (LOCALAPPDATA, Windows Vista and later) and costs nothing to
// read, while asking the shell loads shell32 and COM, a noticeable part of the start-up. The
// shell is asked only where the environment gives no full path.
std::string Win32Os::localAppDataFolder() {
  std::wstring folder = EnvironmentVariable(L"LOCALAPPDATA");
  if (!IsFullPath(folder)) folder = FromShell();
  while (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();
  return Narrow(folder);
}

std::int64_t Win32Os::lastWriteTime(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(FileCallPath(path).c_str(), GetFileExInfoStandard, &data)) {
    RaiseLastError();
  }
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) Raise(err::FileNotFound);
  return static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
      data.ftLastWriteTime.dwLowDateTime);
}

}  // namespace kolvar::win32
