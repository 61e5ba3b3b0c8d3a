#include "tests/unit/window_fixture.h"

namespace kolvar::test {
namespace {

struct ModeCase {
  std::string name;
  std::string tmpl;
  std::string enabled;  // see Enabled()
  std::string frameCaption;
  std::string startText;
  bool orange;
};

class WindowByMode : public WindowFixture, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(WindowByMode, EnablesWhatTheLettersAllow) {
  const ModeCase& c = GetParam();
  machine.folder("C:\\VELK_CD");
  ASSERT_EQ(Open("D:\\ARC\\A.ZIP", c.tmpl), "returned") << machine.dump();

  EXPECT_EQ(Enabled(), c.enabled);
  EXPECT_EQ(f().fraCopy->caption(), c.frameCaption);
  EXPECT_EQ(f().fraCopy->foreColor(), 0x00000000u);  // as designed, in every mode
  EXPECT_EQ(f().txtStart->text(), c.startText);
  EXPECT_EQ(f().txtStart->backColor(), c.orange ? 0x0080C0FFu : 0x00FFFFFFu);
  EXPECT_EQ(window().caption(), "Kolvar - A.ZIP");
  EXPECT_TRUE(window().shown);
  EXPECT_FALSE(f().btnStop->visible());
  EXPECT_FALSE(f().picBar->visible());
  EXPECT_EQ(machine.endKeys, 1);
  EXPECT_TRUE(machine.messages.empty());
}

const std::string kCmd = "D:\\UNZIP.EXE D:\\ARC\\A.ZIP";
INSTANTIATE_TEST_SUITE_P(
    Letters, WindowByMode,
    ::testing::Values(ModeCase{"C", "{C}", "0011111", "Másolás útvonala", "", false},
                      ModeCase{"T", "UNZIP.EXE {T}", "0110111", "Kicsomagolás útvonala [path]",
                               kCmd + " [path] ", true},
                      ModeCase{"CT", "%cd%:\\UNZIP.EXE {CT}", "0111111",
                               "Másolás/kicsomagolás útvonala [path]", kCmd + " [path] ", true},
                      ModeCase{"E", "UNZIP.EXE {E}", "0100001", "Másolás útvonala", kCmd, false},
                      ModeCase{"P", "UNZIP.EXE {P}", "1100001", "Másolás útvonala", kCmd, false},
                      ModeCase{"PE", "UNZIP.EXE {PE}", "1100001", "Másolás útvonala", kCmd, false},
                      ModeCase{"PC", "UNZIP.EXE {PC}", "1111111", "Másolás útvonala", kCmd, false},
                      ModeCase{"None", "UNZIP.EXE {X}", "0000001", "Másolás útvonala", "", false},
                      ModeCase{"LowerCase", "UNZIP.EXE {pc}", "0000001", "Másolás útvonala", "",
                               false}),
    CaseName());

TEST_F(WindowFixture, ProgramWindowOffersAnEditableCommandAndTheLastDestination) {
  machine.file("C:\\WINDOWS\\Kolvar.log", "D:\\Games\r\nE:\\Other\r\n").folder("D:\\Games");
  machine.file("D:\\PROGS\\X.EXE", "MZ");
  ASSERT_EQ(RunMain("D:\\PROGS\\X.EXE"), "returned");
  EXPECT_EQ(f().txtStart->text(), " D:\\PROGS\\X.EXE");
  EXPECT_EQ(f().txtCopy->text(), "D:\\Games");
  EXPECT_EQ(f().dirCopy->path(), "D:\\Games");
  EXPECT_EQ(f().drvCopy->drive(), "d:");
  // The focus is on the first enabled control, with the caret at the end of its text.
  EXPECT_TRUE(text(f().txtStart).focused());
  EXPECT_EQ(text(f().txtStart).caret, f().txtStart->text().size());
}

TEST_F(WindowFixture, IsCentredOnTheScreenEvenWhenTheScreenIsTooSmall) {
  machine.screenWidthPx = 1024;
  machine.screenHeightPx = 768;
  ASSERT_EQ(Open("D:\\A.PDF", "{C}"), "returned");
  EXPECT_EQ(window().left, (1024 * 15 - window().outerWidth()) / 2);
  EXPECT_EQ(window().top, (768 * 15 - window().outerHeight()) / 2);
  EXPECT_EQ(f().btnStop->top(), f().btnCopy->top());
  UnloadFrmStart();
  machine.screenWidthPx = 320;
  machine.screenHeightPx = 200;
  ASSERT_EQ(Open("D:\\A.PDF", "{C}"), "returned");
  EXPECT_LT(window().left, 0);
  EXPECT_LT(window().top, 0);
}

struct RecordCase {
  std::string name;
  std::string record;  // content of Kolvar.log; "-" for none
  std::string folder;  // offered in txtCopy
  int beeps;
};

class Restore : public WindowFixture, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(Restore, OffersTheRecordedFolderOrTheDefault) {
  const RecordCase& c = GetParam();
  machine.addDrive('F', sim::DriveState::NotReady).folder("D:\\Games");
  machine.file("C:\\WINDOWS\\notes.txt", "x").file("C:\\plain", "x");
  if (c.record != "-") machine.file("C:\\WINDOWS\\Kolvar.log", c.record);
  ASSERT_EQ(Open("D:\\A.PDF", "{C}"), "returned");
  EXPECT_EQ(f().txtCopy->text(), c.folder) << machine.dump();
  EXPECT_EQ(f().dirCopy->path(), c.folder);
  EXPECT_TRUE(machine.isFolder("C:\\VELK_CD") || c.folder != "C:\\VELK_CD");
  EXPECT_EQ(machine.beeps, c.beeps);
  EXPECT_TRUE(machine.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Record, Restore,
    ::testing::Values(RecordCase{"FirstRun", "-", "C:\\VELK_CD", 0},
                      RecordCase{"LastCopy", "D:\\Games\r\n", "D:\\Games", 0},
                      RecordCase{"OnlyFirstLineCounts", "D:\\Games\r\nC:\\\r\n", "D:\\Games", 0},
                      RecordCase{"RootFolder", "D:\\\r\n", "D:\\", 0},
                      RecordCase{"MissingDrive", "Q:\\X\r\n", "C:\\VELK_CD", 0},
                      RecordCase{"MissingFolder", "D:\\Gone\r\n", "C:\\VELK_CD", 0},
                      RecordCase{"AFileNotAFolder", "C:\\plain\r\n", "C:\\VELK_CD", 0},
                      RecordCase{"DriveNotReady", "F:\\X\r\n", "C:\\VELK_CD", 1},
                      RecordCase{"Empty", "", "C:\\VELK_CD", 0}),
    CaseName());

TEST_F(WindowFixture, DefaultFolderThatCannotBeMadeStillShowsTheWindow) {
  machine.file("C:\\VELK_CD", "a plain file in the way");
  machine.folder("D:\\WORK").setCurrent("D:\\WORK");
  ASSERT_EQ(Open("D:\\A.PDF", "{C}"), "returned");
  EXPECT_TRUE(window().shown);
  EXPECT_EQ(f().txtCopy->text(), "C:\\VELK_CD");
  EXPECT_EQ(f().dirCopy->path(), "D:\\WORK");
  EXPECT_EQ(f().drvCopy->drive(), "d:");
  EXPECT_TRUE(machine.messages.empty());
}

TEST_F(WindowFixture, FolderAndDriveListsFollowEachOther) {
  machine.addDrive('A', sim::DriveState::NotReady).folder("C:\\VELK_CD").folder("D:\\X\\Y");
  machine.folder("E:\\");
  machine.addDrive('E').folder("E:\\Deep\\Er");
  machine.setCurrent("E:\\Deep").setCurrent("C:\\");
  ASSERT_EQ(Open("D:\\A.PDF", "{C}"), "returned");
  ASSERT_EQ(f().txtCopy->text(), "C:\\VELK_CD");

  folders().open("D:\\X\\Y");
  EXPECT_EQ(f().txtCopy->text(), "D:\\X\\Y");

  // Another drive shows its current directory.
  drives().choose('E');
  EXPECT_EQ(f().dirCopy->path(), "E:\\Deep");
  EXPECT_EQ(f().txtCopy->text(), "E:\\Deep");
  EXPECT_EQ(machine.beeps, 0);

  // An empty floppy: the list jumps back to the folder's drive, with one beep.
  drives().choose('A');
  EXPECT_EQ(f().drvCopy->drive(), "e:");
  EXPECT_EQ(f().dirCopy->path(), "E:\\Deep");
  EXPECT_EQ(machine.beeps, 1);

  // Typing does not move the tree; the 64th character is refused.
  text(f().txtCopy).setText("");
  EXPECT_TRUE(text(f().txtCopy).type(std::string(63, 'x')));
  EXPECT_FALSE(text(f().txtCopy).type("y"));
  EXPECT_EQ(f().dirCopy->path(), "E:\\Deep");
}

TEST_F(WindowFixture, ExitEscAndCloseBoxEndTheProgram) {
  ASSERT_EQ(Open("D:\\A.PDF", "{C}"), "returned");
  EXPECT_TRUE(button(f().btnExit).isCancel);
  EXPECT_EQ(Act([&] { button(f().btnExit).click(); }), "exit 0");
  EXPECT_EQ(Act([&] { window().close(); }), "exit 0");
}

TEST_F(WindowFixture, BusyStateDisablesEverythingAndEnableAgainRestoresIt) {
  ASSERT_EQ(Open("D:\\A.ZIP", "UNZIP.EXE {T}"), "returned");
  const std::string before = Enabled();
  ASSERT_EQ(before, "0110111");

  f().EnterBusy(true);
  EXPECT_EQ(Enabled(), "0000000");
  EXPECT_TRUE(f().btnStop->visible());
  EXPECT_TRUE(f().picBar->visible());
  EXPECT_TRUE(button(f().btnStop).focused());
  EXPECT_EQ(machine.pumps, 1);
  // Esc does nothing while busy: the cancel button is disabled.
  EXPECT_FALSE(button(f().btnExit).click());

  f().EnableAgain();
  EXPECT_EQ(Enabled(), before);
  EXPECT_FALSE(f().btnStop->visible());
  EXPECT_FALSE(f().picBar->visible());
  EXPECT_TRUE(text(f().txtCopy).focused());
  EXPECT_EQ(text(f().txtCopy).caret, f().txtCopy->text().size());
}

TEST_F(WindowFixture, EnableAgainWithoutFolderControlsFocusesTheFirstEnabledControl) {
  ASSERT_EQ(Open("D:\\A.ZIP", "UNZIP.EXE {P}"), "returned");
  f().EnterBusy(false);
  EXPECT_EQ(machine.pumps, 0);
  EXPECT_NO_THROW(f().EnableAgain());
  EXPECT_EQ(Enabled(), "1100001");
  EXPECT_TRUE(text(f().txtStart).focused());
}

}  // namespace
}  // namespace kolvar::test
