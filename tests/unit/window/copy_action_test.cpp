// The copy action: block copy with the progress bar, Stop, the overwrite question, the record.
#include "tests/unit/copy_fixture.h"

namespace kolvar::test {
namespace {

struct SizeCase {
  std::string name;
  std::size_t size;
  std::string folder;  // typed into txtCopy; "" copies into the offered C:\VELK_CD
  std::string destination;
  std::string record;
  std::size_t draws;  // boxes drawn in the bar
};

class CopySizes : public CopyFixture, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(CopySizes, CopiesEveryByteFillsTheBarAndRemembersTheFolder) {
  const SizeCase& c = GetParam();
  ASSERT_EQ(OpenCopyWindow(c.size), "returned");
  if (!c.folder.empty()) text(f().txtCopy).setText(c.folder);
  std::set<std::string> files = Files();
  files.insert(c.destination);
  files.insert(kRecordFile);

  EXPECT_EQ(Copy(), "exit 0");
  EXPECT_EQ(machine.content(c.destination), Bytes(c.size)) << machine.dump();
  EXPECT_EQ(machine.content(kSource), Bytes(c.size));
  EXPECT_EQ(machine.content(kRecordFile), c.record);
  EXPECT_EQ(Files(), files);  // no temporary file left anywhere
  EXPECT_TRUE(machine.messages.empty());
  ASSERT_EQ(bar().boxes.size(), c.draws);
  EXPECT_EQ(bar().boxes.back().x2, bar().scaleWidth());
  ExpectBarBoxes();
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, CopySizes,
    ::testing::Values(
        SizeCase{"Empty", 0, "", "C:\\VELK_CD\\A.PDF", "C:\\VELK_CD\r\n", 1},
        SizeCase{"UnderOneBlock", 2047, "", "C:\\VELK_CD\\A.PDF", "C:\\VELK_CD\r\n", 1},
        SizeCase{"OneBlock", 2048, "", "C:\\VELK_CD\\A.PDF", "C:\\VELK_CD\r\n", 2},
        SizeCase{"TwoBlocks", 4096, "", "C:\\VELK_CD\\A.PDF", "C:\\VELK_CD\r\n", 3},
        SizeCase{"BlocksAndRest", 5 * 2048 + 17, "", "C:\\VELK_CD\\A.PDF", "C:\\VELK_CD\r\n", 6},
        SizeCase{"TypedFolderIsTrimmedAndMade", 3000, "  C:\\OUT\\NEW  ", "C:\\OUT\\NEW\\A.PDF",
                 "C:\\OUT\\NEW\r\n", 2},
        SizeCase{"FolderWithBackslash", 3000, "D:\\Games\\", "D:\\Games\\A.PDF", "D:\\Games\\\r\n",
                 2},
        SizeCase{"DriveRoot", 3000, "C:\\", "C:\\A.PDF", "C:\\\r\n", 2}),
    CaseName());

TEST_F(CopyFixture, HundredBlocksDrawEveryPercentageAsDoublesGiveIt) {
  ASSERT_EQ(OpenCopyWindow(100 * 2048), "returned");
  EXPECT_EQ(Copy(), "exit 0");
  std::vector<int> expected;
  for (int block = 1; block <= 100; ++block) expected.push_back(block);
  // (i / 100) * 100 lies just below i for these blocks.
  expected[29 - 1] = 28;
  expected[57 - 1] = 56;
  expected[58 - 1] = 57;
  expected.push_back(100);  // the full bar after the rest
  EXPECT_EQ(Percentages(), expected);
}

TEST_F(CopyFixture, HundredFiftyBlocksRedrawEveryOneAndAHalfBlocks) {
  ASSERT_EQ(OpenCopyWindow(150 * 2048), "returned");
  // Pump 1 is the preparation's; pump b + 1 follows block b.
  std::vector<int> drawnAfter;
  std::size_t seen = 0;
  machine.onPump = [&](int pump) {
    if (bar().boxes.size() > seen) drawnAfter.push_back(pump - 1);
    seen = bar().boxes.size();
  };
  EXPECT_EQ(Copy(), "exit 0");
  ASSERT_GE(drawnAfter.size(), 6u);
  EXPECT_EQ(std::vector<int>(drawnAfter.begin(), drawnAfter.begin() + 6),
            (std::vector<int>{2, 3, 5, 6, 8, 9}));
  EXPECT_EQ(bar().boxes.size(), 101u);  // 100 redraws in the loop, then the full bar
  EXPECT_EQ(Percentages()[99], 100);
}

struct StopCase {
  std::string name;
  std::size_t size;
  int pump;           // the pump in which the user acts (1: the preparation's)
  bool closeBox;      // the close box instead of Stop
  bool overwrite;     // the destination held a file that the user agreed to overwrite
  std::size_t draws;  // blocks copied before the copy stopped (one box each)
};

class CopyStop : public CopyFixture, public ::testing::WithParamInterface<StopCase> {};

TEST_P(CopyStop, FinishesOnePassAndLeavesNoFile) {
  const StopCase& c = GetParam();
  machine.file("C:\\WINDOWS\\Kolvar.log", "C:\\VELK_CD\r\n").folder("C:\\VELK_CD");
  const std::string old = Bytes(5000, 7);
  if (c.overwrite) {
    machine.file("C:\\VELK_CD\\A.PDF", old);
    machine.answers.push_back(mb::Yes);
  }
  ASSERT_EQ(OpenCopyWindow(c.size), "returned");
  const std::set<std::string> files = Files();
  machine.onPump = [&](int pump) {
    if (pump != c.pump) return;
    if (c.closeBox) {
      window().close();
    } else {
      EXPECT_TRUE(button(f().btnStop).click());
    }
  };

  EXPECT_EQ(Copy(), "exit 0");
  std::vector<std::string> shown;
  if (c.overwrite) shown.push_back("Kolvar | 292 | A file már létezik. Felülírjam?");
  if (!c.closeBox) shown.push_back("Kolvar | 48 | A másolás megszakítva.");
  EXPECT_EQ(Shown(), shown);
  EXPECT_EQ(bar().boxes.size(), c.draws);
  EXPECT_EQ(machine.pumps, c.pump);  // no pump after the stop was seen
  EXPECT_EQ(Files(), files) << machine.dump();
  EXPECT_EQ(machine.content("C:\\VELK_CD\\A.PDF"), c.overwrite ? old : "");
  EXPECT_EQ(machine.content(kRecordFile), "C:\\VELK_CD\r\n");
  EXPECT_EQ(machine.content(kSource), Bytes(c.size));
}

INSTANTIATE_TEST_SUITE_P(
    Stops, CopyStop,
    ::testing::Values(StopCase{"InPreparation", 10 * 2048 + 17, 1, false, false, 1},
                      StopCase{"InPreparationNoWholeBlock", 17, 1, false, false, 0},
                      StopCase{"InAMiddlePass", 10 * 2048 + 17, 4, false, false, 4},
                      StopCase{"InTheLastPass", 10 * 2048 + 17, 11, false, false, 10},
                      StopCase{"KeepsTheFileItWasToReplace", 10 * 2048 + 17, 4, false, true, 4},
                      StopCase{"CloseBoxInAMiddlePass", 10 * 2048 + 17, 4, true, false, 4},
                      StopCase{"CloseBoxKeepsTheOldFile", 10 * 2048 + 17, 1, true, true, 1}),
    CaseName());

TEST_F(CopyFixture, RefusedOverwriteGivesTheControlsBackAndCopiesNothing) {
  machine.file("C:\\VELK_CD\\A.PDF", "old");
  ASSERT_EQ(OpenCopyWindow(3000), "returned");
  const std::string before = Enabled();
  const std::string dump = machine.dump();

  EXPECT_EQ(Copy(), "returned");
  EXPECT_EQ(Shown(), std::vector<std::string>{"Kolvar | 292 | A file már létezik. Felülírjam?"});
  EXPECT_EQ(machine.dump(), dump);  // the old file, no record, no folder, no directory moved
  EXPECT_EQ(Enabled(), before);
  EXPECT_FALSE(f().btnStop->visible());
  EXPECT_FALSE(f().picBar->visible());
  EXPECT_TRUE(text(f().txtCopy).focused());
  EXPECT_EQ(text(f().txtCopy).caret, f().txtCopy->text().size());
  EXPECT_TRUE(bar().boxes.empty());
}

// A file that appears during the copy and is kept (No to the late question) leaves the bar
// full when the question comes; the controls come back with an empty bar and no taskbar
// progress, and the next copy starts from an empty bar.
TEST_F(CopyFixture, ADeclinedLateQuestionEmptiesTheBarForTheNextCopy) {
  const std::string destination = "C:\\VELK_CD\\A.PDF";
  ASSERT_EQ(OpenCopyWindow(10 * 2048 + 17), "returned");
  const int start = machine.pumps;
  machine.onPump = [&](int pump) {
    if (pump == start + 3) machine.file(destination, "theirs");
  };
  std::size_t boxesAtQuestion = 0;
  int taskbarAtQuestion = -1;
  machine.onMessage = [&](const sim::ShownMessage&) {
    boxesAtQuestion = bar().boxes.size();
    taskbarAtQuestion = window().taskbarPercent;
  };
  machine.answers = {mb::No};

  EXPECT_EQ(Copy(), "returned");
  EXPECT_EQ(Shown(), std::vector<std::string>{"Kolvar | 292 | A file már létezik. Felülírjam?"});
  EXPECT_EQ(machine.content(destination), "theirs");
  EXPECT_EQ(boxesAtQuestion, 11u);  // the bar was full when the question came
  EXPECT_EQ(taskbarAtQuestion, 100);
  EXPECT_FALSE(f().picBar->visible());
  EXPECT_TRUE(bar().boxes.empty());
  EXPECT_EQ(window().taskbarPercent, -1);

  // The user copies again, now into another folder: its first moment shows an empty bar.
  machine.onMessage = nullptr;
  text(f().txtCopy).setText("C:\\OUT");
  std::size_t boxesAtFirstPump = 99;
  int taskbarAtFirstPump = 99;
  const int again = machine.pumps;
  machine.onPump = [&](int pump) {
    if (pump != again + 1) return;
    boxesAtFirstPump = bar().boxes.size();
    taskbarAtFirstPump = window().taskbarPercent;
  };
  EXPECT_EQ(Copy(), "exit 0");
  EXPECT_EQ(boxesAtFirstPump, 0u);
  EXPECT_EQ(taskbarAtFirstPump, -1);
  ASSERT_EQ(bar().boxes.size(), 11u);  // only the boxes of this copy, the first at 10 %
  EXPECT_EQ(Percentages().front(), 10);
}

struct OverwriteCase {
  std::string name;
  std::string folder;
  std::size_t oldSize;  // of the file already in the folder (0: the source itself)
};

class CopyOverwrite : public CopyFixture, public ::testing::WithParamInterface<OverwriteCase> {};

TEST_P(CopyOverwrite, AcceptedOverwriteEndsAsLongAsTheSource) {
  const OverwriteCase& c = GetParam();
  const std::string destination = c.folder + "\\A.PDF";
  if (c.oldSize > 0) machine.file(destination, Bytes(c.oldSize, 9));
  ASSERT_EQ(OpenCopyWindow(3000), "returned");
  text(f().txtCopy).setText(c.folder);
  machine.answers.push_back(mb::Yes);
  std::set<std::string> files = Files();
  files.insert(kRecordFile);

  EXPECT_EQ(Copy(), "exit 0");
  EXPECT_EQ(Shown(), std::vector<std::string>{"Kolvar | 292 | A file már létezik. Felülírjam?"});
  EXPECT_EQ(machine.content(destination), Bytes(3000));
  EXPECT_EQ(machine.content(kSource), Bytes(3000));
  EXPECT_EQ(machine.content(kRecordFile), c.folder + "\r\n");
  EXPECT_EQ(Files(), files) << machine.dump();  // no temporary file left
}

INSTANTIATE_TEST_SUITE_P(Overwrite, CopyOverwrite,
                         ::testing::Values(OverwriteCase{"LongerFile", "C:\\VELK_CD", 10000},
                                           OverwriteCase{"ShorterFile", "C:\\VELK_CD", 10},
                                           OverwriteCase{"OntoItself", "D:\\ARC", 0}),
                         CaseName());

TEST_F(CopyFixture, EnterInTheFolderOfAnUnpackOnlyWindowStillCopies) {
  machine.file("D:\\ARC\\A.ZIP", Bytes(5000));
  ASSERT_EQ(Open("D:\\ARC\\A.ZIP", "UNZIP.EXE {T}"), "returned");
  ASSERT_FALSE(f().btnCopy->enabled());
  EXPECT_EQ(text(f().txtCopy).press('x'), 'x');  // other keys pass
  EXPECT_FALSE(machine.exists("C:\\VELK_CD\\A.ZIP"));

  EXPECT_EQ(Act([&] { text(f().txtCopy).press(13); }), "exit 0");
  EXPECT_EQ(machine.content("C:\\VELK_CD\\A.ZIP"), Bytes(5000));
  EXPECT_EQ(machine.content(kRecordFile), "C:\\VELK_CD\r\n");
  EXPECT_TRUE(machine.started.empty());
}

TEST_F(CopyFixture, MissingDiscFileIsReportedBeforeAnythingIsMade) {
  ASSERT_EQ(OpenCopyWindow(3000), "returned");
  text(f().txtCopy).setText("C:\\OUT");
  machine.deleteFile(kSource);
  EXPECT_EQ(Copy(), "exit 1");
  EXPECT_EQ(Shown(), std::vector<std::string>{"Hiba! | 48 | Nem találom a file-t a CD-n!"});
  EXPECT_FALSE(machine.exists("C:\\OUT"));
  EXPECT_FALSE(machine.exists(kRecordFile));
}

TEST_F(CopyFixture, FolderFailureGivesTheControlsBack) {
  ASSERT_EQ(OpenCopyWindow(3000), "returned");
  const std::string before = Enabled();
  text(f().txtCopy).setText("Q:\\X");
  EXPECT_EQ(Copy(), "returned");
  EXPECT_EQ(Shown(), std::vector<std::string>{"Hiba! | 48 | A lemezegység nem elérhető!"});
  EXPECT_EQ(Enabled(), before);
  EXPECT_FALSE(f().btnStop->visible());
  EXPECT_FALSE(machine.exists(kRecordFile));
  // The user picks a usable folder and copies again.
  text(f().txtCopy).setText("C:\\VELK_CD");
  EXPECT_EQ(Copy(), "exit 0");
  EXPECT_EQ(machine.content("C:\\VELK_CD\\A.PDF"), Bytes(3000));
}

}  // namespace
}  // namespace kolvar::test
