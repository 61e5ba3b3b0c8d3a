// The record is written through a temporary file of its own: a new file under a name no other
// file has, so no file of the user's and no other launcher's record is ever opened, replaced or
// removed on the way.
#include "copy/destination_record.h"
#include "tests/unit/copy_fixture.h"

namespace kolvar::test {
namespace {

const std::string kFolder = "C:\\OUT";

class RecordTemporary : public CopyFixture {
 protected:
  RecordTemporary() {
    machine.folder(kFolder);
    machine.file(kRecordFile, "C:\\OLD\r\n").folder("C:\\OLD");
    // Files a user may keep under the name a record's temporary file once had.
    machine.file(kRecordFile + ".new", "the user's own");
    machine.file("C:\\WINDOWS\\Kolvar.log.tmp", "hidden", /*hidden=*/true, /*system=*/true);
  }

  // Opens the copy window for a file of 100 bytes, with kFolder as the destination.
  bool OpenWindow() {
    if (OpenCopyWindow(100) != "returned") return false;
    text(f().txtCopy).setText(kFolder);
    return true;
  }

  // Files in the Windows directory other than the record and the user's: temporary records.
  std::vector<std::string> Temporaries() const {
    std::vector<std::string> out;
    for (const std::string& file : Files()) {
      if (file.rfind("C:\\WINDOWS\\", 0) == 0 && file != kRecordFile &&
          file != kRecordFile + ".new" && !file.starts_with(kRecordFile + ".tmp "))
        out.push_back(file);
    }
    return out;
  }
};

TEST_F(RecordTemporary, UsersFilesStayAsTheyWere) {
  ASSERT_TRUE(OpenWindow());
  const std::set<std::string> before = Files();
  EXPECT_EQ(Copy(), "exit 0");
  EXPECT_EQ(machine.content(kRecordFile), kFolder + "\r\n");
  EXPECT_EQ(machine.content(kRecordFile + ".new"), "the user's own");
  EXPECT_EQ(machine.content("C:\\WINDOWS\\Kolvar.log.tmp"), "hidden");
  std::set<std::string> expected = before;
  expected.insert(kFolder + "\\A.PDF");
  EXPECT_EQ(Files(), expected) << machine.dump();
}

// A second launcher writes its record while this one's temporary record waits to be moved into
// place (its move is held up by the disk): each goes through its own file, the other never
// touches this one's, and both temporary files are gone at the end. The second may also fail,
// and its clean-up removes nothing of this launcher's.
TEST_F(RecordTemporary, ASecondLauncherWritingAtTheSameTimeTouchesNothingOfThisOne) {
  for (const bool secondFails : {false, true}) {
    SCOPED_TRACE(secondFails ? "the second launcher fails" : "both succeed");
    UnloadFrmStart();
    if (machine.exists(kFolder + "\\A.PDF")) machine.deleteFile(kFolder + "\\A.PDF");
    machine.file(kRecordFile, "C:\\OLD\r\n");
    ASSERT_TRUE(OpenWindow());
    machine.stall("replaceFile", 1, "C:\\WINDOWS\\Kolvar.log", 0, 1);
    std::string mine, mineAfter;
    int secondError = 0;
    machine.onPump = [&](int) {
      if (!mine.empty() || Temporaries().size() != 1) return;
      mine = Temporaries()[0];
      const std::string content = machine.content(mine);
      if (secondFails) machine.fail("replaceFile", 70, "C:\\WINDOWS\\Kolvar.log", 0, 1);
      try {
        WriteDestination("C:\\OLD");  // what the second launcher does at its end
      } catch (const PlatformError& e) {
        secondError = e.number();
      }
      mineAfter = machine.content(mine) == content ? "untouched" : "changed";
    };
    EXPECT_EQ(Copy(), "exit 0");
    machine.onPump = nullptr;
    ASSERT_FALSE(mine.empty()) << "the record's move never waited";
    EXPECT_EQ(mineAfter, "untouched");
    EXPECT_EQ(secondError, secondFails ? 70 : 0);
    // This launcher's move comes last: its folder is the record.
    EXPECT_EQ(machine.content(kRecordFile), kFolder + "\r\n");
    EXPECT_TRUE(Temporaries().empty()) << machine.dump();
    EXPECT_EQ(machine.content(kRecordFile + ".new"), "the user's own");
  }
}

}  // namespace
}  // namespace kolvar::test
