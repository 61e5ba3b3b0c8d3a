// KolvarCheck.exe under Wine: the console program built beside Kolvar.exe, run on the sample
// disc with one planted fault of each kind and on the demo disc laid out as a publisher would.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "tests/e2e/harness/test_machine.h"
#include "tests/e2e/harness/win_text.h"
#include "tests/strict/start/strict_start.h"

namespace e2e {
namespace {

std::wstring Environment(const wchar_t* name) {
  wchar_t value[MAX_PATH * 2] = L"";
  GetEnvironmentVariableW(name, value, MAX_PATH * 2);
  return value;
}

// The checker lies beside Kolvar.exe in the build.
std::wstring CheckerPath() {
  std::wstring kolvar = Environment(L"KOLVAR_E2E_KOLVAR");
  return kolvar.substr(0, kolvar.rfind(L'\\') + 1) + L"KolvarCheck.exe";
}

// The source tree, seen through Z:.
std::wstring SourcePath(const std::wstring& relative) {
  std::wstring path = L"Z:" + Wide(KOLVAR_E2E_SOURCE_DIR) + L"/" + relative;
  for (auto& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

struct CheckRun {
  DWORD exitCode = 99;
  std::string out;
};

// Runs the checker with the arguments and collects its standard output.
CheckRun RunChecker(const std::wstring& arguments) {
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
    WaitForSingleObject(pi.hProcess, 20000);
    GetExitCodeProcess(pi.hProcess, &run.exitCode);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  CloseHandle(readEnd);
  return run;
}

// Every file and folder below folder with its size and last write time.
std::string Snapshot(const std::wstring& folder) {
  std::string out;
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return out;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    out += Utf8(folder + L"\\" + name) + "|" + std::to_string(found.nFileSizeLow) + "|" +
           std::to_string(found.ftLastWriteTime.dwLowDateTime) + "\n";
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) out += Snapshot(folder + L"\\" + name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return out;
}

TEST(Checker, SampleDiscNamesEachPlantedFault) {
  ResetMachine();
  WriteBytes(L"E:\\WIN\\Kolvar.ext", std::string(32001, 'x'));
  const CheckRun run = RunChecker(L"\"" + SourcePath(L"tests/unit/checker/sample-disc") +
                                  L"\" --drive D: --windows-dir C:\\WINDOWS "
                                  L"--windows-table E:\\WIN\\Kolvar.ext");
  EXPECT_EQ(run.exitCode, 1u) << run.out;
  const std::vector<std::string> expected = {
      "table-too-long  E:\\WIN\\Kolvar.ext:",
      "lf-line-ends  ",
      "non-ascii  ",
      "space-in-path  D:\\MY FILES\\A.ZIP:",
      "case-mismatch  ",
      "missing-program  ",
      "duplicate-entry  ",
      "lower-case-letters  ",
      "no-letters  ",
      "unused-entry  ",
      "reader-machine  ",
  };
  // The disc's table is named as the checker read it, with the line.
  const std::string table = Utf8(SourcePath(L"tests/unit/checker/sample-disc")) + "\\Kolvar.ext";
  const std::string lines[] = {"",        "line 9:", "line 8:", "",        "line 2:", "line 3:",
                               "line 4:", "line 5:", "line 6:", "line 7:", "line 2:"};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const std::string wanted = expected[i] + (lines[i].empty() ? "" : table + " " + lines[i]);
    EXPECT_NE(run.out.find(wanted), std::string::npos) << wanted << "\n" << run.out;
  }
  EXPECT_NE(run.out.find("10 fault(s)"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("RTF: opened at once"), std::string::npos) << run.out;
}

TEST(Checker, DemoDiscChecksClean) {
  ResetMachine();
  for (const wchar_t* file :
       {L"Kolvar.ext", L"DEMO\\GAME.ZIP", L"DEMO\\START.BAT", L"DISK1\\README.TXT",
        L"DOCS\\CIKK.DOC", L"DOCS\\MELLEKLET.PDF", L"DOCS\\README.TXT"}) {
    auto bytes = ReadBytes(SourcePath(std::wstring(L"demo\\") + file));
    ASSERT_TRUE(bytes);
    WriteBytes(std::wstring(L"D:\\") + file, *bytes);
  }
  PutKolvar(L"D:\\");
  for (const wchar_t* standIn :
       {L"D:\\DISK1\\SETUP.EXE", L"D:\\TOOLS\\UNZIP.EXE", L"D:\\TOOLS\\VIEW.EXE"})
    PutProbe(standIn);
  const std::string before = Snapshot(L"D:");
  const CheckRun run = RunChecker(L"D:\\");
  EXPECT_EQ(run.exitCode, 0u) << run.out;
  EXPECT_EQ(Snapshot(L"D:"), before) << "the check changed the disc";
  EXPECT_NE(run.out.find("0 fault(s)"), std::string::npos) << run.out;
  for (const char* group :
       {"ZIP: window  [D:\\Kolvar.ext line 1: %cd%:\\TOOLS\\UNZIP.EXE {CT}]",
        "command: \"D:\\TOOLS\\UNZIP.EXE <file> [path] \"", "TXT: opened at once", "DOC: window",
        "command: \"D:\\TOOLS\\VIEW.EXE <file>\"", "EXE: installer, started from its folder",
        "  D:\\DISK1\\SETUP.EXE", "  D:\\DOCS\\MELLEKLET.PDF"})
    EXPECT_NE(run.out.find(group), std::string::npos) << group << "\n" << run.out;
  // Without the tools the disc names, the check fails and says which.
  DeleteFileW(L"D:\\TOOLS\\VIEW.EXE");
  const CheckRun missing = RunChecker(L"D:\\");
  EXPECT_EQ(missing.exitCode, 1u) << missing.out;
  EXPECT_NE(missing.out.find("missing-program  D:\\Kolvar.ext line 4"), std::string::npos)
      << missing.out;
}

TEST(Checker, UsageErrorsEndWithTwo) {
  EXPECT_EQ(RunChecker(L"").exitCode, 2u);
  EXPECT_EQ(RunChecker(L"D:\\ --colour").exitCode, 2u);
  EXPECT_EQ(RunChecker(L"D:\\NO-SUCH-FOLDER").exitCode, 2u);
  const CheckRun help = RunChecker(L"--help");
  EXPECT_EQ(help.exitCode, 0u);
  EXPECT_NE(help.out.find("Usage: KolvarCheck.exe <disc root>"), std::string::npos) << help.out;
}

}  // namespace
}  // namespace e2e
