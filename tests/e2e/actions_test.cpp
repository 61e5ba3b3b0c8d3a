// End-to-end tests of the window's actions: Start (with an edited command, with a chosen folder
// in place of "[path]") and Copy (the record, the overwrite question, Stop), run by the real
// Kolvar.exe under Wine and watched from outside: the probe's log, the files, the exit code.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/harness/kolvar_process.h"
#include "tests/e2e/harness/test_machine.h"
#include "tests/e2e/harness/win_text.h"
#include "tests/e2e/harness/window_driver.h"
#include "tests/e2e/harness/window_session.h"

namespace e2e {
namespace {

const std::string kOverwrite = "A file már létezik. Felülírjam?";
const std::string kStopped = "A másolás megszakítva.";

class Actions : public FreshDiscTest {};

// Bytes that show a shifted or cut copy: no 2048-byte block repeats another.
std::string Pattern(size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 2048 + seed) & 0xFF);
  return bytes;
}

std::string RecordPath() {
  return Utf8(WindowsDir() + L"\\Kolvar.log");
}

void ExpectOneStart(const std::wstring& commandLine, const std::wstring& currentDir) {
  auto runs = ProbeRuns();
  ASSERT_EQ(runs.size(), 1u) << "programs started: " << runs.size();
  EXPECT_EQ(Utf8(runs[0].commandLine), Utf8(commandLine));
  EXPECT_EQ(Utf8(runs[0].currentDir), Utf8(currentDir));
}

TEST_F(Actions, StartRunsTheEditedCommandFromTheFilesFolder) {
  // An .EXE without a table entry gets the window with an editable command and copy.
  enum class Trigger { StartButton, EnterInCommand };
  for (Trigger trigger : {Trigger::StartButton, Trigger::EnterInCommand}) {
    SCOPED_TRACE(trigger == Trigger::StartButton ? "Start button" : "Enter in the command");
    FreshDisc();
    PutProbe(L"D:\\TOOLS\\X.EXE");
    WindowSession session(kolvar_, L"D:\\TOOLS\\X.EXE");
    ASSERT_TRUE(session.Up());
    WindowDriver& w = session.window();
    ASSERT_EQ(Utf8(WindowDriver::TextOf(w.txtStart)), " D:\\TOOLS\\X.EXE");
    // The caret stands at the end of the command, so typing appends.
    WindowDriver::Type(w.txtStart, L" /S");
    ASSERT_EQ(Utf8(WindowDriver::WaitForText(w.txtStart, L" D:\\TOOLS\\X.EXE /S")),
              " D:\\TOOLS\\X.EXE /S");
    if (trigger == Trigger::StartButton) {
      WindowDriver::Click(w.btnStart);
    } else {
      WindowDriver::PressEnter(w.txtStart);
    }
    ExpectEndWithoutBox(session.process(), kExitDone);
    ExpectOneStart(L"D:\\TOOLS\\X.EXE /S", L"D:\\TOOLS");
    // Starting never writes the destination record.
    EXPECT_FALSE(ReadBytes(WindowsDir() + L"\\Kolvar.log")) << RecordPath();
  }
}

TEST_F(Actions, StartPutsTheChosenFolderInPlaceOfPathAndCreatesIt) {
  LayOutArchive("{CT}");
  WindowSession session(kolvar_, L"D:\\DEMO\\GAME.ZIP");
  ASSERT_TRUE(session.Up());
  WindowDriver& w = session.window();
  ASSERT_EQ(Utf8(WindowDriver::TextOf(w.txtStart)),
            "D:\\TOOLS\\UNZIP.EXE D:\\DEMO\\GAME.ZIP [path] ");
  ASSERT_EQ(Utf8(WindowDriver::TypeOver(w.txtCopy, L"C:\\VELK_CD\\NEW")), "C:\\VELK_CD\\NEW");
  ASSERT_FALSE(FolderExists(L"C:\\VELK_CD\\NEW"));
  WindowDriver::Click(w.btnStart);
  ExpectEndWithoutBox(session.process(), kExitDone);
  ExpectOneStart(L"D:\\TOOLS\\UNZIP.EXE D:\\DEMO\\GAME.ZIP  C:\\VELK_CD\\NEW ", L"D:\\DEMO");
  EXPECT_TRUE(FolderExists(L"C:\\VELK_CD\\NEW"));
  EXPECT_FALSE(ReadBytes(WindowsDir() + L"\\Kolvar.log")) << RecordPath();
}

