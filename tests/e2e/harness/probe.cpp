// Stands in for every program that Kolvar starts in the end-to-end tests (installers,
// associated programs). It opens no window: it appends one record to the log named by the
// environment variable KOLVAR_PROBE_LOG and exits. Kolvar inherits that variable from the test
// driver and passes it on, so the driver learns exactly how the program was started.
//
// Record (UTF-8, CR LF line ends), written in one WriteFile call so a reader never sees half:
//   cmdline=<GetCommandLineW()>
//   cwd=<GetCurrentDirectoryW()>
//   exe=<GetModuleFileNameW(nullptr)>: which copy of the probe the system found and ran
//   arg=<each argument after the program's name, as CommandLineToArgvW reads the line>
//   crt=<each argument after the program's name, as the C runtime gave them to the program>
#include <windows.h>

#include <shellapi.h>
#include <stdlib.h>

#include <string>

#include "tests/e2e/harness/win_text.h"

namespace {

std::wstring CurrentDirectory() {
  DWORD size = GetCurrentDirectoryW(0, nullptr);
  std::wstring dir(size, L'\0');
  DWORD len = GetCurrentDirectoryW(size, dir.data());
  dir.resize(len);
  return dir;
}

std::wstring LogPath() {
  wchar_t buffer[1024];
  DWORD len = GetEnvironmentVariableW(L"KOLVAR_PROBE_LOG", buffer, 1024);
  if (len == 0 || len >= 1024) return {};
  return std::wstring(buffer, len);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  std::wstring log = LogPath();
  if (log.empty()) return 3;
  std::string record = "cmdline=" + e2e::Utf8(GetCommandLineW()) + "\r\n" +
                       "cwd=" + e2e::Utf8(CurrentDirectory()) + "\r\n";
  wchar_t image[2048];
  const DWORD imageLength = GetModuleFileNameW(nullptr, image, 2048);
  record += "exe=" + e2e::Utf8(std::wstring(image, imageLength < 2048 ? imageLength : 0)) + "\r\n";
  int count = 0;
  if (wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 1; i < count; ++i) record += "arg=" + e2e::Utf8(args[i]) + "\r\n";
    LocalFree(args);
  }
  for (int i = 1; i < __argc; ++i) record += "crt=" + e2e::Utf8(__wargv[i]) + "\r\n";
  HANDLE file = CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 4;
  DWORD written = 0;
  BOOL ok = WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == record.size() ? 0 : 5;
}
