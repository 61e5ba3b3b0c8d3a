// End-to-end tests of the arguments Kolvar puts into a command: the folder in place of "[path]"
// and the disc file's path reach the started program whole, as the probe reads its command line
// (CommandLineToArgvW and the C runtime), also through a batch file that hands its arguments on
// (%*), and a folder cmd.exe would expand is refused for a batch file.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "tests/e2e/harness/kolvar_process.h"
#include "tests/e2e/harness/test_machine.h"
#include "tests/e2e/harness/win_text.h"
#include "tests/e2e/harness/window_driver.h"
#include "tests/e2e/harness/window_session.h"

namespace e2e {
namespace {

class Arguments : public FreshDiscTest {};

// The batch file that hands its arguments on to the program. Wine's cmd.exe now and then fails
// to start a program it found (its CreateProcess fails and it says "Can't recognize ..." with
// the whole line, errorlevel 9009); the batch file then says so and starts it once more, with
// the same line, so that what reaches the program is still only what Kolvar handed on.
constexpr char kUnpackBat[] =
    "@D:\\TOOLS\\UNZIP.EXE %*\r\n"
    "@if not errorlevel 9009 goto :eof\r\n"
    "@echo UNPACK.BAT: cmd.exe could not start UNZIP.EXE; once more 1>&2\r\n"
    "@D:\\TOOLS\\UNZIP.EXE %*\r\n";

std::vector<std::string> Utf8All(const std::vector<std::wstring>& texts) {
  std::vector<std::string> out;
  for (const std::wstring& text : texts) out.push_back(Utf8(text));
  return out;
}

TEST_F(Arguments, FolderAndDiscFileReachTheProgramWholeOrAreRefusedForABatchFile) {
  struct Case {
    const wchar_t* disc;    // the disc file
    const wchar_t* folder;  // typed into the folder field
    bool batchRefuses;      // cmd.exe would expand it: refused for the batch file
  };
  const Case cases[] = {
      {L"D:\\DEMO\\GAME.ZIP", L"E:\\My Games\\", false},
      {L"D:\\DEMO\\GAME.ZIP", L"E:\\R&D", false},
      // A second program (a probe as NOTEPAD.EXE in the current folder) would log a second run.
      {L"D:\\DEMO\\GAME.ZIP", L"E:\\Games&notepad", false},
      {L"D:\\DEMO\\GAME.ZIP", L"E:\\a^b (c),d;e=f'g", false},
      {L"D:\\R&D\\GAME.ZIP", L"E:\\R&D\\", false},
      {L"D:\\DEMO\\GAME.ZIP", L"E:\\100%PATH%", true},
      {L"D:\\DEMO\\GAME.ZIP", L"E:\\Wow!", true},
  };
  // The program, a batch file that hands its arguments on to it, or cmd.exe named directly
  // that runs that batch file: cmd.exe reads the last two by its own rules.
  struct Way {
    const char* name;
    const char* entry;  // the table's template for ZIP
    bool cmd;
  };
  const Way ways[] = {
      {"a program", "ZIP %cd%:\\TOOLS\\UNZIP.EXE {PT}", false},
      {"a batch file", "ZIP %cd%:\\TOOLS\\UNPACK.BAT {PT}", true},
      {"cmd.exe named directly", "ZIP %windir%\\system32\\cmd.exe /c %cd%:\\TOOLS\\UNPACK.BAT {PT}",
       true},
      // cmd.exe takes away the first quote after /c and the last quote of the line.
      {"cmd.exe with a quoted batch file",
       "ZIP %windir%\\system32\\cmd.exe /c \"%cd%:\\TOOLS\\UNPACK.BAT\" {PT}", true},
  };
  for (const Way& way : ways) {
    const bool batch = way.cmd;
    for (const Case& c : cases) {
      SCOPED_TRACE(Utf8(c.folder) + " for " + way.name);
      FreshDisc();
      const std::wstring disc = c.disc;
      const std::wstring discFolder = disc.substr(0, disc.find_last_of(L'\\'));
      WriteBytes(disc, "PK archive");
      PutProbe(L"D:\\TOOLS\\UNZIP.EXE");
      PutProbe(discFolder + L"\\NOTEPAD.EXE");
      WriteBytes(L"D:\\TOOLS\\UNPACK.BAT", kUnpackBat);
      WriteBytes(L"D:\\Kolvar.ext", Table({way.entry}));
      // The probe starts after Kolvar ended; waiting for cmd.exe waits for it.
      if (batch) WatchProbe(L"CMD.EXE");

      WindowSession session(kolvar_, disc);
      ASSERT_TRUE(session.Up());
      WindowDriver& w = session.window();
      ASSERT_EQ(Utf8(WindowDriver::TypeOver(w.txtCopy, c.folder)), Utf8(c.folder));
      // Options after the placeholder, typed at the end of the command.
      const std::wstring shown = WindowDriver::TextOf(w.txtStart);
      WindowDriver::Type(w.txtStart, L"-o");
      ASSERT_EQ(Utf8(WindowDriver::WaitForText(w.txtStart, shown + L"-o")), Utf8(shown + L"-o"));
      WindowDriver::Click(w.btnStart);

      if (batch && c.batchRefuses) {
        auto box = session.process().WaitForMessageBox();
        ASSERT_TRUE(box) << "no report";
        EXPECT_EQ(Utf8(box->title), "Hiba!");
        EXPECT_EQ(Utf8(box->text), "Hibás file- vagy programnév!");
        session.process().Answer(*box, IDOK);
        // The controls come back; nothing was made or started.
        for (DWORD waited = 0; !WindowDriver::StateOf(w.btnStart).enabled && waited < kPatienceMs;
             waited += 50)
          Sleep(50);
        ASSERT_TRUE(WindowDriver::StateOf(w.btnStart).enabled);
        EXPECT_FALSE(FolderExists(c.folder));
        WindowDriver::Click(w.btnExit);
        ExpectEndWithoutBox(session.process(), kExitDone);
        EXPECT_TRUE(ProbeRuns().empty());
        continue;
      }
      ExpectEndWithoutBox(session.process(), kExitDone);
      EXPECT_TRUE(FolderExists(c.folder));
      auto runs = ProbeRuns();
      ASSERT_EQ(runs.size(), 1u) << "programs started: " << runs.size();
      const std::vector<std::string> want = {Utf8(disc), Utf8(c.folder), "-o"};
      EXPECT_EQ(Utf8All(runs[0].args), want) << Utf8(runs[0].commandLine);
      EXPECT_EQ(Utf8All(runs[0].crtArgs), want) << Utf8(runs[0].commandLine);
      EXPECT_EQ(Utf8(runs[0].currentDir), Utf8(discFolder));
    }
  }
}

// A disc's own batch file run through cmd.exe named in the table: the path Kolvar quotes right
// after /c reaches cmd.exe whole, although cmd.exe takes away the first and the last quote.
TEST_F(Arguments, CmdExeRunsTheDiscsBatchFileWhole) {
  PutProbe(L"D:\\TOOLS\\UNZIP.EXE");
  WriteBytes(L"D:\\R&D\\RUN.BAT", "@D:\\TOOLS\\UNZIP.EXE \"%~f0\"\r\n");
  WriteBytes(L"D:\\Kolvar.ext", Table({"BAT %windir%\\system32\\cmd.exe /c"}));
  WatchProbe(L"CMD.EXE");
  KolvarProcess run(kolvar_, L" D:\\R&D\\RUN.BAT", kLauncherCurrentDir);
  ASSERT_TRUE(run.started()) << "CreateProcess failed: " << run.startError();
  ExpectEndWithoutBox(run, kExitDone);
  auto runs = ProbeRuns();
  ASSERT_EQ(runs.size(), 1u) << "the batch file did not run";
  EXPECT_EQ(Utf8All(runs[0].args), std::vector<std::string>{"D:\\R&D\\RUN.BAT"});
}

// cmd.exe runs nothing longer than 8,191 characters, its whole command line counted (Windows
// starts a batch file as "<system folder>\cmd.exe /c "<line>"", Wine with "/s/c"), while the
// start itself succeeds. The longest line it takes runs; one character more is refused with 52,
// and so is a line that is too long in Windows' shorter form too.
TEST_F(Arguments, ABatchCommandLongerThanCmdTakesIsRefused) {
  for (size_t length : {size_t{8191}, size_t{8192}, size_t{8200}}) {
    SCOPED_TRACE(std::to_string(length) + " characters for cmd.exe");
    FreshDisc();
    PutProbe(L"D:\\TOOLS\\UNZIP.EXE");
    WriteBytes(L"D:\\TOOLS\\UNPACK.BAT", kUnpackBat);
    WriteBytes(L"D:\\Kolvar.ext", Table({"TXT %cd%:\\TOOLS\\UNPACK.BAT"}));
    WatchProbe(L"CMD.EXE");
    // cmd.exe receives <Windows>\system32\cmd.exe /s/c "D:\TOOLS\UNPACK.BAT <disc file>".
    const std::wstring around =
        WindowsDir() + L"\\system32\\cmd.exe /s/c \"D:\\TOOLS\\UNPACK.BAT \"";
    std::wstring disc = L"D:\\DOCS\\";
    while (around.size() + disc.size() + 201 + 6 < length) disc += std::wstring(200, L'F') + L"\\";
    disc += std::wstring(length - around.size() - disc.size() - 6, L'G') + L"\\A.TXT";
    ASSERT_EQ(around.size() + disc.size(), length);

    KolvarProcess run(kolvar_, L" " + disc, kLauncherCurrentDir);
    ASSERT_TRUE(run.started()) << "CreateProcess failed: " << run.startError();
    if (length <= 8191) {
      ExpectEndWithoutBox(run, kExitDone);
      auto runs = ProbeRuns();
      ASSERT_EQ(runs.size(), 1u) << "cmd.exe ran the batch file: " << runs.size();
      EXPECT_EQ(Utf8All(runs[0].args), std::vector<std::string>{Utf8(disc)});
      continue;
    }
    auto box = run.WaitForMessageBox();
    EXPECT_TRUE(box) << "no report";
    if (!box) continue;
    EXPECT_EQ(Utf8(box->title), "Hiba");
    EXPECT_EQ(Utf8(box->text), "Hibás file- vagy programnév!");
    run.Answer(*box, IDOK);
    Ending end = run.WaitForEnd();
    ASSERT_TRUE(end.exitCode) << "Kolvar did not end";
    EXPECT_EQ(*end.exitCode, 1u);
    EXPECT_TRUE(ProbeRuns().empty());
  }
}

}  // namespace
}  // namespace e2e
