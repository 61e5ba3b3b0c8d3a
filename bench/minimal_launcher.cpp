// The reference of the direct-start benchmark: a minimal launcher that links user32 (for the
// message box a failure would show) and starts one command line with CreateProcessW, then ends.
//   minimal_launcher.exe COMMAND-LINE     (the rest of its own command line, as it stands)
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
  if (commandLine == nullptr || *commandLine == L'\0') return 2;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &info)) {
    MessageBoxW(nullptr, L"A file vagy a program nem létezik!", L"Hiba", MB_OK | MB_ICONERROR);
    return 1;
  }
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return 0;
}
