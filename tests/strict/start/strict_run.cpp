// strict_run.exe PROGRAM [ARGUMENTS...]: runs the program with the strict layer loaded, with
// this console's standard handles, and ends with its exit code (1 with a reason when the
// layer cannot be loaded). For the tests that start a program from a script.
#include <windows.h>

#include <cstdio>
#include <string>

#include "tests/strict/start/strict_start.h"

namespace {

// The command line after this program's own name, as it was given.
std::wstring Rest(const wchar_t* line) {
  bool quoted = false;
  for (; *line != L'\0'; ++line) {
    if (*line == L'"') quoted = !quoted;
    if (!quoted && (*line == L' ' || *line == L'\t')) break;
  }
  while (*line == L' ' || *line == L'\t') ++line;
  return line;
}

}  // namespace

int main() {
  std::wstring command = Rest(GetCommandLineW());
  if (command.empty()) {
    std::fprintf(stderr, "usage: strict_run.exe PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  std::wstring why;
  if (!strict::StartUnderLayer(nullptr, command.data(), TRUE, 0, nullptr, nullptr, &startup, &info,
                               &why)) {
    std::fprintf(stderr, "strict_run: not started: %ls\n", why.c_str());
    return 1;
  }
  WaitForSingleObject(info.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(info.hProcess, &code);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return static_cast<int>(code);
}
