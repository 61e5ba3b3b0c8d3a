// A batch file started with a command line longer than cmd.exe takes: CreateProcessW
// succeeds, the batch file never runs, and the layer records it.
#include <string>

#include "tests/strict/strict_fixture.h"

namespace strict_test {
namespace {

struct BatchRun {
  bool started = false;
  DWORD exitCode = 0;
};

BatchRun Start(const wchar_t* program, std::wstring line, const std::wstring& here) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  BatchRun run;
  run.started = CreateProcessW(program, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                               nullptr, here.c_str(), &startup, &info) != FALSE;
  if (!run.started) return run;
  WaitForSingleObject(info.hProcess, 20000);
  GetExitCodeProcess(info.hProcess, &run.exitCode);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return run;
}

std::string ReadAll(const std::wstring& path) {
  HANDLE file = CreateFileW(Verbatim(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string out(1 << 16, '\0');
  DWORD got = 0;
  ReadFile(file, out.data(), static_cast<DWORD>(out.size()), &got, nullptr);
  CloseHandle(file);
  out.resize(got);
  return out;
}

TEST_F(StrictTest, ABatchFileWithALineOverCmdsLimitNeverRuns) {
  const std::wstring batch = folder_ + L"\\RUN.BAT";
  const std::wstring ran = folder_ + L"\\RAN.TXT";
  ASSERT_TRUE(MakeFile(batch, "@echo ran>\"%~dp0RAN.TXT\"\r\n"));
  const std::wstring log = folder_ + L"\\strict.log";
  ASSERT_TRUE(SetEnvironmentVariableW(L"KOLVAR_STRICT_LOG", log.c_str()));
  // The length of the line cmd.exe gets: for the batch file as the program, its command line
  // inside "<system>\cmd.exe /c "..."", as Windows starts it.
  struct Case {
    const char* name;
    bool throughCmd;  // cmd.exe /c BATCH, else the batch file as the program
    std::size_t length;
    bool runs;
  };
  const Case cases[] = {
      {"the batch file itself, 8,191 characters for cmd.exe", false, 8191, true},
      {"the batch file itself, 8,192 characters for cmd.exe", false, 8192, false},
      {"the batch file itself, 30,000 characters for cmd.exe", false, 30000, false},
      {"cmd.exe /c, 8,191 characters", true, 8191, true},
      {"cmd.exe /c, 8,192 characters", true, 8192, false},
  };
  wchar_t system[MAX_PATH];
  const std::wstring cmd =
      std::wstring(system, GetSystemDirectoryW(system, MAX_PATH)) + L"\\cmd.exe";
  const std::size_t around = (cmd + L" /c \"\"").size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteFileW(ran.c_str());
    DeleteFileW(log.c_str());
    std::wstring line = c.throughCmd ? L"cmd.exe /c \"" + batch + L"\" " : L"\"" + batch + L"\" ";
    const std::size_t length = c.throughCmd ? c.length : c.length - around;
    line += std::wstring(length - line.size(), L'a');
    ASSERT_EQ(line.size(), length);
    const BatchRun run = Start(c.throughCmd ? cmd.c_str() : batch.c_str(), line, folder_);
    ASSERT_TRUE(run.started) << "CreateProcessW itself succeeds: " << GetLastError();
    EXPECT_EQ(Exists(ran), c.runs);
    EXPECT_EQ(run.exitCode == 0, c.runs);
    const bool recorded = ReadAll(log).find("batch file not run") != std::string::npos;
    EXPECT_EQ(recorded, !c.runs);
  }
  SetEnvironmentVariableW(L"KOLVAR_STRICT_LOG", nullptr);
}

}  // namespace
}  // namespace strict_test
