// End-to-end tests of the launch decision: the real Kolvar.exe, started from the cover disc
// (D:\Kolvar.exe, current directory C:\), with the probe standing in for every program it
// starts. Nothing here knows Kolvar's insides; it sees what a user sees.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "tests/e2e/harness/kolvar_process.h"
#include "tests/e2e/harness/test_machine.h"
#include "tests/e2e/harness/win_text.h"

namespace e2e {
namespace {

constexpr wchar_t kLauncherDir[] = L"C:\\";
constexpr DWORD kDone = 0, kReported = 1, kRejected = 2;

const std::string kUsage = "Doranel for VELK Magazin";
const std::string kBadParameter = "Hibás paraméter!";
const std::string kNotFound = "A file vagy a program nem létezik!";
const std::string kTooLongTable = "Túl hosszú a Kolvar.ext (max. 32,000 byte)!";

class Launch : public ::testing::Test {
 protected:
  void SetUp() override { FreshDisc(); }

  // A clean machine with Kolvar.exe in the root of the disc; called again by each row of a table.
  void FreshDisc() {
    ResetMachine();
    kolvar_ = PutKolvar(L"D:\\");
  }

  // Runs Kolvar on `argument` (the whole text after the program name, spaces included).
  KolvarProcess Run(const std::string& argument) {
    std::wstring tail = argument.empty() ? L"" : L" " + Wide(argument);
    return KolvarProcess(kolvar_, tail, kLauncherDir);
  }

