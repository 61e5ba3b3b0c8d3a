// The copy never replaces a file unasked, never takes another file's place, and keeps the
// window live while the disc or the destination makes it wait.
#include "tests/unit/copy_fixture.h"

namespace kolvar::test {
namespace {

const std::string kDestination = "C:\\VELK_CD\\A.PDF";
const std::string kQuestion = "Kolvar | 292 | A file már létezik. Felülírjam?";

struct AttributeCase {
  std::string name;
  bool hidden;
  bool system;
  bool readOnly;
};

class CopyOntoAFile : public CopyFixture, public ::testing::WithParamInterface<AttributeCase> {
 protected:
  void SetUp() override {
    const AttributeCase& c = GetParam();
    machine.file(kDestination, old, c.hidden, c.system);
    if (c.readOnly) machine.readOnly(kDestination);
    ASSERT_EQ(OpenCopyWindow(3000), "returned");
  }
  const std::string old = Bytes(10000, 9);
};

TEST_P(CopyOntoAFile, RefusedQuestionKeepsIt) {
  const std::string dump = machine.dump();
  EXPECT_EQ(Copy(), "returned");
  EXPECT_EQ(Shown(), std::vector<std::string>{kQuestion});
  EXPECT_EQ(machine.dump(), dump);
}

TEST_P(CopyOntoAFile, AcceptedQuestionReplacesItUnlessItIsReadOnly) {
  const AttributeCase& c = GetParam();
  std::set<std::string> files = Files();
  machine.answers.push_back(mb::Yes);
  if (c.readOnly) {
    // The system refuses: the copy-failure report, the old file as it was, no record.
    EXPECT_EQ(Copy(), "exit 1");
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{kQuestion, "Hiba | 48 | A hozzáférés nem engedélyezett!"}));
    EXPECT_EQ(machine.content(kDestination), old);
  } else {
    EXPECT_EQ(Copy(), "exit 0");
    EXPECT_EQ(Shown(), std::vector<std::string>{kQuestion});
    EXPECT_EQ(machine.content(kDestination), Bytes(3000));
    // The new file takes the name with its own attributes, as a rename over a file does.
    std::erase_if(files, [](const std::string& f) { return f.starts_with(kDestination); });
    files.insert(kDestination);
    files.insert(kRecordFile);
  }
  EXPECT_EQ(Files(), files) << machine.dump();  // no temporary file left
}

INSTANTIATE_TEST_SUITE_P(Attributes, CopyOntoAFile,
                         ::testing::Values(AttributeCase{"Normal", false, false, false},
                                           AttributeCase{"Hidden", true, false, false},
                                           AttributeCase{"HiddenSystem", true, true, false},
                                           AttributeCase{"ReadOnly", false, false, true},
                                           AttributeCase{"HiddenReadOnly", true, false, true}),
                         CaseName());

// A folder with the file's name can never be replaced by the copy, so it gets no question:
// there before the copy, it is reported before anything is written and the controls come back;
// put there while the copy runs (in place of a file the user agreed to replace, or of nothing),
// the copy ends with the same report and keeps nothing. The folder stays either way.
struct FolderCase {
  std::string name;
  bool folderBefore;  // the folder is there when Copy is clicked
  bool fileBefore;    // a file is there then, replaced by the folder during the copy
  std::string outcome;
};

class FolderOfTheFilesName : public CopyFixture,
                             public ::testing::WithParamInterface<FolderCase> {};

