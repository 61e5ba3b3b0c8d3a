// Where a copy goes: the folder and the disc file's name checked, so that the copy lands in the
// chosen folder under that name or is refused before anything is asked or written.
#include "copy/destination.h"
#include "launch/main.h"
#include "tests/unit/copy_fixture.h"

namespace kolvar::test {
namespace {

struct DestinationCase {
  std::string name;
  std::string folder;
  std::string file;  // the argument; its name is what follows the last "\" or "/"
  DestinationCheck check;
  std::string path;  // when accepted
};

class Destinations : public ::testing::TestWithParam<DestinationCase> {};

TEST_P(Destinations, LandInTheChosenFolderOrAreRefused) {
  const DestinationCase& c = GetParam();
  std::string dir, name;
  SplitCmdLine(c.file, dir, name);
  const Destination d = BuildDestination(c.folder, name);
  EXPECT_EQ(d.check, c.check);
  EXPECT_EQ(d.path, c.check == DestinationCheck::Ok ? c.path : "");
}

constexpr auto kOk = DestinationCheck::Ok;
constexpr auto kBadName = DestinationCheck::BadName;
constexpr auto kBadFolder = DestinationCheck::BadFolder;

INSTANTIATE_TEST_SUITE_P(
    BuildDestination, Destinations,
    ::testing::Values(
        DestinationCase{"Plain", "C:\\VELK_CD", "D:\\DOCS\\B.DOC", kOk, "C:\\VELK_CD\\B.DOC"},
        DestinationCase{"FolderWithBackslash", "D:\\Games\\", "D:\\A.ZIP", kOk, "D:\\Games\\A.ZIP"},
        DestinationCase{"DriveRoot", "C:", "D:\\A.ZIP", kOk, "C:\\A.ZIP"},
        DestinationCase{"FolderEndingInSlash", "C:\\OUT/", "D:\\A.ZIP", kOk, "C:\\OUT/A.ZIP"},
        DestinationCase{"LoneSlashIsNoShare", "/", "D:\\A.ZIP", kOk, "/A.ZIP"},
        DestinationCase{"FolderWithSpace", "C:\\My Games", "D:\\A.ZIP", kOk, "C:\\My Games\\A.ZIP"},
        DestinationCase{"LeadingDotName", "C:\\X", "D:\\X\\.CONFIG", kOk, "C:\\X\\.CONFIG"},
        // The name is what follows the last separator of either kind.
        DestinationCase{"SlashesInTheArgument", "C:\\VELK_CD", "D:\\a/../../DOCS/B.DOC", kOk,
                        "C:\\VELK_CD\\B.DOC"},
        // Names that would leave the folder or name another file.
        DestinationCase{"DotDot", "C:\\VELK_CD", "D:\\X\\..", kBadName, ""},
        DestinationCase{"Dot", "C:\\VELK_CD", "D:\\X\\.", kBadName, ""},
        DestinationCase{"ThreeDots", "C:\\VELK_CD", "D:\\X\\...", kBadName, ""},
        DestinationCase{"TrailingDot", "C:\\VELK_CD", "D:\\X\\A.TXT.", kBadName, ""},
        DestinationCase{"Stream", "C:\\VELK_CD", "D:\\X\\A.TXT:x", kBadName, ""},
        DestinationCase{"DriveRelativeArgument", "C:\\VELK_CD", "D:A.TXT", kBadName, ""},
        DestinationCase{"Wildcard", "C:\\VELK_CD", "D:\\X\\*.TXT", kBadName, ""},
        DestinationCase{"Question", "C:\\VELK_CD", "D:\\X\\A?.TXT", kBadName, ""},
        DestinationCase{"Quote", "C:\\VELK_CD", "D:\\X\\A\".TXT", kBadName, ""},
        DestinationCase{"Pipe", "C:\\VELK_CD", "D:\\X\\A|B", kBadName, ""},
        DestinationCase{"ControlCharacter", "C:\\VELK_CD", "D:\\X\\A\tB", kBadName, ""},
        DestinationCase{"NoName", "C:\\VELK_CD", "D:\\X\\", kBadName, ""},
        DestinationCase{"Device", "C:\\VELK_CD", "D:\\X\\NUL", kBadName, ""},
        DestinationCase{"DeviceWithExtension", "C:\\VELK_CD", "D:\\X\\com1.txt", kBadName, ""},
        // A folder text Windows refuses as a name fails like its creation would.
        DestinationCase{"FolderQuestion", "C:\\A?B", "D:\\A.ZIP", kBadFolder, ""},
        DestinationCase{"FolderQuote", "C:\\A\"B", "D:\\A.ZIP", kBadFolder, ""},
        DestinationCase{"FolderLess", "C:\\A<B", "D:\\A.ZIP", kBadFolder, ""},
        DestinationCase{"FolderStar", "C:\\A*", "D:\\A.ZIP", kBadFolder, ""},
        DestinationCase{"FolderColonInside", "C:\\A:B", "D:\\A.ZIP", kBadFolder, ""},
        DestinationCase{"FolderBadBeforeBadName", "C:\\A|B", "D:\\NUL", kBadFolder, ""}),
    CaseName());

struct DeviceCase {
  std::string name;
  std::string file;
  bool device;
};

class Devices : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(Devices, AreKnownInAnyCaseWithOrWithoutExtension) {
  EXPECT_EQ(IsDeviceName(GetParam().file), GetParam().device) << GetParam().file;
}

INSTANTIATE_TEST_SUITE_P(
    IsDeviceName, Devices,
    ::testing::Values(DeviceCase{"Nul", "NUL", true}, DeviceCase{"Con", "con", true},
                      DeviceCase{"Prn", "Prn.txt", true}, DeviceCase{"Aux", "AUX.tar.gz", true},
                      DeviceCase{"Com1", "COM1", true}, DeviceCase{"Com9", "com9.log", true},
                      DeviceCase{"Com0", "COM0", true}, DeviceCase{"Lpt1", "lpt1.DOC", true},
                      DeviceCase{"ComSuperscript", "COM\xC2\xB9.txt", true},
                      DeviceCase{"Console", "CONIN$", true},
                      DeviceCase{"TrailingSpacesAndDots", "NUL .. .txt", true},
                      DeviceCase{"TrailingDot", "CON.", true}, DeviceCase{"Com10", "COM10", false},
                      DeviceCase{"Comx", "COMX", false}, DeviceCase{"Longer", "NULL.TXT", false},
                      DeviceCase{"Prefix", "CONFIG", false}, DeviceCase{"Inside", "A.NUL", false},
                      DeviceCase{"Empty", "", false}),
    CaseName());

// --- through the copy action ------------------------------------------------------------------

struct RefusedCopyCase {
  std::string name;
  std::string source;  // a file on the simulated disc
  std::string folder;
  std::string report;  // "title | style | text"
};

class RefusedCopy : public CopyFixture, public ::testing::WithParamInterface<RefusedCopyCase> {};

TEST_P(RefusedCopy, ReportsWritesNothingAndGivesTheControlsBack) {
  const RefusedCopyCase& c = GetParam();
  machine.file(c.source, Bytes(3000));
  ASSERT_EQ(Open(c.source, "{C}"), "returned") << machine.dump();
  text(f().txtCopy).setText(c.folder);
  const std::string before = Enabled();
  const std::string dump = machine.dump();
  machine.answers.push_back(mb::Yes);  // were the overwrite question asked, it would be Yes

  EXPECT_EQ(Copy(), "returned");
  EXPECT_EQ(Shown(), std::vector<std::string>{c.report});
  EXPECT_EQ(machine.dump(), dump);  // nothing made, no record, no directory moved
  EXPECT_EQ(Enabled(), before);
  EXPECT_FALSE(f().btnStop->visible());
  EXPECT_FALSE(f().picBar->visible());
  EXPECT_TRUE(window().shown);
}

const std::string kNameRefused =
    "Hiba | 48 | Ezen a néven nem tudom a file-t a könyvtárba másolni!";

INSTANTIATE_TEST_SUITE_P(
    CopyAction, RefusedCopy,
    ::testing::Values(
        // The device "exists" on Windows: no overwrite question for it, and nothing written.
        RefusedCopyCase{"Device", "D:\\ARC\\NUL.PDF", "C:\\VELK_CD", kNameRefused},
        RefusedCopyCase{"DeviceWithoutExtension", "D:\\ARC\\com1", "C:\\VELK_CD", kNameRefused},
        RefusedCopyCase{"Stream", "D:\\ARC\\A.PDF:x", "C:\\VELK_CD", kNameRefused},
        RefusedCopyCase{"TrailingDot", "D:\\ARC\\A.PDF.", "C:\\VELK_CD", kNameRefused},
        RefusedCopyCase{"Wildcard", "D:\\ARC\\*.PDF", "C:\\VELK_CD", kNameRefused},
        RefusedCopyCase{"FolderQuestion", "D:\\ARC\\A.PDF", "C:\\A?B",
                        "Hiba! | 48 | Hibás file- vagy programnév!"},
        RefusedCopyCase{"FolderQuote", "D:\\ARC\\A.PDF", "C:\\A\"B",
                        "Hiba! | 48 | Hibás file- vagy programnév!"},
        RefusedCopyCase{"FolderLess", "D:\\ARC\\A.PDF", "C:\\A<B",
                        "Hiba! | 48 | Hibás file- vagy programnév!"}),
    CaseName());

// After a refusal the window waits; a usable folder then copies.
TEST_F(CopyFixture, RefusedFolderThenAUsableOneCopies) {
  ASSERT_EQ(OpenCopyWindow(3000), "returned");
  text(f().txtCopy).setText("C:\\A?B");
  EXPECT_EQ(Copy(), "returned");
  text(f().txtCopy).setText("C:\\OUT");
  EXPECT_EQ(Copy(), "exit 0");
  EXPECT_EQ(machine.content("C:\\OUT\\A.PDF"), Bytes(3000));
  EXPECT_EQ(machine.content(kRecordFile), "C:\\OUT\r\n");
}

// Where the system cannot say whether the file is there, nothing is copied: a drive that is
// not ready gives the folder's own failure; a folder that is there, the failure of the look.
TEST_F(CopyFixture, AFileNobodyCanSeeIsNeverCopiedOver) {
  ASSERT_EQ(OpenCopyWindow(3000), "returned");
  machine.addDrive('Q', sim::DriveState::NotReady);
  machine.folder("C:\\OUT");
  const struct {
    std::string folder;
    std::string report;
  } cases[] = {
      {"Q:\\OUT", "Hiba! | 48 | A lemezegység nincs készen!"},
      {"C:\\OUT", "Hiba! | 48 | I/O hiba!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    machine.messages.clear();
    machine.fail("pathExists", err::DeviceIo, "C:\\OUT");
    text(f().txtCopy).setText(c.folder);
    const std::string dump = machine.dump();
    EXPECT_EQ(Copy(), "returned");
    EXPECT_EQ(Shown(), std::vector<std::string>{c.report});
    EXPECT_EQ(machine.dump(), dump);
    EXPECT_FALSE(f().btnStop->visible());
  }
}

}  // namespace
}  // namespace kolvar::test
