// End-to-end tests of what Kolvar must never do, tried as an attacker would: start another
// program than the one named (a launcher folder with a space and a decoy beside it), write
// outside the chosen folder or onto a device, or end on a folder text the system refuses.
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

const std::string kNameRefused = "Ezen a néven nem tudom a file-t a könyvtárba másolni!";

class Safety : public ::testing::Test {
 protected:
  void SetUp() override { FreshDisc(L"D:\\"); }

  void FreshDisc(const std::wstring& kolvarFolder) {
    ResetMachine();
    kolvar_ = PutKolvar(kolvarFolder);
  }

  std::wstring kolvar_;
};

void ExpectOneStart(const std::wstring& commandLine, const std::wstring& currentDir) {
  auto runs = ProbeRuns();
  ASSERT_EQ(runs.size(), 1u) << "programs started: " << runs.size();
  EXPECT_EQ(Utf8(runs[0].commandLine), Utf8(commandLine));
  EXPECT_EQ(Utf8(runs[0].currentDir), Utf8(currentDir));
}

// One box with this title and text and an OK button, answered with OK.
void ExpectBoxAndAnswer(KolvarProcess& process, const std::string& title, const std::string& text) {
  auto box = process.WaitForMessageBox();
  ASSERT_TRUE(box) << "no message box came up";
  EXPECT_EQ(Utf8(box->title), title);
  EXPECT_EQ(Utf8(box->text), text);
  EXPECT_EQ(box->buttons, std::vector<int>{IDOK}) << Describe(*box);
  process.Answer(*box, IDOK);
}

// The controls are back (the focus returns last, to the folder field or the first control that
// takes it), the window waits, and Exit then ends it with nothing more shown.
void ExpectWindowWaitsThenExit(KolvarProcess& process, WindowDriver& w) {
  for (DWORD waited = 0; !IsWindowEnabled(w.btnExit) && waited < kPatienceMs; waited += 50)
    Sleep(50);
  ASSERT_TRUE(IsWindowEnabled(w.btnExit)) << "the controls did not come back";
  // Stop is hidden after Exit is enabled: wait for it rather than race it.
  EXPECT_TRUE(WindowDriver::WaitForVisible(w.btnStop, false, kPatienceMs));
  EXPECT_TRUE(IsWindowEnabled(w.txtCopy));
  Ending still = process.WaitForEnd(500);
  ASSERT_FALSE(still.exitCode) << "Kolvar ended with " << *still.exitCode;
  ASSERT_FALSE(still.box) << "unexpected " << Describe(*still.box);
  WindowDriver::Click(w.btnExit);
  ExpectEndWithoutBox(process, kExitDone);
}

void TypeFolder(WindowDriver& w, const std::wstring& folder) {
  ASSERT_EQ(Utf8(WindowDriver::TypeOver(w.txtCopy, folder)), Utf8(folder));
}

