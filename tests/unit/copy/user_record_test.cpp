// The record where the Windows directory refuses it: the copy still ends without a report and
// the record goes to Kolvar\Kolvar.log in the user's local application data folder; at the next
// start the newer of the two records is offered.
#include "tests/unit/copy_fixture.h"

namespace kolvar::test {
namespace {

const std::string kAppData = "C:\\Users\\Anna\\AppData\\Local";
const std::string kUserRecord = kAppData + "\\Kolvar\\Kolvar.log";
const std::string kFolder = "C:\\OUT";

class UserRecord : public CopyFixture {
 protected:
  UserRecord() {
    machine.setLocalAppData(kAppData).folder(kAppData).folder(kFolder);
    machine.file(kRecordFile, "C:\\OLD\r\n").folder("C:\\OLD");
  }

  // Copies kSource into kFolder through the copy window.
  std::string CopyInto() {
    if (OpenCopyWindow(100) != "returned") return "window not shown";
    text(f().txtCopy).setText(kFolder);
    return Copy();
  }
};

struct Refusal {
  std::string name;
  std::string op;
  int number;
};

class RecordRefused : public UserRecord, public ::testing::WithParamInterface<Refusal> {};

// The Windows directory cannot be written (a normal user: 70), or its record cannot be
// replaced (a read-only Kolvar.log: 70), or the disk holding it is full.
TEST_P(RecordRefused, GoesToTheUsersFolderWithoutAReport) {
  const Refusal& c = GetParam();
  machine.fail(c.op, c.number, "C:\\WINDOWS\\");
  EXPECT_EQ(CopyInto(), "exit 0");
  EXPECT_TRUE(Shown().empty()) << Shown()[0];
  EXPECT_EQ(machine.content(kFolder + "\\A.PDF"), Bytes(100));
  EXPECT_EQ(machine.content(kUserRecord), kFolder + "\r\n") << machine.dump();
  EXPECT_EQ(machine.content(kRecordFile), "C:\\OLD\r\n");
  // No temporary record left in either place.
  EXPECT_EQ(machine.firstMatch("C:\\WINDOWS\\~*"), "") << machine.dump();
  EXPECT_EQ(machine.firstMatch(kAppData + "\\Kolvar\\~*"), "") << machine.dump();
  // The next start offers the folder of this copy.
  UnloadFrmStart();
  ASSERT_EQ(Open("D:\\B.PDF", "{C}"), "returned");
  EXPECT_EQ(f().txtCopy->text(), kFolder);
}

INSTANTIATE_TEST_SUITE_P(Windows, RecordRefused,
                         ::testing::Values(Refusal{"FolderNotWritable", "writeNewTextLine", 70},
                                           Refusal{"ReadOnlyRecord", "replaceFile", 70},
                                           Refusal{"DiskFull", "writeNewTextLine", 61}),
                         CaseName());

TEST_F(UserRecord, AWritableWindowsDirectoryIsTheOnlyPlace) {
  EXPECT_EQ(CopyInto(), "exit 0");
  EXPECT_EQ(machine.content(kRecordFile), kFolder + "\r\n");
  EXPECT_FALSE(machine.exists(kAppData + "\\Kolvar")) << machine.dump();
}

TEST_F(UserRecord, AnExistingFolderAndRecordOfTheUserAreReused) {
  machine.file(kUserRecord, "C:\\OLDER\r\n");
  machine.fail("writeNewTextLine", 70, "C:\\WINDOWS\\");
  EXPECT_EQ(CopyInto(), "exit 0");
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(machine.content(kUserRecord), kFolder + "\r\n");
}

struct BothRefused {
  std::string name;
  std::function<void(sim::SimMachine&)> userSide;
};

class NeitherPlace : public UserRecord, public ::testing::WithParamInterface<BothRefused> {};

// Where neither place takes the record, the copy is kept and the Windows directory's failure is
// the one reported, as before.
TEST_P(NeitherPlace, ReportsTheWindowsDirectorysFailure) {
  machine.fail("writeNewTextLine", 70, "C:\\WINDOWS\\");
  GetParam().userSide(machine);
  EXPECT_EQ(CopyInto(), "exit 1");
  EXPECT_EQ(Shown(), std::vector<std::string>{"Hiba | 48 | A hozzáférés nem engedélyezett!"});
  EXPECT_EQ(machine.content(kFolder + "\\A.PDF"), Bytes(100));
  EXPECT_EQ(machine.content(kRecordFile), "C:\\OLD\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    User, NeitherPlace,
    ::testing::Values(
        BothRefused{"RecordRefused",
                    [](sim::SimMachine& m) { m.fail("writeNewTextLine", 61, "\\Kolvar\\"); }},
        BothRefused{"FolderCannotBeMade",
                    [](sim::SimMachine& m) { m.file(kAppData + "\\Kolvar", "in the way"); }},
        BothRefused{"NoAppDataFolder", [](sim::SimMachine& m) { m.setLocalAppData(""); }}),
    CaseName());

struct Newer {
  std::string name;
  std::string windows;  // Kolvar.log in the Windows directory; "-" for none
  std::string user;     // Kolvar\Kolvar.log of the user; "-" for none
  int windowsTime;
  int userTime;
  std::string offered;
};

class RestoreNewer : public UserRecord, public ::testing::WithParamInterface<Newer> {};

TEST_P(RestoreNewer, OffersTheNewerRecord) {
  const Newer& c = GetParam();
  machine.folder("D:\\WIN").folder("D:\\USER");
  machine.deleteFile(kRecordFile);
  if (c.windows != "-")
    machine.file(kRecordFile, c.windows).setWriteTime(kRecordFile, c.windowsTime);
  if (c.user != "-") machine.file(kUserRecord, c.user).setWriteTime(kUserRecord, c.userTime);
  ASSERT_EQ(Open("D:\\A.PDF", "{C}"), "returned");
  EXPECT_EQ(f().txtCopy->text(), c.offered) << machine.dump();
  EXPECT_TRUE(Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Record, RestoreNewer,
    ::testing::Values(Newer{"OnlyWindows", "D:\\WIN\r\n", "-", 5, 0, "D:\\WIN"},
                      Newer{"OnlyUser", "-", "D:\\USER\r\n", 0, 5, "D:\\USER"},
                      Newer{"UserNewer", "D:\\WIN\r\n", "D:\\USER\r\n", 5, 6, "D:\\USER"},
                      Newer{"WindowsNewer", "D:\\WIN\r\n", "D:\\USER\r\n", 6, 5, "D:\\WIN"},
                      Newer{"SameTimeWindowsWins", "D:\\WIN\r\n", "D:\\USER\r\n", 5, 5, "D:\\WIN"},
                      // The newer record counts even when it names no usable folder.
                      Newer{"NewerNamesAMissingFolder", "D:\\WIN\r\n", "D:\\GONE\r\n", 5, 6,
                            "C:\\VELK_CD"},
                      Newer{"NewerIsEmpty", "D:\\WIN\r\n", "", 5, 6, "C:\\VELK_CD"},
                      Newer{"Neither", "-", "-", 0, 0, "C:\\VELK_CD"}),
    CaseName());

}  // namespace
}  // namespace kolvar::test
