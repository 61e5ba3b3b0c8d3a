// KolvarCheck.exe started from the driver with its standard output in a pipe: what the checker
// tests and the differential test share.
#pragma once

#include <windows.h>

#include <string>

#include "tests/e2e/harness/win_text.h"
#include "tests/strict/start/strict_start.h"

namespace e2e {

inline std::wstring Environment(const wchar_t* name) {
  wchar_t value[MAX_PATH * 2] = L"";
  GetEnvironmentVariableW(name, value, MAX_PATH * 2);
  return value;
}

// The checker lies beside Kolvar.exe in the build.
inline std::wstring CheckerPath() {
  std::wstring kolvar = Environment(L"KOLVAR_E2E_KOLVAR");
  return kolvar.substr(0, kolvar.rfind(L'\\') + 1) + L"KolvarCheck.exe";
}

// The source tree, seen through Z:.
inline std::wstring SourcePath(const std::wstring& relative) {
  std::wstring path = L"Z:" + Wide(KOLVAR_E2E_SOURCE_DIR) + L"/" + relative;
  for (auto& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

struct CheckRun {
  DWORD exitCode = 99;
  std::string out;  // standard output and standard error, as written
};

// Runs the checker with the arguments and collects its standard output.
inline CheckRun RunChecker(const std::wstring& arguments) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  CheckRun run;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return run;
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = writeEnd;
  si.hStdError = writeEnd;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION pi{};
  std::wstring command = L"\"" + CheckerPath() + L"\" " + arguments;
  // Under the strict layer, as Kolvar.exe is started.
  std::wstring why;
  const bool started = strict::StartUnderLayer(nullptr, command.data(), TRUE, CREATE_NO_WINDOW,
                                               nullptr, L"C:\\", &si, &pi, &why);
  CloseHandle(writeEnd);
  if (!started) run.out = "not started: " + Utf8(why);
  if (started) {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0)
      run.out.append(buffer, got);
    WaitForSingleObject(pi.hProcess, 60000);
    GetExitCodeProcess(pi.hProcess, &run.exitCode);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  CloseHandle(readEnd);
  return run;
}

}  // namespace e2e