TEST_P(FolderOfTheFilesName, IsReportedNeverAskedAbout) {
  const FolderCase& c = GetParam();
  machine.folder("C:\\VELK_CD");
  if (c.folderBefore) machine.folder(kDestination + "\\OLD");
  if (c.fileBefore) {
    machine.file(kDestination, "old");
    machine.answers.push_back(mb::Yes);
  }
  ASSERT_EQ(OpenCopyWindow(3 * 2048), "returned");
  machine.tickStep = 10;
  const std::string before = machine.dump();
  const std::string enabledBefore = Enabled();
  const int pumpsBefore = machine.pumps;
  machine.onPump = [&](int pump) {
    // The busy state's pump comes first; the next one is the copy's own.
    if (c.folderBefore || pump != pumpsBefore + 2) return;
    if (c.fileBefore) machine.removeNode(machine.full(kDestination));
    machine.folder(kDestination + "\\THEIRS");
  };
  EXPECT_EQ(Copy(), c.outcome);
  std::vector<std::string> shown = {"Hiba | 48 | Útvonal vagy file elérési hiba!"};
  if (c.fileBefore) shown.insert(shown.begin(), kQuestion);
  EXPECT_EQ(Shown(), shown);
  EXPECT_TRUE(machine.isFolder(kDestination));
  if (c.folderBefore) {
    EXPECT_EQ(machine.dump(), before);  // nothing written, nothing made
    EXPECT_EQ(Enabled(), enabledBefore);
  } else {
    EXPECT_TRUE(machine.isFolder(kDestination + "\\THEIRS"));
    EXPECT_EQ(Files(), (std::set<std::string>{kSource, "D:\\Kolvar.ext"})) << machine.dump();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Folder, FolderOfTheFilesName,
    ::testing::Values(FolderCase{"ThereBefore", true, false, "returned"},
                      FolderCase{"AppearsDuringTheCopy", false, false, "exit 1"},
                      FolderCase{"TakesTheAgreedFilesPlace", false, true, "exit 1"}),
    CaseName());

TEST(TemporaryName, ShortAndNeverLongerThanTheFilesOwnName) {
  const struct {
    std::string name;
    std::uint64_t value;
    std::string temporary;
  } cases[] = {
      {"LONGER_NAME.ZIP", 0xABCDE12345, "~kv12345.tmp"},
      {"TWELVE_CHARS", 0x1F, "~kv0001f.tmp"},
      {"ELEVEN_CHAR", 0xABCDEF, "~0000abcdef"},
      {"A.PDF", 0x1234, "~1234"},
      {"AB", 0x5A, "~a"},
      {"A", 0x5A, "a"},
      {"\xC3\x81rv\xC3\xADz.zip", 0x123456789, "~23456789"},  // 9 characters, 11 bytes
  };
  for (const auto& c : cases) EXPECT_EQ(TemporaryName(c.name, c.value), c.temporary) << c.name;
}

// A file named "Z" has sixteen temporary names; fifteen are the user's files. They are left
// as they were, and the copy takes the one name that is free.
TEST_F(CopyFixture, TemporaryNamesThatAreTakenAreLeftAlone) {
  const std::string source = "D:\\ARC\\Z";
  machine.file(source, Bytes(5000));
  std::map<std::string, std::string> mine;
  for (char digit : std::string("0123456789abcde")) {
    const std::string path = std::string("C:\\VELK_CD\\") + digit;
    mine[path] = "user file " + std::string(1, digit);
    machine.file(path, mine[path]);
  }
  ASSERT_EQ(Open(source, "{C}"), "returned");
  std::set<std::string> files = Files();
  files.insert("C:\\VELK_CD\\Z");
  files.insert(kRecordFile);

  EXPECT_EQ(Copy(), "exit 0");
  EXPECT_EQ(machine.content("C:\\VELK_CD\\Z"), Bytes(5000));
  for (const auto& [path, content] : mine) EXPECT_EQ(machine.content(path), content) << path;
  EXPECT_EQ(Files(), files) << machine.dump();
}

TEST_F(CopyFixture, NoFreeTemporaryNameIsACopyFailure) {
  const std::string source = "D:\\ARC\\Z";
  machine.file(source, Bytes(5000));
  for (char digit : std::string("0123456789abcdef")) {
    machine.file(std::string("C:\\VELK_CD\\") + digit, "user file");
  }
  ASSERT_EQ(Open(source, "{C}"), "returned");
  const std::string dump = machine.dump();
  EXPECT_EQ(Copy(), "exit 1");
  EXPECT_EQ(Shown(), std::vector<std::string>{"Hiba | 48 | Útvonal vagy file elérési hiba!"});
  EXPECT_EQ(machine.dump(), dump);
}

// A read or write that waits for its device pumps the window's events meanwhile (the
// simulated machine pumps three times); a click on Stop during that wait stops the copy after
// the block that was waiting, and the partial file goes.
struct WaitCase {
  std::string name;
  std::string op;
  std::string pathPart;
  bool stop;
};

class CopyWait : public CopyFixture, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(CopyWait, TheWindowStaysLive) {
  const WaitCase& c = GetParam();
  ASSERT_EQ(OpenCopyWindow(10 * 2048 + 17), "returned");
  const std::set<std::string> files = Files();
  // Block 5 waits: pumps 1 to 5 are the preparation's and those after blocks 1 to 4.
  machine.stall(c.op, 3, c.pathPart, /*skip=*/4);
  std::size_t drawnBeforeTheWait = 0;
  machine.onPump = [&](int pump) {
    if (pump == 5) drawnBeforeTheWait = bar().boxes.size();
    if (pump == 7 && c.stop) {
      EXPECT_TRUE(button(f().btnStop).click());
    }
  };

  EXPECT_EQ(Copy(), "exit 0");
  EXPECT_EQ(drawnBeforeTheWait, 4u);
  if (c.stop) {
    EXPECT_EQ(Shown(), std::vector<std::string>{"Kolvar | 48 | A másolás megszakítva."});
    EXPECT_EQ(machine.pumps, 8);  // the wait's three, then no more
    EXPECT_EQ(bar().boxes.size(), 5u);
    EXPECT_EQ(Files(), files) << machine.dump();
  } else {
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(machine.content(kDestination), Bytes(10 * 2048 + 17));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Waits, CopyWait,
    ::testing::Values(WaitCase{"SlowDisc", "read", "D:\\ARC", false},
                      WaitCase{"StopWhileTheDiscWaits", "read", "D:\\ARC", true},
                      WaitCase{"SlowDestination", "write", "C:\\VELK_CD", false},
                      WaitCase{"StopWhileTheDestinationWaits", "write", "C:\\VELK_CD", true}),
    CaseName());

}  // namespace
}  // namespace kolvar::test
