// The start action: the command of the start group, with "[path]" put in, from the disc
// file's folder.
#include "tests/unit/window_fixture.h"

namespace kolvar::test {
namespace {

const std::string kRecord = "C:\\WINDOWS\\Kolvar.log";

struct StartCase {
  std::string name;
  std::string file;
  std::string tmpl;
  std::string folder;   // put into txtCopy; "" leaves the offered folder
  std::string command;  // put into txtStart; "" leaves the shown command
  std::string typed;    // typed at the caret (the end of the command)
  bool enter;           // Enter in txtStart instead of a click on btnStart
  std::string started;  // "command line @ current directory"
  std::string made;     // a folder that exists afterwards ("" none)
  std::string notMade;  // a folder that still does not exist ("" none)
};

class StartAction : public WindowFixture, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartAction, StartsTheCommandFromTheDiscFilesFolder) {
  const StartCase& c = GetParam();
  machine.file("D:\\UNZIP.EXE", "MZ").file("D:\\TOOLS\\X.EXE", "MZ").file("D:\\UNPACK.BAT");
  machine.file("D:\\R&D\\A.ZIP", "PK").file("C:\\WINDOWS\\system32\\cmd.exe", "MZ");
  machine.file(kRecord, "D:\\\r\n");
  ASSERT_EQ(Open(c.file, c.tmpl), "returned") << machine.dump();
  if (!c.folder.empty()) text(f().txtCopy).setText(c.folder);
  if (!c.command.empty()) text(f().txtStart).setText(c.command);
  if (!c.typed.empty()) {
    text(f().txtStart).caret = f().txtStart->text().size();
    ASSERT_TRUE(text(f().txtStart).type(c.typed));
  }

  const std::string outcome = Act([&] {
    if (c.enter) {
      ASSERT_TRUE(f().txtStart->enabled());
      text(f().txtStart).press(13);
    } else {
      ASSERT_TRUE(button(f().btnStart).click());
    }
  });