TEST_F(Actions, CopyPutsTheFileIntoTheFolderAndRemembersIt) {
  // Sizes around the 2048-byte block: none, a remainder only, whole blocks only, both.
  for (size_t size : {size_t{0}, size_t{2047}, size_t{4096}, size_t{10000}}) {
    SCOPED_TRACE("size " + std::to_string(size));
    FreshDisc();
    const std::string content = Pattern(size, 1);
    WriteBytes(L"D:\\DOCS\\A.PDF", content);  // no table entry: copy only
    WindowSession session(kolvar_, L"D:\\DOCS\\A.PDF");
    ASSERT_TRUE(session.Up());
    WindowDriver& w = session.window();
    // A folder that does not exist yet, typed over the offered one.
    ASSERT_EQ(Utf8(WindowDriver::TypeOver(w.txtCopy, L"E:\\SAVE\\HERE")), "E:\\SAVE\\HERE");
    WindowDriver::Click(w.btnCopy);
    ExpectEndWithoutBox(session.process(), kExitDone);
    auto copied = ReadBytes(L"E:\\SAVE\\HERE\\A.PDF");
    ASSERT_TRUE(copied) << "no E:\\SAVE\\HERE\\A.PDF";
    EXPECT_EQ(copied->size(), content.size());
    EXPECT_TRUE(*copied == content) << "the copy differs from the source";
    EXPECT_EQ(NamesIn(L"E:\\SAVE\\HERE"), std::vector<std::wstring>{L"A.PDF"});
    EXPECT_EQ(ReadBytes(WindowsDir() + L"\\Kolvar.log"),
              std::optional<std::string>("E:\\SAVE\\HERE\r\n"));
  }
}

TEST_F(Actions, EnterInTheFolderFieldCopiesAndTheNextStartOffersTheFolder) {
  WriteBytes(L"D:\\DEMO\\GAME.ZIP", "PK archive");
  WriteBytes(L"D:\\Kolvar.ext", Table({"ZIP %cd%:\\TOOLS\\UNZIP.EXE {T}"}));
  PutProbe(L"D:\\TOOLS\\UNZIP.EXE");
  {
    // The unpack-target window: Copy is disabled, but Enter in the folder field still copies.
    WindowSession session(kolvar_, L"D:\\DEMO\\GAME.ZIP");
    ASSERT_TRUE(session.Up());
    WindowDriver& w = session.window();
    ASSERT_FALSE(IsWindowEnabled(w.btnCopy));
    ASSERT_EQ(Utf8(WindowDriver::TypeOver(w.txtCopy, L"E:\\KEPT")), "E:\\KEPT");
    WindowDriver::PressEnter(w.txtCopy);
    ExpectEndWithoutBox(session.process(), kExitDone);
  }
  EXPECT_EQ(ReadBytes(L"E:\\KEPT\\GAME.ZIP"), std::optional<std::string>("PK archive"));
  EXPECT_TRUE(ProbeRuns().empty()) << "copying started a program";
  {
    WindowSession session(kolvar_, L"D:\\DEMO\\GAME.ZIP");
    ASSERT_TRUE(session.Up());
    EXPECT_EQ(Utf8(WindowDriver::TextOf(session.window().txtCopy)), "E:\\KEPT");
    WindowDriver::Click(session.window().btnExit);
    ExpectEndWithoutBox(session.process(), kExitDone);
  }
}

