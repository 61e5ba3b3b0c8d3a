// The command template: its split, the completion of the program part, and the decision
// between a direct start and the window.
#include <string>
#include <vector>

#include "launch/command/command_template.h"
#include "launch/text.h"
#include "tests/unit/launch_fixture.h"

namespace kolvar::test {
namespace {

using test::operator<<;  // names the table rows in test output

using Lines = std::vector<std::string>;

// --- split ------------------------------------------------------------------------------------

struct SplitTemplateCase {
  const char* name;
  const char* tmpl;
  const char* progPart;
  const char* flags;
};

class TemplateSplit : public ::testing::TestWithParam<SplitTemplateCase> {};

TEST_P(TemplateSplit, ProgramPartBeforeFirstBraceFlagsAfterIt) {
  const SplitTemplateCase& c = GetParam();
  CommandTemplate parts = SplitTemplate(c.tmpl);
  EXPECT_EQ(parts.ProgPart, c.progPart);
  EXPECT_EQ(parts.Flags, c.flags);
}

INSTANTIATE_TEST_SUITE_P(
    SplitTemplate, TemplateSplit,
    ::testing::Values(
        SplitTemplateCase{"FlagsOnly", "{PC}", "", "PC}"},
        SplitTemplateCase{"CopyOnly", "{C}", "", "C}"},
        SplitTemplateCase{"LowerCaseLetters", "{pc}", "", "pc}"},
        SplitTemplateCase{"NoBrace", "%windir%\\notepad.exe", "%windir%\\notepad.exe", ""},
        SplitTemplateCase{"NoBraceTrimmed", "   viewer.exe -p  ", "viewer.exe -p", ""},
        SplitTemplateCase{"BothParts", " %cd%:\\TOOLS\\UNZIP.EXE  {CT} ", "%cd%:\\TOOLS\\UNZIP.EXE",
                          "CT}"},
        SplitTemplateCase{"LoneClosingBrace", "viewer.exe {}", "viewer.exe", "}"},
        SplitTemplateCase{"NothingAfterBrace", "viewer.exe {", "viewer.exe", ""},
        SplitTemplateCase{"SpacesAfterBrace", "viewer.exe {    ", "viewer.exe", ""},
        SplitTemplateCase{"FlagsTrimmed", "a.exe {  E }  ", "a.exe", "E }"},
        SplitTemplateCase{"OnlyFirstBraceSplits", "a.exe {C} {T}", "a.exe", "C} {T}"},
        SplitTemplateCase{"ClosingBraceAloneIsProgram", "a.exe -x }", "a.exe -x }", ""},
        SplitTemplateCase{"LoneBrace", "{", "", ""}, SplitTemplateCase{"Empty", "", "", ""}),
    CaseName{});

// --- completion of the program part ---------------------------------------------------------

struct CompleteCase {
  const char* name;
  const char* progPart;
  const char* winDir;
  const char* cdDrive;
  const char* appDir;
  const char* expected;
};

class ProgPartCompletion : public ::testing::TestWithParam<CompleteCase> {};

TEST_P(ProgPartCompletion, ResolvesPlaceholdersAndBareNames) {
  const CompleteCase& c = GetParam();
  EXPECT_EQ(CompleteProgPart(c.progPart, c.winDir, c.cdDrive, c.appDir), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    CompleteProgPart, ProgPartCompletion,
    ::testing::Values(
        CompleteCase{"WinDir", "%windir%\\notepad.exe", "C:\\WINDOWS\\", "D:", "D:\\",
                     "C:\\WINDOWS\\notepad.exe"},
        CompleteCase{"WinDirAnyCase", "%WinDir%\\write.exe", "C:\\WINDOWS\\", "D:", "D:\\",
                     "C:\\WINDOWS\\write.exe"},
        CompleteCase{"WinDirUpperCase", "%WINDIR%\\A.EXE -x", "C:\\WIN\\", "D:", "D:\\",
                     "C:\\WIN\\A.EXE -x"},
        CompleteCase{"WinDirInRoot", "%windir%\\a.exe", "C:\\", "D:", "D:\\", "C:\\a.exe"},
        CompleteCase{"WinDirFirstOnly", "%windir%\\a.exe %windir%\\b.txt", "C:\\WINDOWS\\",
                     "D:", "D:\\", "C:\\WINDOWS\\a.exe %windir%\\b.txt"},
        CompleteCase{"WinDirInTheMiddle", "x.exe /f:%windir%\\b.ini", "C:\\W\\", "D:", "D:\\",
                     "x.exe /f:C:\\W\\b.ini"},
        CompleteCase{"CdDrive", "%cd%:\\TOOLS\\UNZIP.EXE", "C:\\WINDOWS\\", "E:", "E:\\",
                     "E:\\TOOLS\\UNZIP.EXE"},
        CompleteCase{"CdDriveAnyCase", "%CD%:\\T.EXE", "C:\\WINDOWS\\", "E:", "E:\\START\\",
                     "E:\\T.EXE"},
        CompleteCase{"CdDriveFirstOnly", "%cd%:\\a.exe %cd%:\\b", "C:\\WINDOWS\\", "E:", "E:\\",
                     "E:\\a.exe %cd%:\\b"},
        CompleteCase{"BothPlaceholders", "%cd%:\\v.exe %WINDIR%\\v.ini", "C:\\WINDOWS\\",
                     "E:", "E:\\", "E:\\v.exe C:\\WINDOWS\\v.ini"},
        CompleteCase{"WinDirNeedsItsBackslash", "%windir%notepad.exe", "C:\\WINDOWS\\",
                     "D:", "E:\\START\\", "E:\\START\\%windir%notepad.exe"},
        CompleteCase{"CdNeedsItsColon", "%cd%\\x.exe", "C:\\WINDOWS\\", "D:", "D:\\",
                     "%cd%\\x.exe"},
        CompleteCase{"BareName", "viewer.exe", "C:\\WINDOWS\\", "E:", "E:\\START\\",
                     "E:\\START\\viewer.exe"},
        CompleteCase{"BareNameWithArguments", "viewer.exe /p", "C:\\WINDOWS\\", "E:", "E:\\START\\",
                     "E:\\START\\viewer.exe /p"},
        // Any backslash, even in an argument, means the name is not bare.
        CompleteCase{"BackslashInArgument", "viewer.exe D:\\x", "C:\\WINDOWS\\",
                     "E:", "E:\\START\\", "viewer.exe D:\\x"},
        // The own-folder rule looks at the completed text.
        CompleteCase{"DriveWithoutBackslashIsBare", "%cd%:viewer.exe", "C:\\WINDOWS\\",
                     "E:", "E:\\START\\", "E:\\START\\E:viewer.exe"},
        CompleteCase{"Empty", "", "C:\\WINDOWS\\", "D:", "D:\\", ""},
        // A folder put in front of a name that holds a space goes in quotes with the rest of
        // the word, or Windows would look for D:\MY.exe first.
        CompleteCase{"BareNameInFolderWithSpace", "viewer.exe", "C:\\WINDOWS\\",
                     "D:", "D:\\MY DISC\\", "\"D:\\MY DISC\\viewer.exe\""},
        CompleteCase{"BareNameWithArgumentsInFolderWithSpace", "viewer.exe /p  -q", "C:\\WINDOWS\\",
                     "D:", "D:\\MY DISC\\", "\"D:\\MY DISC\\viewer.exe\" /p  -q"},
        CompleteCase{"WinDirWithSpace", "%windir%\\notepad.exe /a", "C:\\MY WIN\\", "D:", "D:\\",
                     "\"C:\\MY WIN\\notepad.exe\" /a"},
        CompleteCase{"WinDirWithSpaceInArgument", "x.exe /f:%windir%\\b.ini -z", "C:\\MY WIN\\",
                     "D:", "D:\\", "x.exe /f:\"C:\\MY WIN\\b.ini\" -z"},
        // Author's quotes: a quoted name after the folder takes the folder inside its quotes;
        // a placeholder inside quotes is already one word.
        CompleteCase{"QuotedBareNameInFolderWithSpace", "\"my viewer.exe\" /p", "C:\\WINDOWS\\",
                     "D:", "D:\\MY DISC\\", "\"D:\\MY DISC\\my viewer.exe\" /p"},
        CompleteCase{"WinDirInsideAuthorsQuotes", "\"%windir%\\my app.exe\" /x", "C:\\MY WIN\\",
                     "D:", "D:\\", "\"C:\\MY WIN\\my app.exe\" /x"},
        // Without a space in the folder the author's text stays exactly as written.
        CompleteCase{"QuotedBareNameInFolderWithoutSpace", "\"viewer.exe\" /p", "C:\\WINDOWS\\",
                     "D:", "E:\\START\\", "E:\\START\\\"viewer.exe\" /p"},
        // The own drive is two characters ("D:"): never a space to guard.
        CompleteCase{"CdDriveWithSpaceInOwnFolder", "%cd%:\\MY TOOLS\\U.EXE", "C:\\WINDOWS\\",
                     "D:", "D:\\MY DISC\\", "D:\\MY TOOLS\\U.EXE"},
        // cmd.exe reads a batch file's name: a folder it would split goes in quotes.
        CompleteCase{"BatchInFolderWithAmpersand", "view.bat /p", "C:\\WINDOWS\\",
                     "D:", "D:\\R&D\\", "\"D:\\R&D\\view.bat\" /p"},
        CompleteCase{"ProgramInFolderWithAmpersand", "view.exe /p", "C:\\WINDOWS\\",
                     "D:", "D:\\R&D\\", "D:\\R&D\\view.exe /p"},
        CompleteCase{"WinDirBatchInFolderWithParenthesis", "%windir%\\v.cmd", "C:\\WIN(1)\\",
                     "D:", "D:\\", "\"C:\\WIN(1)\\v.cmd\""},
        // cmd.exe named directly reads its own line as it reads a batch file's.
        CompleteCase{"WinDirCmdInFolderWithAmpersand", "%windir%\\system32\\cmd.exe /c x.bat",
                     "C:\\R&D\\", "D:", "D:\\", "\"C:\\R&D\\system32\\cmd.exe\" /c x.bat"}),
    CaseName{});

struct FlagCase {
  const char* name;
  const char* flags;
  const char* present;  // of C, T, E, P in this order, the letters recognised
};

class FlagLetters : public ::testing::TestWithParam<FlagCase> {};

TEST_P(FlagLetters, RecognisesUpperCaseLettersAnywhere) {
  std::string present;
  for (char letter : {'C', 'T', 'E', 'P'})
    if (HasFlag(GetParam().flags, letter)) present += letter;
  EXPECT_EQ(present, GetParam().present);
}

INSTANTIATE_TEST_SUITE_P(
    HasFlag, FlagLetters,
    ::testing::Values(FlagCase{"StartAndCopy", "PC}", "CP"}, FlagCase{"Extract", "CT}", "CT"},
                      FlagCase{"Execute", "E}", "E"}, FlagCase{"All", "}TPEC", "CTEP"},
                      FlagCase{"LowerCaseIgnored", "pcte}", ""}, FlagCase{"LoneBrace", "}", ""},
                      FlagCase{"Scattered", "x C-y P", "CP"}),
    CaseName{});

// --- the decision through Main ----------------------------------------------------------------

struct DirectCase {
  const char* name;
  const char* ownFolder;
  const char* table;    // the line for TXT, in the table beside the launcher
  const char* program;  // the file that exists as the program
  const char* started;  // "command line @ current directory"
};

class DirectStart : public LaunchTable<DirectCase> {};

// No flags part: the program starts on the file at once, the current drive and directory
// untouched, and the launcher ends.
TEST_P(DirectStart, StartsAtOnceAndEnds) {
  const DirectCase& c = GetParam();
  machine.addDrive('E');
  machine.setOwnFolder(c.ownFolder);
  machine.file(WithBackslash(c.ownFolder) + "Kolvar.ext", std::string("TXT ") + c.table + "\r\n");
  machine.file(c.program)
      .file("D:\\DOCS\\A.TXT")
      .file("D:\\MY.exe", "decoy")
      .folder("C:\\TEMP")
      .folder("D:\\TOOLS");
  machine.setCurrent("D:\\TOOLS").setCurrent("C:\\TEMP");

  EXPECT_EQ(RunMain("D:\\DOCS\\A.TXT"), "exit 0");
  EXPECT_EQ(Started(), Lines{c.started}) << machine.dump();
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(machine.currentDrive(), 'C');
  EXPECT_EQ(machine.driveDirectory('C'), "C:\\TEMP");
  EXPECT_EQ(machine.driveDirectory('D'), "D:\\TOOLS") << "not the file's folder";
}

INSTANTIATE_TEST_SUITE_P(
    Main, DirectStart,
    ::testing::Values(
        DirectCase{"WindowsProgram", "D:\\", "%windir%\\notepad.exe", "C:\\WINDOWS\\notepad.exe",
                   "C:\\WINDOWS\\notepad.exe D:\\DOCS\\A.TXT @ C:\\TEMP"},
        DirectCase{"BareNameBesideLauncher", "E:\\START", "viewer.exe", "E:\\START\\viewer.exe",
                   "E:\\START\\viewer.exe D:\\DOCS\\A.TXT @ C:\\TEMP"},
        DirectCase{"LauncherDrive", "E:\\", "%cd%:\\TOOLS\\VIEW.EXE -r", "E:\\TOOLS\\VIEW.EXE",
                   "E:\\TOOLS\\VIEW.EXE -r D:\\DOCS\\A.TXT @ C:\\TEMP"},
        // A decoy D:\MY.exe lies beside the folder: the quoted name is the one that runs.
        DirectCase{"BareNameInFolderWithSpace", "D:\\MY DISC", "viewer.exe",
                   "D:\\MY DISC\\viewer.exe",
                   "\"D:\\MY DISC\\viewer.exe\" D:\\DOCS\\A.TXT @ C:\\TEMP"},
        DirectCase{"NothingAfterBrace", "D:\\", "D:\\V.EXE {", "D:\\V.EXE",
                   "D:\\V.EXE D:\\DOCS\\A.TXT @ C:\\TEMP"},
        // An empty program part starts the file itself.
        DirectCase{"NoProgramPart", "D:\\", "{  ", "D:\\DOCS\\A.TXT",
                   "D:\\DOCS\\A.TXT @ C:\\TEMP"}),
    CaseName{});

struct BatchDiscFileCase {
  const char* name;
  const char* table;  // the line for TXT and BAT
  std::string file;
  const char* outcome;
  std::string result;  // the start, or the report
};

class DirectStartOfABatchFile : public LaunchTable<BatchDiscFileCase> {};

constexpr const char* kView = "TXT VIEW.BAT\r\n";
constexpr const char* kCmdView = "TXT %windir%\\system32\\cmd.exe /c D:\\VIEW.BAT\r\n";
constexpr const char* kProgramView = "TXT D:\\VIEW.EXE\r\n";
constexpr const char* kRefused = "Hiba | 48 | Hibás file- vagy programnév!";

// A disc file D:\F...\A.TXT whose direct start "D:\VIEW.BAT <file>" reaches cmd.exe as a line
// of `length` characters: C:\WINDOWS\system32\cmd.exe /s/c "D:\VIEW.BAT <file>".
std::string FileForCmdLineOf(std::size_t length) {
  const std::size_t fileLength = length -
                                 std::string("C:\\WINDOWS\\system32\\cmd.exe /s/c \"").size() -
                                 std::string("D:\\VIEW.BAT \"").size();
  std::string file = "D:\\";
  while (file.size() + 201 + 1 + 6 <= fileLength) file += std::string(200, 'F') + "\\";
  return file + std::string(fileLength - file.size() - 6, 'G') + "\\A.TXT";
}

// cmd.exe runs a batch file (or is named itself): the disc file's path goes in quotes where
// cmd.exe would read it, and a path it would expand, or a line it would not run as written, is
// not handed over. Any program is refused a path the code page would turn into another split.
TEST_P(DirectStartOfABatchFile, GivesTheDiscFileWholeOrRefuses) {
  const BatchDiscFileCase& c = GetParam();
  machine.file("D:\\Kolvar.ext", c.table).file("D:\\VIEW.BAT").file(c.file);
  machine.file("D:\\VIEW.EXE").file("C:\\WINDOWS\\system32\\cmd.exe");
  machine.setCurrent("D:\\");
  EXPECT_EQ(RunMain(c.file), c.outcome);
  if (std::string(c.outcome) == "exit 0") {
    EXPECT_EQ(Started(), Lines{c.result});
    EXPECT_TRUE(Shown().empty());
  } else {
    EXPECT_EQ(Shown(), Lines{c.result});
    EXPECT_TRUE(machine.started.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Main, DirectStartOfABatchFile,
    ::testing::Values(
        BatchDiscFileCase{"Plain", kView, "D:\\DOCS\\A.TXT", "exit 0",
                          "D:\\VIEW.BAT D:\\DOCS\\A.TXT @ D:\\"},
        BatchDiscFileCase{"Ampersand", kView, "D:\\R&D\\A.TXT", "exit 0",
                          "D:\\VIEW.BAT \"D:\\R&D\\A.TXT\" @ D:\\"},
        BatchDiscFileCase{"Percent", kView, "D:\\100%PATH%\\A.TXT", "exit 1",
                          "Hiba | 48 | Hibás file- vagy programnév!"},
        BatchDiscFileCase{"Exclamation", kView, "D:\\WOW!\\A.TXT", "exit 1",
                          "Hiba | 48 | Hibás file- vagy programnév!"},
        // Without a program part the disc file is the program, a batch file here.
        BatchDiscFileCase{"DiscFileIsTheBatchFile", "BAT {\r\n", "D:\\R&D\\RUN.BAT", "exit 0",
                          "\"D:\\R&D\\RUN.BAT\" @ D:\\"},
        BatchDiscFileCase{
            "CmdNamedDirectly", kCmdView, "D:\\R&D\\A.TXT", "exit 0",
            "C:\\WINDOWS\\system32\\cmd.exe /c D:\\VIEW.BAT \"D:\\R&D\\A.TXT\" @ D:\\"},
        BatchDiscFileCase{"CmdInCapitalsWithoutExtension",
                          "TXT C:\\WINDOWS\\SYSTEM32\\CMD /C D:\\VIEW.BAT\r\n", "D:\\R&D\\A.TXT",
                          "exit 0",
                          "C:\\WINDOWS\\SYSTEM32\\CMD /C D:\\VIEW.BAT "
                          "\"D:\\R&D\\A.TXT\" @ D:\\"},
        // cmd.exe would take away the quotes right after /k: one more pair.
        BatchDiscFileCase{"CmdRunsTheDiscFileItself", "BAT %windir%\\system32\\cmd.exe /k\r\n",
                          "D:\\R&D\\RUN.BAT", "exit 0",
                          "C:\\WINDOWS\\system32\\cmd.exe /k \"\"D:\\R&D\\RUN.BAT\"\" @ D:\\"},
        BatchDiscFileCase{"CmdNamedDirectlyPercent", kCmdView, "D:\\100%PATH%\\A.TXT", "exit 1",
                          kRefused},
        // Delayed expansion would take the "^" away: a "!" anywhere is refused.
        BatchDiscFileCase{"ExclamationInTheTemplate", "TXT VIEW.BAT /t:Hi!\r\n", "D:\\A^B\\A.TXT",
                          "exit 1", kRefused},
        BatchDiscFileCase{"ExclamationForAProgramStarts", "TXT D:\\VIEW.EXE /t:Hi!\r\n",
                          "D:\\A^B\\A.TXT", "exit 0", "D:\\VIEW.EXE /t:Hi! D:\\A^B\\A.TXT @ D:\\"},
        // cmd.exe takes 8,191 characters, its own path and switches included.
        BatchDiscFileCase{"LongestLineCmdTakes", kView, FileForCmdLineOf(8191), "exit 0",
                          "D:\\VIEW.BAT " + FileForCmdLineOf(8191) + " @ D:\\"},
        BatchDiscFileCase{"LineLongerThanCmdTakes", kView, FileForCmdLineOf(8192), "exit 1",
                          kRefused},
        // The code page's best fit would make these a quote, a backslash, a space.
        BatchDiscFileCase{"FullWidthQuote", kProgramView,
                          "D:\\A\xEF\xBC\x82"
                          "B\\A.TXT",
                          "exit 1", kRefused},
        BatchDiscFileCase{"FullWidthBackslash", kProgramView,
                          "D:\\DOCS\\A\xEF\xBC\xBC"
                          "B.TXT",
                          "exit 1", kRefused},
        BatchDiscFileCase{"IdeographicSpace", kProgramView,
                          "D:\\A\xE3\x80\x80"
                          "B\\A.TXT",
                          "exit 1", kRefused},
        BatchDiscFileCase{"HungarianLettersStart", kProgramView, "D:\\\xC5\x90SZI\\A.TXT", "exit 0",
                          "D:\\VIEW.EXE D:\\\xC5\x90SZI\\A.TXT @ D:\\"}),
    CaseName{});

struct RunFailureCase {
  const char* name;
  int injected;  // 0: the program is simply missing
  const char* text;
};

class DirectStartFailure : public LaunchTable<RunFailureCase> {};

TEST_P(DirectStartFailure, ShowsRunFailureReportAndEnds) {
  const RunFailureCase& c = GetParam();
  machine.file("D:\\Kolvar.ext", "TXT %windir%\\notepad.exe\r\n").file("D:\\DOCS\\A.TXT");
  if (c.injected) {
    machine.file("C:\\WINDOWS\\notepad.exe");
    machine.fail("startProgram", c.injected);
  }
  EXPECT_EQ(RunMain("D:\\DOCS\\A.TXT"), "exit 1");
  EXPECT_EQ(Shown(), Lines{std::string("Hiba | 48 | ") + c.text});
  EXPECT_TRUE(machine.started.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Main, DirectStartFailure,
    ::testing::Values(RunFailureCase{"Missing", 0, "A file vagy a program nem létezik!"},
                      RunFailureCase{"NotReady", 71, "A lemezegység nincs készen!"},
                      RunFailureCase{"NoTextOfItsOwn", 5, "Hiba a futtatáskor (5) !"}),
    CaseName{});

struct HandOverCase {
  const char* name;
  const char* file;
  const char* table;  // the disc's table; "" for none
};

class WindowHandOver : public LaunchTable<HandOverCase> {};

// A flags part, whatever its letters, goes to the window: nothing is started from here.
TEST_P(WindowHandOver, StartsNothingAndShowsNoMessage) {
  const HandOverCase& c = GetParam();
  machine.file(c.file).file("C:\\WINDOWS\\write.exe").file("D:\\viewer.exe");
  if (*c.table) machine.file("D:\\Kolvar.ext", c.table);
  std::string outcome = RunMain(c.file);
  ExpectHandOver(outcome);
  EXPECT_TRUE(machine.started.empty());
  EXPECT_TRUE(Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Main, WindowHandOver,
    ::testing::Values(
        HandOverCase{"Program", "D:\\GAME\\PLAY.EXE", ""},
        HandOverCase{"NoEntry", "D:\\DOCS\\A.TXT", ""},
        HandOverCase{"FixedCommand", "D:\\DOCS\\A.WRI", "WRI %WinDir%\\write.exe {E}\r\n"},
        HandOverCase{"LowerCaseLetters", "D:\\DOCS\\A.TXT", "TXT {pc}\r\n"},
        HandOverCase{"LoneClosingBrace", "D:\\DOCS\\A.TXT", "TXT viewer.exe {}\r\n"},
        HandOverCase{"Extract", "D:\\DEMO\\GAME.ZIP", "ZIP %cd%:\\TOOLS\\UNZIP.EXE {CT}\r\n"}),
    CaseName{});

}  // namespace
}  // namespace kolvar::test