  std::wstring kolvar_;
};

// The run shows exactly one box, with this title and text and an OK button only; OK ends it.
void ExpectReportThenEnd(KolvarProcess& run, const std::string& title, const std::string& text,
                         DWORD exitCode) {
  ASSERT_TRUE(run.started()) << "CreateProcess failed: " << run.startError();
  auto box = run.WaitForMessageBox();
  ASSERT_TRUE(box) << "no message box came up";
  EXPECT_EQ(Utf8(box->title), title);
  EXPECT_EQ(Utf8(box->text), text);
  EXPECT_EQ(box->buttons, std::vector<int>{IDOK}) << Describe(*box);
  run.Answer(*box, IDOK);
  Ending end = run.WaitForEnd();
  ASSERT_FALSE(end.box) << "then another " << Describe(*end.box);
  ASSERT_TRUE(end.exitCode) << "Kolvar did not end after the box was answered";
  EXPECT_EQ(*end.exitCode, exitCode);
}

// The run ends by itself with this exit code, without showing anything.
void ExpectQuietEnd(KolvarProcess& run, DWORD exitCode) {
  ASSERT_TRUE(run.started()) << "CreateProcess failed: " << run.startError();
  Ending end = run.WaitForEnd();
  ASSERT_FALSE(end.box) << "unexpected " << Describe(*end.box);
  ASSERT_TRUE(end.exitCode) << "Kolvar did not end";
  EXPECT_EQ(*end.exitCode, exitCode);
}

// The probe was started exactly once, with this command line, in this folder.
void ExpectOneStart(const std::wstring& commandLine, const std::wstring& currentDir) {
  auto runs = ProbeRuns();
  ASSERT_EQ(runs.size(), 1u) << "programs started: " << runs.size();
  EXPECT_EQ(Utf8(runs[0].commandLine), Utf8(commandLine));
  EXPECT_EQ(Utf8(runs[0].currentDir), Utf8(currentDir));
}

void ExpectNoStart() {
  auto runs = ProbeRuns();
  EXPECT_TRUE(runs.empty()) << "started: " << Utf8(runs.front().commandLine);
}

TEST_F(Launch, WithoutArgumentShowsUsageText) {
  for (std::string argument : {"", "    "}) {
    SCOPED_TRACE("argument \"" + argument + "\"");
    auto run = Run(argument);
    ExpectReportThenEnd(run, "Kolvar", kUsage, kRejected);
  }
}

TEST_F(Launch, PathWithSpaceIsRejected) {
  // Everything is in place to open the file, so only the space can stop it.
  WriteBytes(L"D:\\MY PROGS\\A.TXT", "text");
  WriteBytes(L"D:\\Kolvar.ext", Table({"TXT %cd%:\\TOOLS\\VIEW.EXE"}));
  PutProbe(L"D:\\TOOLS\\VIEW.EXE");
  for (std::string argument : {"D:\\MY PROGS\\A.TXT", "  D:\\MY PROGS\\A.TXT  "}) {
    SCOPED_TRACE(argument);
    auto run = Run(argument);
    ExpectReportThenEnd(run, "Hiba", kBadParameter, kRejected);
  }
  ExpectNoStart();
}

// Menus and shortcuts quote a path as a habit: one pair of quotes around the whole argument is
// the same path without them; a space inside is still refused.
TEST_F(Launch, APathInQuotesIsThePathWithoutThem) {
  struct Case {
    const char* argument;
    const wchar_t* started;  // "" when refused with the bad-parameter text
    const wchar_t* folder;
  };
  const Case cases[] = {
      {"\"D:\\DOCS\\A.TXT\"", L"D:\\TOOLS\\VIEW.EXE D:\\DOCS\\A.TXT", kLauncherDir},
      {"  \"D:\\DOCS\\A.TXT\"  ", L"D:\\TOOLS\\VIEW.EXE D:\\DOCS\\A.TXT", kLauncherDir},
      {"\"D:\\DISK1\\SETUP.EXE\"", L"D:\\DISK1\\SETUP.EXE", L"D:\\DISK1"},
      {"\"D:\\MY PROGS\\A.TXT\"", L"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    FreshDisc();
    WriteBytes(L"D:\\DOCS\\A.TXT", "text");
    WriteBytes(L"D:\\MY PROGS\\A.TXT", "text");
    WriteBytes(L"D:\\Kolvar.ext", Table({"TXT %cd%:\\TOOLS\\VIEW.EXE"}));
    PutProbe(L"D:\\TOOLS\\VIEW.EXE");
    PutProbe(L"D:\\DISK1\\SETUP.EXE");
    auto run = Run(c.argument);
    if (*c.started == L'\0') {
      ExpectReportThenEnd(run, "Hiba", kBadParameter, kRejected);
      ExpectNoStart();
      continue;
    }
    ExpectQuietEnd(run, kDone);
    ExpectOneStart(c.started, c.folder);
  }
}

TEST_F(Launch, InstallerIsStartedFromItsOwnFolder) {
  struct Case {
    const wchar_t* installer;
    const char* argument;
    const wchar_t* folder;
  };
  const Case cases[] = {
      {L"D:\\DISK1\\Setup.Exe", "D:\\DISK1\\Setup.Exe", L"D:\\DISK1"},
      {L"D:\\DISK2\\SETUP.EXE", "  D:\\DISK2\\SETUP.EXE ", L"D:\\DISK2"},
      {L"E:\\INST\\install.exe", "E:\\INST\\install.exe", L"E:\\INST"},
      {L"D:\\SETUP.EXE", "D:\\SETUP.EXE", L"D:\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    FreshDisc();
    // A table entry for EXE must not matter: installers are started before any table is read.
    WriteBytes(L"D:\\Kolvar.ext", Table({"EXE %cd%:\\TOOLS\\VIEW.EXE", "Exe {C}"}));
    PutProbe(L"D:\\TOOLS\\VIEW.EXE");
    PutProbe(c.installer);
    auto run = Run(c.argument);
    ExpectQuietEnd(run, kDone);
    ExpectOneStart(c.installer, c.folder);
  }
}

TEST_F(Launch, DocumentOpensAtOnceThroughTheDiscTable) {
  struct Case {
    const char* name;
    std::string table;
    const char* argument;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {"launcher's drive put in", Table({"TXT %cd%:\\TOOLS\\VIEW.EXE"}), "D:\\DOCS\\A.TXT",
       L"D:\\TOOLS\\VIEW.EXE D:\\DOCS\\A.TXT"},
      {"bare name taken from the launcher's folder", Table({"TXT VIEW.EXE"}), "D:\\DOCS\\A.TXT",
       L"D:\\VIEW.EXE D:\\DOCS\\A.TXT"},
      {"case-sensitive, first entry wins",
       Table({"txt D:\\TOOLS\\WRONG.EXE", "TXT D:\\TOOLS\\VIEW.EXE", "TXT D:\\TOOLS\\WRONG.EXE"}),
       "D:\\DOCS\\A.TXT", L"D:\\TOOLS\\VIEW.EXE D:\\DOCS\\A.TXT"},
      {"extension after the first dot", Table({"GZ D:\\TOOLS\\WRONG.EXE", "TAR.GZ VIEW.EXE"}),
       "D:\\DOCS\\ARCH.TAR.GZ", L"D:\\VIEW.EXE D:\\DOCS\\ARCH.TAR.GZ"},
      {"last line without CR LF, template trimmed",
       Table({"PDF {C}"}) + "TXT    %CD%:\\TOOLS\\VIEW.EXE   ", "D:\\DOCS\\A.TXT",
       L"D:\\TOOLS\\VIEW.EXE D:\\DOCS\\A.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDisc();
    WriteBytes(L"D:\\Kolvar.ext", c.table);
    for (const wchar_t* probe :
         {L"D:\\TOOLS\\VIEW.EXE", L"D:\\VIEW.EXE", L"D:\\TOOLS\\WRONG.EXE"}) {
      PutProbe(probe);
    }
    auto run = Run(c.argument);
    ExpectQuietEnd(run, kDone);
    // The launcher leaves the current directory as it found it.
    ExpectOneStart(c.expected, kLauncherDir);
  }
}

TEST_F(Launch, WindowsDirectoryTableComesBeforeTheDiscTable) {
  const std::wstring winProbe = WindowsDir() + L"\\" + kWinDirProbePrefix + L"W.EXE";
  const std::wstring fromWinDir = winProbe + L" D:\\DOCS\\A.TXT";
  const std::wstring fromDisc = L"D:\\TOOLS\\VIEW.EXE D:\\DOCS\\A.TXT";
  struct Case {
    const char* name;
    std::string winDirTable;
    std::wstring expected;
  };
  const Case cases[] = {
      {"entry in the Windows directory wins",
       Table({"TXT %windir%\\" + Utf8(kWinDirProbePrefix) + "W.EXE"}), fromWinDir},
      {"placeholder in any case", Table({"TXT %WinDir%\\" + Utf8(kWinDirProbePrefix) + "W.EXE"}),
       fromWinDir},
      {"no entry for the extension", Table({"DOC %windir%\\" + Utf8(kWinDirProbePrefix) + "W.EXE"}),
       fromDisc},
      {"entry with an empty template", Table({"TXT    "}), fromDisc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDisc();
    WriteBytes(WindowsDir() + L"\\Kolvar.ext", c.winDirTable);
    WriteBytes(L"D:\\Kolvar.ext", Table({"TXT %cd%:\\TOOLS\\VIEW.EXE"}));
    PutProbe(winProbe);
    PutProbe(L"D:\\TOOLS\\VIEW.EXE");
    auto run = Run("D:\\DOCS\\A.TXT");
    ExpectQuietEnd(run, kDone);
    ExpectOneStart(c.expected, kLauncherDir);
  }
}

TEST_F(Launch, MissingProgramGivesRunFailureReport) {
  struct Case {
    const char* name;
    std::string discTable;
    const char* argument;
  };
  const Case cases[] = {
      {"table names a missing program", Table({"TXT %cd%:\\TOOLS\\NOSUCH.EXE"}), "D:\\DOCS\\A.TXT"},
      {"installer not on the disc", "", "D:\\DISK1\\SETUP.EXE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDisc();
    WriteBytes(L"D:\\DOCS\\A.TXT", "text");
    WriteBytes(L"D:\\DISK1\\README.TXT", "text");
    WriteBytes(L"D:\\Kolvar.ext", c.discTable);
    auto run = Run(c.argument);
    ExpectReportThenEnd(run, "Hiba", kNotFound, kReported);
  }
}

// A Windows-directory table of `size` bytes whose first line maps TXT to the probe there.
std::string WinDirTableOfSize(size_t size) {
  std::string table = Table({"TXT %windir%\\" + Utf8(kWinDirProbePrefix) + "W.EXE"});
  table += std::string(size - table.size() - 2, 'x') + "\r\n";
  return table;
}

TEST_F(Launch, TooLongWindowsDirectoryTableIsReportedAndSkipped) {
  const std::wstring winProbe = WindowsDir() + L"\\" + kWinDirProbePrefix + L"W.EXE";
  WriteBytes(WindowsDir() + L"\\Kolvar.ext", WinDirTableOfSize(32001));
  WriteBytes(L"D:\\Kolvar.ext", Table({"TXT %cd%:\\TOOLS\\VIEW.EXE"}));
  PutProbe(winProbe);
  PutProbe(L"D:\\TOOLS\\VIEW.EXE");
  auto run = Run("D:\\DOCS\\A.TXT");
  ExpectReportThenEnd(run, "Hiba", kTooLongTable, kDone);
  ExpectOneStart(L"D:\\TOOLS\\VIEW.EXE D:\\DOCS\\A.TXT", kLauncherDir);
}

TEST_F(Launch, WindowsDirectoryTableOfExactlyTheLimitIsRead) {
  const std::wstring winProbe = WindowsDir() + L"\\" + kWinDirProbePrefix + L"W.EXE";
  WriteBytes(WindowsDir() + L"\\Kolvar.ext", WinDirTableOfSize(32000));
  WriteBytes(L"D:\\Kolvar.ext", Table({"TXT %cd%:\\TOOLS\\VIEW.EXE"}));
  PutProbe(winProbe);
  PutProbe(L"D:\\TOOLS\\VIEW.EXE");
  auto run = Run("D:\\DOCS\\A.TXT");
  ExpectQuietEnd(run, kDone);
  ExpectOneStart(winProbe + L" D:\\DOCS\\A.TXT", kLauncherDir);
}

}  // namespace
}  // namespace e2e