TEST_F(Actions, OverwriteQuestionDecidesWhetherTheOldFileIsReplaced) {
  const std::string source = Pattern(3000, 2);
  const std::string old = Pattern(10000, 3);
  for (int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer == IDYES ? "answered Yes" : "answered No");
    FreshDisc();
    WriteBytes(L"D:\\DOCS\\A.PDF", source);
    WriteBytes(L"C:\\VELK_CD\\A.PDF", old);
    WindowSession session(kolvar_, L"D:\\DOCS\\A.PDF");
    ASSERT_TRUE(session.Up());
    WindowDriver& w = session.window();
    WindowDriver::Click(w.btnCopy);
    auto box = session.process().WaitForMessageBox();
    ASSERT_TRUE(box) << "no overwrite question";
    EXPECT_EQ(Utf8(box->title), "Kolvar");
    EXPECT_EQ(Utf8(box->text), kOverwrite);
    std::vector<int> buttons = box->buttons;
    std::sort(buttons.begin(), buttons.end());
    EXPECT_EQ(buttons, (std::vector<int>{IDYES, IDNO})) << Describe(*box);
    session.process().Answer(*box, answer);

    if (answer == IDYES) {
      ExpectEndWithoutBox(session.process(), kExitDone);
      EXPECT_TRUE(ReadBytes(L"C:\\VELK_CD\\A.PDF") == source) << "not replaced by the source";
      EXPECT_EQ(NamesIn(L"C:\\VELK_CD"), std::vector<std::wstring>{L"A.PDF"});
      EXPECT_EQ(ReadBytes(WindowsDir() + L"\\Kolvar.log"),
                std::optional<std::string>("C:\\VELK_CD\r\n"));
      continue;
    }
    // No: the controls come back as they were and the window stays. The focus returns to the
    // folder field last, so once it is there the rest is done.
    for (DWORD waited = 0; w.Focus() != w.txtCopy && waited < kPatienceMs; waited += 50) Sleep(50);
    EXPECT_EQ(w.Focus(), w.txtCopy) << "the focus is not in the folder field";
    EXPECT_TRUE(IsWindowEnabled(w.btnExit));
    EXPECT_TRUE(IsWindowEnabled(w.btnCopy));
    EXPECT_TRUE(IsWindowEnabled(w.txtCopy));
    EXPECT_TRUE(IsWindowEnabled(w.dirCopy));
    EXPECT_TRUE(IsWindowEnabled(w.drvCopy));
    EXPECT_FALSE(IsWindowEnabled(w.btnStart));
    EXPECT_FALSE(IsWindowEnabled(w.txtStart));
    EXPECT_FALSE(IsWindowVisible(w.btnStop));
    EXPECT_FALSE(IsWindowVisible(w.picBar));
    EXPECT_TRUE(IsWindowVisible(w.btnCopy));
    // The caret stands at the end of the folder text.
    const LRESULT selection = SendMessageW(w.txtCopy, EM_GETSEL, 0, 0);
    const size_t length = WindowDriver::TextOf(w.txtCopy).size();
    EXPECT_EQ(LOWORD(selection), length);
    EXPECT_EQ(HIWORD(selection), length);
    EXPECT_TRUE(ReadBytes(L"C:\\VELK_CD\\A.PDF") == old) << "the old file was touched";
    EXPECT_EQ(NamesIn(L"C:\\VELK_CD"), std::vector<std::wstring>{L"A.PDF"});
    EXPECT_FALSE(ReadBytes(WindowsDir() + L"\\Kolvar.log"));
    Ending still = session.process().WaitForEnd(0);
    EXPECT_FALSE(still.exitCode) << "Kolvar ended after No";
    WindowDriver::Click(w.btnExit);
    ExpectEndWithoutBox(session.process(), kExitDone);
  }
}

TEST_F(Actions, StopDuringALargeCopyKeepsTheOldFile) {
  // Large enough that the copy is still running when Stop is clicked.
  constexpr std::uint64_t kLarge = 200ull << 20;
  MakeLargeFile(L"D:\\DEMO\\BIG.DAT", kLarge);
  const std::string old = Pattern(5000, 4);
  WriteBytes(L"C:\\VELK_CD\\BIG.DAT", old);
  WindowSession session(kolvar_, L"D:\\DEMO\\BIG.DAT");
  ASSERT_TRUE(session.Up());
  WindowDriver& w = session.window();
  WindowDriver::Click(w.btnCopy);
  auto question = session.process().WaitForMessageBox();
  ASSERT_TRUE(question) << "no overwrite question";
  ASSERT_EQ(Utf8(question->text), kOverwrite);
  session.process().Answer(*question, IDYES);
  // Stop stands in the place of Copy for the whole copy.
  for (DWORD waited = 0; IsWindow(question->window) && waited < kPatienceMs; ++waited) Sleep(1);
  ASSERT_TRUE(IsWindowVisible(w.btnStop)) << "no Stop button during the copy";
  EXPECT_TRUE(IsWindowVisible(w.picBar));
  EXPECT_FALSE(IsWindowEnabled(w.btnExit));
  WindowDriver::Click(w.btnStop);

  Ending end = session.process().WaitForEnd();
  ASSERT_TRUE(end.box) << "Kolvar ended without the stop message: was the copy already done?";
  EXPECT_EQ(Utf8(end.box->title), "Kolvar");
  EXPECT_EQ(Utf8(end.box->text), kStopped);
  EXPECT_EQ(end.box->buttons, std::vector<int>{IDOK}) << Describe(*end.box);
  session.process().Answer(*end.box, IDOK);
  ExpectEndWithoutBox(session.process(), kExitDone);

  EXPECT_TRUE(ReadBytes(L"C:\\VELK_CD\\BIG.DAT") == old) << "the old file was not kept as it was";
  // Nothing else is left in the folder: no partial or temporary file.
  EXPECT_EQ(NamesIn(L"C:\\VELK_CD"), std::vector<std::wstring>{L"BIG.DAT"});
  EXPECT_FALSE(ReadBytes(WindowsDir() + L"\\Kolvar.log"));
}

}  // namespace
}  // namespace e2e