  EXPECT_EQ(outcome, "exit 0");
  EXPECT_EQ(Started(), std::vector<std::string>{c.started});
  EXPECT_EQ(machine.currentDrive(), 'D');
  EXPECT_TRUE(machine.messages.empty()) << Shown()[0];
  if (!c.made.empty()) {
    EXPECT_TRUE(machine.isFolder(c.made)) << machine.dump();
  }
  if (!c.notMade.empty()) {
    EXPECT_FALSE(machine.exists(c.notMade)) << machine.dump();
  }
  // The start action never writes the destination record.
  EXPECT_EQ(machine.content(kRecord), "D:\\\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Commands, StartAction,
    ::testing::Values(
        StartCase{"EditedParameters", "D:\\TOOLS\\X.EXE", "{PC}", "C:\\NEVER", "", " /S", false,
                  "D:\\TOOLS\\X.EXE /S @ D:\\TOOLS", "", "C:\\NEVER"},
        StartCase{"EditedParametersByEnter", "D:\\TOOLS\\X.EXE", "{PC}", "", "", " /S", true,
                  "D:\\TOOLS\\X.EXE /S @ D:\\TOOLS", "", ""},
        StartCase{"UnpackIntoTheOfferedFolder", "D:\\ARC\\A.ZIP", "%cd%:\\UNZIP.EXE {T}",
                  "C:\\VELK_CD", "", "", false,
                  "D:\\UNZIP.EXE D:\\ARC\\A.ZIP  C:\\VELK_CD  @ D:\\ARC", "C:\\VELK_CD", ""},
        StartCase{"UnpackCreatesTheFolder", "D:\\ARC\\A.ZIP", "%cd%:\\UNZIP.EXE {T}",
                  "  C:\\OUT\\NEW  ", "", "", false,
                  "D:\\UNZIP.EXE D:\\ARC\\A.ZIP  C:\\OUT\\NEW  @ D:\\ARC", "C:\\OUT\\NEW", ""},
        StartCase{"PlaceholderInCapitals", "D:\\ARC\\A.ZIP", "%cd%:\\UNZIP.EXE {PC}", "C:\\OUT", "",
                  " [PATH]", true, "D:\\UNZIP.EXE D:\\ARC\\A.ZIP  C:\\OUT  @ D:\\ARC", "C:\\OUT",
                  ""},
        StartCase{"OnlyTheFirstPlaceholder", "D:\\ARC\\A.ZIP", "%cd%:\\UNZIP.EXE {PC}", "C:\\OUT",
                  "D:\\UNZIP.EXE -d [Path] -x [path]", "", false,
                  "D:\\UNZIP.EXE -d  C:\\OUT  -x [path] @ D:\\ARC", "C:\\OUT", ""},
        StartCase{"FolderWithASpaceStaysOneArgument", "D:\\ARC\\A.ZIP", "%cd%:\\UNZIP.EXE {T}",
                  "C:\\My Games", "", "", false,
                  "D:\\UNZIP.EXE D:\\ARC\\A.ZIP  \"C:\\My Games\"  @ D:\\ARC", "C:\\My Games", ""},
        // A backslash before the closing quote would escape it: doubled.
        StartCase{"FolderWithASpaceAndATrailingBackslash", "D:\\ARC\\A.ZIP",
                  "%cd%:\\UNZIP.EXE {PT}", "C:\\My Games\\", "", " -o", false,
                  "D:\\UNZIP.EXE D:\\ARC\\A.ZIP  \"C:\\My Games\\\\\"   -o @ D:\\ARC",
                  "C:\\My Games", ""},
        // Any program but a batch file takes these characters as they are.
        StartCase{"ProgramTakesAmpersandAndPercentAsTheyAre", "D:\\ARC\\A.ZIP",
                  "%cd%:\\UNZIP.EXE {T}", "C:\\R&D%X%", "", "", false,
                  "D:\\UNZIP.EXE D:\\ARC\\A.ZIP  C:\\R&D%X%  @ D:\\ARC", "C:\\R&D%X%", ""},
        // cmd.exe would end the command at "&": quoted for a batch file, the disc file too.
        StartCase{"BatchFileGetsAmpersandQuoted", "D:\\R&D\\A.ZIP", "%cd%:\\UNPACK.BAT {T}",
                  "C:\\Games&notepad", "", "", false,
                  "D:\\UNPACK.BAT \"D:\\R&D\\A.ZIP\"  \"C:\\Games&notepad\"  @ D:\\R&D",
                  "C:\\Games&notepad", ""},
        // cmd.exe named directly reads the line as it reads a batch file's.
        StartCase{
            "CmdExeGetsAmpersandQuoted", "D:\\R&D\\A.ZIP",
            "%windir%\\system32\\cmd.exe /c D:\\UNPACK.BAT {T}", "C:\\R&D", "", "", false,
            "C:\\WINDOWS\\system32\\cmd.exe /c D:\\UNPACK.BAT \"D:\\R&D\\A.ZIP\"  \"C:\\R&D\"  "
            "@ D:\\R&D",
            "C:\\R&D", ""},
        // cmd.exe would take away the author's first quote and the folder's last one.
        StartCase{"CmdExeWithAQuotedBatchFile", "D:\\ARC\\A.ZIP",
                  "%windir%\\system32\\cmd.exe /c \"D:\\UNPACK.BAT\" {T}", "C:\\My Games", "", "",
                  false,
                  "C:\\WINDOWS\\system32\\cmd.exe /c \"\"D:\\UNPACK.BAT\" D:\\ARC\\A.ZIP  \"C:\\My "
                  "Games\" \" @ D:\\ARC",
                  "C:\\My Games", ""},
        StartCase{"NoPlaceholderNoFolder", "D:\\ARC\\A.ZIP", "%cd%:\\UNZIP.EXE {PC}", "C:\\NEVER",
                  "D:\\UNZIP.EXE -d path", "", false, "D:\\UNZIP.EXE -d path @ D:\\ARC", "",
                  "C:\\NEVER"}),
    CaseName());

struct FolderFailureCase {
  std::string name;
  std::string tmpl;
  std::string folder;
  std::string report;
};

class StartFolderFailure : public WindowFixture,
                           public ::testing::WithParamInterface<FolderFailureCase> {};

TEST_P(StartFolderFailure, ReportsAndGivesTheControlsBack) {
  const FolderFailureCase& c = GetParam();
  machine.file("D:\\UNZIP.EXE", "MZ").file("D:\\UNPACK.BAT").file("D:\\UNPACK.CMD");
  machine.file("C:\\WINDOWS\\system32\\cmd.exe", "MZ");
  machine.addDrive('G');
  ASSERT_EQ(Open("D:\\ARC\\A.ZIP", c.tmpl), "returned");
  const std::string before = Enabled();
  const std::string dump = machine.dump();
  text(f().txtCopy).setText(c.folder);
  machine.fail("makeFolder", 5, "DENIED");

  if (f().txtStart->enabled()) {
    int key = 13;
    EXPECT_EQ(Act([&] { key = text(f().txtStart).press(13); }), "returned");
    EXPECT_EQ(key, 0);  // Enter is swallowed
  } else {
    EXPECT_EQ(Act([&] { button(f().btnStart).click(); }), "returned");
  }

  EXPECT_EQ(Shown(), std::vector<std::string>{"Hiba! | 48 | " + c.report});
  EXPECT_TRUE(machine.started.empty());
  EXPECT_EQ(Enabled(), before);
  EXPECT_TRUE(window().shown);
  EXPECT_FALSE(f().btnStop->visible());
  EXPECT_FALSE(f().picBar->visible());
  EXPECT_EQ(f().txtCopy->text(), c.folder);
  EXPECT_EQ(machine.dump(), dump);  // nothing made, drives and directories as before
  // The window waits again: the next try with a usable folder starts the command.
  text(f().txtCopy).setText("C:\\VELK_CD");
  EXPECT_EQ(Act([&] { button(f().btnStart).click(); }), "exit 0");
  EXPECT_EQ(machine.started.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, StartFolderFailure,
    ::testing::Values(FolderFailureCase{"MissingDrive", "%cd%:\\UNZIP.EXE {T}", "Q:\\X",
                                        "A lemezegység nem elérhető!"},
                      FolderFailureCase{"MissingDriveByEnter", "%cd%:\\UNZIP.EXE {PT}", "Q:\\X",
                                        "A lemezegység nem elérhető!"},
                      FolderFailureCase{"CopyWindow", "%cd%:\\UNZIP.EXE {CT}", "Q:\\X",
                                        "A lemezegység nem elérhető!"},
                      FolderFailureCase{"RelativeFolder", "%cd%:\\UNZIP.EXE {T}", "games\\x",
                                        "Nem létező vagy hibás útvonal!"},
                      FolderFailureCase{"NoTextOfItsOwn", "%cd%:\\UNZIP.EXE {T}", "C:\\DENIED",
                                        "Nem tudom létrehozni a könyvtárat!"},
                      // Windows refuses these characters in a name: nothing is made.
                      FolderFailureCase{"RefusedCharacter", "%cd%:\\UNZIP.EXE {T}", "C:\\A?B",
                                        "Hibás file- vagy programnév!"},
                      FolderFailureCase{"RefusedCharacterDeeper", "%cd%:\\UNZIP.EXE {CT}",
                                        "C:\\NEW\\A|B", "Hibás file- vagy programnév!"},
                      // cmd.exe expands these even inside quotes.
                      FolderFailureCase{"PercentForABatchFile", "%cd%:\\UNPACK.BAT {T}",
                                        "C:\\100%PATH%", "Hibás file- vagy programnév!"},
                      FolderFailureCase{"ExclamationForABatchFile", "%cd%:\\UNPACK.CMD {PT}",
                                        "C:\\Wow!", "Hibás file- vagy programnév!"},
                      FolderFailureCase{"NetworkPath", "%cd%:\\UNZIP.EXE {T}", "\\\\srv\\x",
                                        "A lemezegység nem elérhető!"},
                      FolderFailureCase{"PercentForCmdExe", "%windir%\\system32\\CMD /c x {T}",
                                        "C:\\100%PATH%", "Hibás file- vagy programnév!"},
                      // The code page's best fit: a quote, a backslash, a space for any program
                      // that reads its command line in it.
                      FolderFailureCase{"FullWidthQuote", "%cd%:\\UNZIP.EXE {T}",
                                        "C:\\A\xEF\xBC\x82 -x", "Hibás file- vagy programnév!"},
                      FolderFailureCase{"FullWidthBackslash", "%cd%:\\UNZIP.EXE {T}",
                                        "C:\\A\xEF\xBC\xBC"
                                        "B",
                                        "Hibás file- vagy programnév!"},
                      FolderFailureCase{"IdeographicSpace", "%cd%:\\UNZIP.EXE {PT}",
                                        "C:\\A\xE3\x80\x80"
                                        "B",
                                        "Hibás file- vagy programnév!"}),
    CaseName());

struct RunFailureCase {
  std::string name;
  std::string file;  // the command line
  std::string tmpl;
  void (*prepare)(sim::SimMachine&);  // after the window is open
  std::string report;                 // "title | style | text"
};

class StartRunFailure : public WindowFixture,
                        public ::testing::WithParamInterface<RunFailureCase> {};

TEST_P(StartRunFailure, ReportsAndEnds) {
  const RunFailureCase& c = GetParam();
  machine.file("D:\\UNZIP.EXE", "MZ").file("D:\\A.ZIP", "PK").setCurrent("D:\\");
  ASSERT_EQ(Open(c.file, c.tmpl), "returned") << machine.dump();
  if (c.prepare) c.prepare(machine);

  EXPECT_EQ(Act([&] { button(f().btnStart).click(); }), "exit 1");
  EXPECT_EQ(Shown(), std::vector<std::string>{c.report});
  EXPECT_TRUE(machine.started.empty());
  EXPECT_FALSE(machine.exists("C:\\WINDOWS\\Kolvar.log"));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, StartRunFailure,
    ::testing::Values(
        RunFailureCase{"DiscFileGone", "D:\\ARC\\A.ZIP", "%cd%:\\UNZIP.EXE {T}",
                       [](sim::SimMachine& m) { m.deleteFile("D:\\ARC\\A.ZIP"); },
                       "Hiba! | 48 | Nem találom a file-t a CD-n!"},
        RunFailureCase{"ProgramMissing", "D:\\ARC\\A.ZIP", "%cd%:\\NOPE.EXE {T}", nullptr,
                       "Hiba | 48 | A file vagy a program nem létezik!"},
        RunFailureCase{"NoFolderInTheCommandLine", "A.ZIP", "%cd%:\\UNZIP.EXE {PC}", nullptr,
                       "Hiba | 48 | Hiba a futtatáskor (5) !"},
        RunFailureCase{"DiscNotReady", "D:\\ARC\\A.ZIP", "%cd%:\\UNZIP.EXE {PC}",
                       [](sim::SimMachine& m) { m.fail("changeDrive", 71, "D:"); },
                       "Hiba | 48 | A lemezegység nincs készen!"},
        // A disc file cmd.exe would expand: nothing is made or started.
        RunFailureCase{"DiscFileWithPercentForABatchFile", "D:\\100%\\A.ZIP",
                       "%cd%:\\UNPACK.BAT {T}",
                       [](sim::SimMachine& m) { m.file("D:\\UNPACK.BAT").file("D:\\100%\\A.ZIP"); },
                       "Hiba | 48 | Hibás file- vagy programnév!"},
        // Windows takes no current directory that long: refused, never entered.
        RunFailureCase{"DiscFolderTooDeepToBeCurrent",
                       "D:\\" + std::string(150, 'F') + "\\" + std::string(150, 'G') + "\\A.ZIP",
                       "%cd%:\\UNZIP.EXE {PC}", nullptr,
                       "Hiba | 48 | Hibás file- vagy programnév!"},
        RunFailureCase{"NoTextOfItsOwn", "D:\\ARC\\A.ZIP", "%cd%:\\UNZIP.EXE {PC}",
                       [](sim::SimMachine& m) { m.fail("startProgram", 62); },
                       "Hiba | 48 | Hiba a futtatáskor (62) !"},
        // Delayed expansion would take the "^" away: a "!" anywhere is refused.
        RunFailureCase{"ExclamationInABatchCommand", "D:\\A^B\\A.ZIP",
                       "%cd%:\\UNPACK.BAT /t:Hi! {T}",
                       [](sim::SimMachine& m) { m.file("D:\\UNPACK.BAT").file("D:\\A^B\\A.ZIP"); },
                       "Hiba | 48 | Hibás file- vagy programnév!"},
        // A disc path the code page's best fit would split otherwise.
        RunFailureCase{"DiscFileWithAFullWidthQuote",
                       "D:\\A\xEF\xBC\x82"
                       "B\\A.ZIP",
                       "%cd%:\\UNZIP.EXE {PC}",
                       [](sim::SimMachine& m) {
                         m.file(
                             "D:\\A\xEF\xBC\x82"
                             "B\\A.ZIP");
                       },
                       "Hiba | 48 | Hibás file- vagy programnév!"}),
    CaseName());

// cmd.exe takes 8,191 characters, its own path and switches included: a longer batch command is
// refused before the folder is made, with the run-failure report.
class StartBatchLineLength : public WindowFixture,
                             public ::testing::WithParamInterface<std::size_t> {};

TEST_P(StartBatchLineLength, RefusesALineLongerThanCmdTakes) {
  const std::size_t length = GetParam();
  machine.file("D:\\UNPACK.BAT").file("D:\\A.ZIP", "PK").setCurrent("D:\\");
  ASSERT_EQ(Open("D:\\A.ZIP", "%cd%:\\UNPACK.BAT {T}"), "returned");
  // cmd.exe receives C:\WINDOWS\system32\cmd.exe /s/c "D:\UNPACK.BAT D:\A.ZIP  <folder> ".
  const std::string prefix = "C:\\WINDOWS\\system32\\cmd.exe /s/c \"D:\\UNPACK.BAT D:\\A.ZIP  ";
  const std::size_t folderLength = length - prefix.size() - 2;
  std::string folder = "C:\\";
  while (folder.size() + 201 + 1 <= folderLength) folder += std::string(200, 'F') + "\\";
  folder += std::string(folderLength - folder.size(), 'G');
  text(f().txtCopy).setText(folder);

  const std::string outcome = Act([&] { button(f().btnStart).click(); });
  if (length <= 8191) {
    EXPECT_EQ(outcome, "exit 0");
    ASSERT_EQ(machine.started.size(), 1u);
    const std::string received =
        "C:\\WINDOWS\\system32\\cmd.exe /s/c \"" + machine.started[0].commandLine + "\"";
    EXPECT_EQ(received.size(), length) << "the case's own arithmetic";
    EXPECT_TRUE(machine.isFolder(folder));
  } else {
    EXPECT_EQ(outcome, "exit 1");
    EXPECT_EQ(Shown(), std::vector<std::string>{"Hiba | 48 | Hibás file- vagy programnév!"});
    EXPECT_TRUE(machine.started.empty());
    EXPECT_FALSE(machine.exists(folder.substr(0, 203))) << "nothing is made";
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, StartBatchLineLength, ::testing::Values(8191, 8192));

TEST_F(WindowFixture, StartLeavesOtherKeysInTheCommandAlone) {
  machine.file("D:\\TOOLS\\X.EXE", "MZ");
  ASSERT_EQ(Open("D:\\TOOLS\\X.EXE", "{PC}"), "returned");
  EXPECT_EQ(text(f().txtStart).press('a'), 'a');
  EXPECT_EQ(text(f().txtStart).press(10), 10);
  EXPECT_TRUE(machine.started.empty());
  EXPECT_EQ(Enabled(), "1111111");
}

}  // namespace
}  // namespace kolvar::test