// Kolvar in D:\MY DISC\ with D:\MY.exe beside that folder: unquoted, Windows would try D:\MY.exe
// first. The decoy is no program, so starting it would end in a report instead of the probe.
TEST_F(Safety, LauncherFolderWithASpaceRunsTheProgramNamedAtOnceAndFromTheWindow) {
  struct Row {
    const char* line;      // the table line for TXT beside the launcher
    std::wstring shown;    // the command the window shows ("" for a direct start)
    std::wstring started;  // the probe's command line
    std::wstring currentDir;
  };
  const Row rows[] = {
      {"TXT viewer.exe", L"", L"\"D:\\MY DISC\\viewer.exe\" D:\\DOCS\\A.TXT", L"C:\\"},
      {"TXT viewer.exe /p {E}", L"\"D:\\MY DISC\\viewer.exe\" /p D:\\DOCS\\A.TXT",
       L"\"D:\\MY DISC\\viewer.exe\" /p D:\\DOCS\\A.TXT", L"D:\\DOCS"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    FreshDisc(L"D:\\MY DISC\\");
    WriteBytes(L"D:\\MY.exe", "MZ decoy, not a program");
    PutProbe(L"D:\\MY DISC\\viewer.exe");
    WriteBytes(L"D:\\MY DISC\\Kolvar.ext", Table({row.line}));
    WriteBytes(L"D:\\DOCS\\A.TXT", "text");
    if (row.shown.empty()) {
      KolvarProcess run(kolvar_, L" D:\\DOCS\\A.TXT", kLauncherCurrentDir);
      ASSERT_TRUE(run.started()) << run.startError();
      ExpectEndWithoutBox(run, kExitDone);
    } else {
      WindowSession session(kolvar_, L"D:\\DOCS\\A.TXT");
      ASSERT_TRUE(session.Up());
      WindowDriver& w = session.window();
      EXPECT_EQ(Utf8(WindowDriver::TextOf(w.txtStart)), Utf8(row.shown));
      WindowDriver::Click(w.btnStart);
      ExpectEndWithoutBox(session.process(), kExitDone);
    }
    ExpectOneStart(row.started, row.currentDir);
  }
}

// "/" is a separator to Windows: D:\a/../../DOCS/B.DOC is the disc's D:\DOCS\B.DOC, and its
// copy is named B.DOC in the chosen folder, not a path that climbs out of it.
TEST_F(Safety, CopyOfAnArgumentWithSlashesLandsInTheChosenFolder) {
  WriteBytes(L"D:\\DOCS\\B.DOC", "document");
  WindowSession session(kolvar_, L"D:\\a/../../DOCS/B.DOC");
  ASSERT_TRUE(session.Up());
  WindowDriver& w = session.window();
  EXPECT_EQ(Utf8(w.Caption()), "Kolvar - B.DOC");
  TypeFolder(w, L"E:\\OUT\\IN");
  WindowDriver::Click(w.btnCopy);
  ExpectEndWithoutBox(session.process(), kExitDone);
  EXPECT_EQ(ReadBytes(L"E:\\OUT\\IN\\B.DOC"), std::optional<std::string>("document"));
  EXPECT_EQ(NamesIn(L"E:\\"), std::vector<std::wstring>{L"OUT"});
  EXPECT_EQ(NamesIn(L"E:\\OUT"), std::vector<std::wstring>{L"IN"});
  EXPECT_EQ(NamesIn(L"E:\\OUT\\IN"), std::vector<std::wstring>{L"B.DOC"});
  EXPECT_EQ(NamesIn(L"D:\\DOCS"), std::vector<std::wstring>{L"B.DOC"});
}

// The installer shortcut names the file after the last separator of either kind, and starts it
// from the folder before that separator.
TEST_F(Safety, InstallerAfterASlashStartsFromItsOwnFolder) {
  PutProbe(L"D:\\DISK1\\SETUP.EXE");
  KolvarProcess run(kolvar_, L" D:\\DISK1/SETUP.EXE", kLauncherCurrentDir);
  ASSERT_TRUE(run.started()) << run.startError();
  ExpectEndWithoutBox(run, kExitDone);
  ExpectOneStart(L"D:\\DISK1/SETUP.EXE", L"D:\\DISK1");
}

// A name Windows reads as another file or as a device: refused before the overwrite question,
// nothing written, the window waits.
TEST_F(Safety, CopyUnderANameThatIsNotAPlainFileIsRefused) {
  struct Row {
    std::wstring onDisc;    // the file laid out on the disc
    std::wstring argument;  // Kolvar's argument
  };
  const Row rows[] = {
      {L"D:\\DOCS\\B.DOC", L"D:\\DOCS\\B.DOC."},     // Windows drops the dot
      {L"D:\\DOCS\\B.DOC", L"D:\\DOCS\\B.DOC..."},   // and all of them
      {L"D:\\DOCS\\NUL.TXT", L"D:\\DOCS\\NUL.TXT"},  // a device, whatever the disc holds
      {L"D:\\DOCS\\com1.doc", L"D:\\DOCS\\com1.doc"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Utf8(row.argument));
    FreshDisc(L"D:\\");
    WriteBytes(row.onDisc, "document");
    WindowSession session(kolvar_, row.argument);
    ASSERT_TRUE(session.Up());
    WindowDriver& w = session.window();
    TypeFolder(w, L"E:\\OUT");
    WindowDriver::Click(w.btnCopy);
    ExpectBoxAndAnswer(session.process(), "Hiba", kNameRefused);
    ExpectWindowWaitsThenExit(session.process(), w);
    EXPECT_TRUE(NamesIn(L"E:\\").empty()) << Utf8(NamesIn(L"E:\\").front());
    EXPECT_FALSE(ReadBytes(WindowsDir() + L"\\Kolvar.log"));
  }
}

// A folder text the system refuses as a name: the folder-failure report, the window stays, for
// the copy and for the start with "[path]"; a network path gives the drive change's 68.
TEST_F(Safety, FolderTextTheSystemRefusesGivesTheFolderReportAndTheWindowStays) {
  struct Row {
    std::wstring folder;
    bool start;  // the start action of the unpack window instead of the copy
    std::string report;
  };
  const std::string bad = "Hibás file- vagy programnév!";
  const Row rows[] = {
      {L"C:\\A?B", false, bad},
      {L"C:\\A\"B", false, bad},
      {L"C:\\A<B", false, bad},
      {L"C:\\A?B", true, bad},
      {L"C:\\A|B", true, bad},
      {L"\\\\server\\share\\x", true, "A lemezegység nem elérhető!"},
      {L"\\\\server\\share\\x", false, "A lemezegység nem elérhető!"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Utf8(row.folder) + (row.start ? " (start)" : " (copy)"));
    FreshDisc(L"D:\\");
    LayOutArchive("{CT}");
    WindowSession session(kolvar_, L"D:\\DEMO\\GAME.ZIP");
    ASSERT_TRUE(session.Up());
    WindowDriver& w = session.window();
    TypeFolder(w, row.folder);
    WindowDriver::Click(row.start ? w.btnStart : w.btnCopy);
    ExpectBoxAndAnswer(session.process(), "Hiba!", row.report);
    ExpectWindowWaitsThenExit(session.process(), w);
    EXPECT_TRUE(ProbeRuns().empty());
    EXPECT_FALSE(ReadBytes(WindowsDir() + L"\\Kolvar.log"));
    EXPECT_TRUE(NamesIn(L"C:\\VELK_CD").empty());
  }
}

}  // namespace
}  // namespace e2e
