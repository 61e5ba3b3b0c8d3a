// Start-up: the argument, its split, the installer shortcut and the launcher's own folder.
#include <string>
#include <vector>

#include "tests/unit/launch_fixture.h"

namespace kolvar::test {
namespace {

using test::operator<<;  // names the table rows in test output

using Lines = std::vector<std::string>;

// --- the argument ---------------------------------------------------------------------------

class UsageText : public LaunchTable<std::string> {};

TEST_P(UsageText, ShowsFileDescriptionUnderAppTitleAndEnds) {
  EXPECT_EQ(RunMain(GetParam()), "exit 2");
  EXPECT_EQ(Shown(), Lines{"Kolvar | 48 | Doranel for VELK Magazin"});
  EXPECT_TRUE(machine.started.empty());
}

// A pair of quotes around nothing encloses no path.
INSTANTIATE_TEST_SUITE_P(EmptyOrSpaces, UsageText,
                         ::testing::Values("", " ", "     ", "\"\"", " \"\" "));

struct BadParameterCase {
  const char* name;
  const char* commandLine;
};

class BadParameter : public LaunchTable<BadParameterCase> {};

// Every file named here exists, so a start would succeed if one were attempted.
TEST_P(BadParameter, RefusesAPathWithASpaceAndStartsNothing) {
  machine.file("D:\\MY PROGS\\A.TXT").file("D:\\DISK1\\SETUP.EXE").file("D:\\A.TXT");
  machine.file("D:\\Kolvar.ext", "TXT D:\\DISK1\\SETUP.EXE\r\n");
  EXPECT_EQ(RunMain(GetParam().commandLine), "exit 2");
  EXPECT_EQ(Shown(), Lines{"Hiba | 48 | Hibás paraméter!"});
  EXPECT_TRUE(machine.started.empty());
  EXPECT_EQ(machine.currentDrive(), 'C');
  EXPECT_EQ(machine.driveDirectory('D'), "D:\\");
}

INSTANTIATE_TEST_SUITE_P(
    Main, BadParameter,
    ::testing::Values(BadParameterCase{"SpaceInFolder", "D:\\MY PROGS\\A.TXT"},
                      BadParameterCase{"DocumentWithArgument", "D:\\A.TXT -x"},
                      BadParameterCase{"InstallerWithArgument", "  D:\\DISK1\\SETUP.EXE /S  "},
                      // Quotes take nothing away from the space rule.
                      BadParameterCase{"SpaceInQuotes", "\"D:\\MY PROGS\\A.TXT\""},
                      BadParameterCase{"SpaceInsideTheQuotes", "\" D:\\A.TXT\""}),
    CaseName{});

// --- the split into folder, file and extension ------------------------------------------------

struct SplitCase {
  const char* name;
  const char* commandLine;
  const char* cmdLine;
  const char* cmdDir;
  const char* cmdFile;
  const char* ext;
};

class ArgumentSplit : public LaunchTable<SplitCase> {};

TEST_P(ArgumentSplit, FillsLaunchContext) {
  const SplitCase& c = GetParam();
  std::string outcome = RunMain(c.commandLine);
  ExpectHandOver(outcome);
  EXPECT_EQ(Launch().CmdLine, c.cmdLine);
  EXPECT_EQ(Launch().CmdDir, c.cmdDir);
  EXPECT_EQ(Launch().CmdFile, c.cmdFile);
  EXPECT_EQ(Launch().Ext, c.ext);
  EXPECT_TRUE(machine.started.empty()) << "not an installer, not a direct start";
}

INSTANTIATE_TEST_SUITE_P(
    Main, ArgumentSplit,
    ::testing::Values(
        SplitCase{"Document", "D:\\DOCS\\A.TXT", "D:\\DOCS\\A.TXT", "D:\\DOCS\\", "A.TXT", "TXT"},
        SplitCase{"Trimmed", "   D:\\DOCS\\A.TXT  ", "D:\\DOCS\\A.TXT", "D:\\DOCS\\", "A.TXT",
                  "TXT"},
        SplitCase{"LastBackslashOfMany", "D:\\A\\B\\C\\D.DOC", "D:\\A\\B\\C\\D.DOC",
                  "D:\\A\\B\\C\\", "D.DOC", "DOC"},
        SplitCase{"NotAnInstaller", "D:\\X\\SETUP.EXE.BAK", "D:\\X\\SETUP.EXE.BAK", "D:\\X\\",
                  "SETUP.EXE.BAK", "EXE.BAK"},
        SplitCase{"TwoDotsProgram", "D:\\X\\PROG.V2.EXE", "D:\\X\\PROG.V2.EXE", "D:\\X\\",
                  "PROG.V2.EXE", "V2.EXE"},
        SplitCase{"FirstDotOfName", "D:\\ARCH.TAR.GZ", "D:\\ARCH.TAR.GZ", "D:\\", "ARCH.TAR.GZ",
                  "TAR.GZ"},
        SplitCase{"NoDot", "D:\\X\\README", "D:\\X\\README", "D:\\X\\", "README", ""},
        SplitCase{"DotInFolderOnly", "D:\\V1.2\\README", "D:\\V1.2\\README", "D:\\V1.2\\", "README",
                  ""},
        SplitCase{"LeadingDot", "D:\\X\\.CONFIG", "D:\\X\\.CONFIG", "D:\\X\\", ".CONFIG", "CONFIG"},
        SplitCase{"TrailingDot", "D:\\X\\NAME.", "D:\\X\\NAME.", "D:\\X\\", "NAME.", ""},
        SplitCase{"NoBackslash", "A.TXT", "A.TXT", "", "A.TXT", "TXT"},
        SplitCase{"EndsInBackslash", "D:\\X\\", "D:\\X\\", "D:\\X\\", "", ""},
        // Windows takes "/" as a separator too: the name is what follows the last of either.
        SplitCase{"ForwardSlashLast", "D:\\a/../../DOCS/B.DOC", "D:\\a/../../DOCS/B.DOC",
                  "D:\\a/../../DOCS/", "B.DOC", "DOC"},
        SplitCase{"BackslashAfterSlash", "D:/X\\Y.TXT", "D:/X\\Y.TXT", "D:/X\\", "Y.TXT", "TXT"},
        SplitCase{"DotDotName", "D:\\X\\..", "D:\\X\\..", "D:\\X\\", "..", "."},
        // One pair of quotes around the whole trimmed argument is not part of the path; any
        // other quote is.
        SplitCase{"Quoted", "\"D:\\DOCS\\A.TXT\"", "D:\\DOCS\\A.TXT", "D:\\DOCS\\", "A.TXT", "TXT"},
        SplitCase{"QuotedAndTrimmed", "  \"D:\\DOCS\\A.TXT\"  ", "D:\\DOCS\\A.TXT", "D:\\DOCS\\",
                  "A.TXT", "TXT"},
        SplitCase{"OnlyOnePair", "\"\"D:\\A.TXT\"\"", "\"D:\\A.TXT\"", "\"D:\\", "A.TXT\"",
                  "TXT\""},
        SplitCase{"OpeningQuoteOnly", "\"D:\\DOCS\\A.TXT", "\"D:\\DOCS\\A.TXT", "\"D:\\DOCS\\",
                  "A.TXT", "TXT"},
        SplitCase{"ClosingQuoteOnly", "D:\\DOCS\\A.TXT\"", "D:\\DOCS\\A.TXT\"", "D:\\DOCS\\",
                  "A.TXT\"", "TXT\""},
        SplitCase{"QuotesInside", "D:\\\"DOCS\"\\A.TXT", "D:\\\"DOCS\"\\A.TXT", "D:\\\"DOCS\"\\",
                  "A.TXT", "TXT"},
        SplitCase{"LoneQuote", "\"", "\"", "", "\"", ""}),
    CaseName{});

// PROG.V2.EXE has the extension V2.EXE: a table entry, not the program template, decides.
TEST_F(LaunchFixture, TwoDotProgramIsLookedUpInTheTables) {
  machine.file("D:\\X\\PROG.V2.EXE").file("D:\\TOOLS\\V.EXE");
  machine.file("D:\\Kolvar.ext", "EXE D:\\TOOLS\\WRONG.EXE\r\nV2.EXE D:\\TOOLS\\V.EXE\r\n");
  EXPECT_EQ(RunMain("D:\\X\\PROG.V2.EXE"), "exit 0");
  EXPECT_EQ(Started(), Lines{"D:\\TOOLS\\V.EXE D:\\X\\PROG.V2.EXE @ C:\\"});
  EXPECT_TRUE(Shown().empty());
}

// --- the installer shortcut -----------------------------------------------------------------

struct InstallerCase {
  const char* name;
  const char* commandLine;
  const char* installer;  // the file on the machine
  const char* ownFolder;
  std::vector<const char*> currentBefore;  // set in this order; the last one's drive is current
  const char* started;                     // "command line @ current directory"
  char driveAfter;
};

class Installer : public LaunchTable<InstallerCase> {};

TEST_P(Installer, StartsFromItsOwnFolderAndEnds) {
  const InstallerCase& c = GetParam();
  machine.addDrive('E');
  machine.file(c.installer).folder("C:\\TEMP").folder("D:\\TOOLS");
  machine.setOwnFolder(c.ownFolder);
  for (const char* path : c.currentBefore) machine.setCurrent(path);
  const std::string cBefore = machine.driveDirectory('C');

  EXPECT_EQ(RunMain(c.commandLine), "exit 0");
  EXPECT_EQ(Started(), Lines{c.started}) << machine.dump();
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(machine.currentDrive(), c.driveAfter);
  EXPECT_EQ(machine.driveDirectory('C'), cBefore) << "another drive's directory must not move";
}

INSTANTIATE_TEST_SUITE_P(
    Main, Installer,
    ::testing::Values(
        InstallerCase{"SetupAnyCase",
                      "D:\\DISK1\\Setup.Exe",
                      "D:\\DISK1\\Setup.Exe",
                      "D:\\",
                      {"C:\\TEMP"},
                      "D:\\DISK1\\Setup.Exe @ D:\\DISK1",
                      'D'},
        // Quoted as menus and shortcuts quote paths: the same installer.
        InstallerCase{"Quoted",
                      "\"D:\\DISK1\\SETUP.EXE\"",
                      "D:\\DISK1\\SETUP.EXE",
                      "D:\\",
                      {"C:\\TEMP"},
                      "D:\\DISK1\\SETUP.EXE @ D:\\DISK1",
                      'D'},
        InstallerCase{"InstallUpperCase",
                      "D:\\DISK1\\INSTALL.EXE",
                      "D:\\DISK1\\INSTALL.EXE",
                      "D:\\",
                      {"C:\\TEMP"},
                      "D:\\DISK1\\INSTALL.EXE @ D:\\DISK1",
                      'D'},
        InstallerCase{"InstallLowerCase",
                      "d:\\disk1\\install.exe",
                      "D:\\DISK1\\INSTALL.EXE",
                      "D:\\",
                      {"C:\\"},
                      "d:\\disk1\\install.exe @ D:\\DISK1",
                      'D'},
        // CmdDir becomes "D:" alone: changing to it keeps drive D's own current directory.
        InstallerCase{"InDriveRoot",
                      "D:\\SETUP.EXE",
                      "D:\\SETUP.EXE",
                      "D:\\",
                      {"D:\\TOOLS", "C:\\TEMP"},
                      "D:\\SETUP.EXE @ D:\\TOOLS",
                      'D'},
        InstallerCase{"OnAnotherDrive",
                      "E:\\INST\\SETUP.EXE",
                      "E:\\INST\\SETUP.EXE",
                      "D:\\",
                      {"C:\\TEMP"},
                      "E:\\INST\\SETUP.EXE @ E:\\INST",
                      'E'},
        // No drive letter: the drive is the one the launcher lies on.
        InstallerCase{"NoDriveLetter",
                      "\\DISK1\\SETUP.EXE",
                      "E:\\DISK1\\SETUP.EXE",
                      "E:\\START",
                      {"C:\\TEMP"},
                      "\\DISK1\\SETUP.EXE @ E:\\DISK1",
                      'E'}),
    CaseName{});

struct InstallerFailureCase {
  const char* name;
  int injected;  // 0: the installer is simply missing
  const char* text;
};

class InstallerFailure : public LaunchTable<InstallerFailureCase> {};

TEST_P(InstallerFailure, ShowsRunFailureReportAndEnds) {
  const InstallerFailureCase& c = GetParam();
  machine.folder("D:\\DISK1");
  if (c.injected) {
    machine.file("D:\\DISK1\\SETUP.EXE");
    machine.fail("startProgram", c.injected);
  }
  EXPECT_EQ(RunMain("D:\\DISK1\\SETUP.EXE"), "exit 1");
  EXPECT_EQ(Shown(), Lines{std::string("Hiba | 48 | ") + c.text});
  EXPECT_TRUE(machine.started.empty());
  // The drive and directory change came before the start.
  EXPECT_EQ(machine.currentDrive(), 'D');
  EXPECT_EQ(machine.driveDirectory('D'), "D:\\DISK1");
}

INSTANTIATE_TEST_SUITE_P(
    Main, InstallerFailure,
    ::testing::Values(InstallerFailureCase{"Missing", 0, "A file vagy a program nem létezik!"},
                      InstallerFailureCase{"AccessDenied", 70, "A hozzáférés nem engedélyezett!"},
                      InstallerFailureCase{"NoTextOfItsOwn", 5, "Hiba a futtatáskor (5) !"}),
    CaseName{});

// A bare SETUP.EXE has no folder part: dropping the last character of an empty CmdDir is
// an invalid argument, which nothing in Main handles.
TEST_F(LaunchFixture, BareInstallerNameFailsWithInvalidArgument) {
  machine.file("D:\\SETUP.EXE");
  EXPECT_EQ(RunMain("SETUP.EXE"), "error 5");
  EXPECT_TRUE(machine.started.empty());
}

struct UnhandledCase {
  const char* name;
  const char* commandLine;
  int number;
};

class InstallerUnhandled : public LaunchTable<UnhandledCase> {};

// Failures before the start have no handling of their own: the standard report ends the run.
TEST_P(InstallerUnhandled, EndsThroughTheStandardReport) {
  const UnhandledCase& c = GetParam();
  machine.addDrive('E', sim::DriveState::NotReady);
  machine.file("D:\\SETUP.EXE");
  EXPECT_EQ(RunMainGuarded(c.commandLine), "exit 1");
  ASSERT_EQ(machine.messages.size(), 1u);
  const sim::ShownMessage& m = machine.messages[0];
  EXPECT_EQ(m.title, "Kolvar");
  EXPECT_EQ(m.style, 48);
  EXPECT_NE(m.text.find(std::to_string(c.number)), std::string::npos) << m.text;
  EXPECT_NE(m.text.find(StandardDescription(c.number)), std::string::npos) << m.text;
  EXPECT_TRUE(machine.started.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Main, InstallerUnhandled,
    ::testing::Values(UnhandledCase{"BareName", "SETUP.EXE", 5},
                      UnhandledCase{"MissingFolder", "D:\\NODIR\\SETUP.EXE", 76},
                      UnhandledCase{"DriveNotReady", "E:\\DISK1\\SETUP.EXE", 71},
                      UnhandledCase{"DriveMissing", "Q:\\DISK1\\SETUP.EXE", 68}),
    CaseName{});

struct NotInstallerCase {
  const char* name;
  const char* commandLine;
};

class NotInstaller : public LaunchTable<NotInstallerCase> {};

TEST_P(NotInstaller, IsNeitherStartedNorMovesTheCurrentDirectory) {
  const char* path = GetParam().commandLine;
  machine.file(path);
  std::string outcome = RunMain(path);
  ExpectHandOver(outcome);
  EXPECT_TRUE(machine.started.empty());
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(machine.currentDrive(), 'C');
  EXPECT_EQ(machine.driveDirectory('D'), "D:\\");
}

INSTANTIATE_TEST_SUITE_P(Main, NotInstaller,
                         ::testing::Values(NotInstallerCase{"BackupCopy", "D:\\X\\SETUP.EXE.BAK"},
                                           NotInstallerCase{"LongerName", "D:\\X\\MYSETUP.EXE"},
                                           NotInstallerCase{"ShorterExt", "D:\\X\\SETUP.EX"},
                                           NotInstallerCase{"NoExt", "D:\\X\\INSTALL"},
                                           NotInstallerCase{"InstallerFolder",
                                                            "D:\\SETUP.EXE\\A.TXT"}),
                         CaseName{});

// --- the launcher's own folder and the Windows directory -------------------------------------

struct FolderCase {
  const char* name;
  const char* ownFolder;
  const char* windowsDirectory;
  const char* appDir;
  const char* cdDrive;
  const char* winDir;
};

class OwnFolders : public LaunchTable<FolderCase> {};

TEST_P(OwnFolders, EndWithOneBackslash) {
  const FolderCase& c = GetParam();
  machine.addDrive('E');
  machine.setOwnFolder(c.ownFolder).setWindowsDirectory(c.windowsDirectory);
  std::string outcome = RunMain("D:\\DOCS\\A.TXT");
  ExpectHandOver(outcome);
  EXPECT_EQ(Launch().AppDir, c.appDir);
  EXPECT_EQ(Launch().CdDrive, c.cdDrive);
  EXPECT_EQ(Launch().WinDir, c.winDir);
}

INSTANTIATE_TEST_SUITE_P(
    Main, OwnFolders,
    ::testing::Values(
        FolderCase{"DiscRoot", "D:\\", "C:\\WINDOWS", "D:\\", "D:", "C:\\WINDOWS\\"},
        FolderCase{"RootOfE", "E:\\", "C:\\WINDOWS", "E:\\", "E:", "C:\\WINDOWS\\"},
        FolderCase{"FolderOnE", "E:\\START", "C:\\WINDOWS", "E:\\START\\", "E:", "C:\\WINDOWS\\"},
        FolderCase{"WindowsInRoot", "D:\\", "C:\\", "D:\\", "D:", "C:\\"},
        FolderCase{"LongWindowsDirectory", "D:\\",
                   "C:\\A-VERY-LONG-FOLDER-NAME-THAT-GOES-ON\\AND-ON-AND-ON-FOR-A-WHILE\\"
                   "FAR-BEYOND-WHAT-ANY-SENSIBLE-INSTALL-WOULD-USE\\BUT-WINDOWS-ALLOWS-IT\\"
                   "SO-THE-LAUNCHER-MUST-KEEP-IT-WHOLE-RATHER-THAN-CUT-IT-AT-TWO-HUNDRED-"
                   "FIFTY-FIVE-CHARACTERS\\WINDOWS",
                   "D:\\", "D:",
                   "C:\\A-VERY-LONG-FOLDER-NAME-THAT-GOES-ON\\AND-ON-AND-ON-FOR-A-WHILE\\"
                   "FAR-BEYOND-WHAT-ANY-SENSIBLE-INSTALL-WOULD-USE\\BUT-WINDOWS-ALLOWS-IT\\"
                   "SO-THE-LAUNCHER-MUST-KEEP-IT-WHOLE-RATHER-THAN-CUT-IT-AT-TWO-HUNDRED-"
                   "FIFTY-FIVE-CHARACTERS\\WINDOWS\\"}),
    CaseName{});

}  // namespace
}  // namespace kolvar::test
