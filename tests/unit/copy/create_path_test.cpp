// Creating the folders of a destination, level by level, on the simulated machine.
#include <map>

#include "copy/create_path.h"
#include "tests/unit/launch_fixture.h"

namespace kolvar::test {
namespace {

// One row of the table: a machine state to set up, the path to create, and what must hold
// afterwards. The two expectations on folders work apart from each other: a row may list folders
// that must exist, demand an unchanged tree, or both.
struct PathCase {
  // The test body doesn't read this. Names of parameterised cases must be unique within the suite
  // and made of letters, digits and underscores, or googletest refuses them.
  std::string name;
  std::string path;
  // A plain function pointer, so a lambda given here can't capture anything and has to do its work
  // through the machine it is handed. Null means the state built by the constructor is enough.
  void (*prepare)(sim::SimMachine&);
  // 0 when the whole path exists at the end, otherwise the error number the call must return.
  int result;
  // Also used by failing rows, where it holds the levels that were made before the failure and
  // stay. Only their existence is checked, not that this call made them.
  std::vector<std::string> made;  // folders that exist afterwards
  // False means the tree isn't compared at all, not that it must have changed.
  bool nothingMade;               // the files and folders are exactly as before
};

// A path on C: of exactly length characters, in levels of up to 200 characters.
std::string PathOfLength(std::size_t length) {
  // The drive's two characters count towards the length, so a length of 2 or less gives just "C:".
  std::string path = "C:";
  // A full level takes 201 characters with its backslash. For 32767, 163 full levels reach 2 + 163
  // * 201 = 32765, and the last round adds a backslash and a single L.
  while (path.size() < length) {
    path += '\\';
    // The size is read after the backslash was added, so the subtraction can reach 0 but can't
    // wrap around. With 0 left, as for 32766, the path ends in that backslash.
    path += std::string(std::min<std::size_t>(200, length - path.size()), 'L');
  }
  return path;
}

// Googletest builds a new fixture object for every row, so the constructor's setup runs again
// before each one and comes ahead of the row's own preparation.
class CreatePathTable : public LaunchFixture, public ::testing::WithParamInterface<PathCase> {
 protected:
  CreatePathTable() {
    // G is a usable drive other than the current one, and N exists but isn't ready. That lets the
    // rows tell 71 (N) from 68, which is expected for letters such as Q or W that are not set up
    // here.
    machine.addDrive('G').addDrive('N', sim::DriveState::NotReady);
    // Rows rely on these folders: C:\WINDOWS is the path with nothing left to make, while D:\WORK
    // and G:\GAMES are existing parents of new folders.
    machine.folder("C:\\WINDOWS").folder("D:\\WORK").folder("G:\\GAMES");
    // Every drive has a directory of its own, and the current one is not where paths go.
    machine.setCurrent("C:\\WINDOWS").setCurrent("G:\\GAMES").setCurrent("D:\\WORK");
  }

  // The current drive and the current directory of every drive.
  std::string Where() const {
    // The current drive's letter goes first, so a call that changes only the drive and no
    // directory still gives a different text.
    std::string out(1, machine.currentDrive());
    // A drive added to the constructor has to be added here as well, otherwise a change of its
    // directory goes unnoticed.
    for (char letter : {'C', 'D', 'G', 'N'}) {
      out += ' ';
      out += machine.driveDirectory(letter);
    }
    return out;
  }

  // The files and folders, without the drives' current directories.
  std::string Tree() const {
    const std::string all = machine.dump();
    // Cutting at the first marker works only while the dump lists the current directories after
    // the files and folders. With no marker in it, find gives npos and the whole dump is returned.
    return all.substr(0, all.find(": current "));
  }
};

// Takes two pictures of the machine, makes one call and compares. The current drive and
// directories must be the same after a failure too, so a way of creating folders that enters each
// level has to find its way back on every exit.
TEST_P(CreatePathTable, CreatesMissingLevelsAndLeavesTheCurrentDirectoriesAlone) {
  const PathCase& c = GetParam();
  // Has to run before the pictures are taken: what it creates then counts as already there.
  // Otherwise a row such as PlainFileInTheWay would see its own file as a change.
  if (c.prepare) c.prepare(machine);
  const std::string where = Where();
  const std::string tree = Tree();

  // The row is const, so the call gets a modifiable copy and the table's text can't be altered
  // through it.
  std::string path = c.path;
  EXPECT_EQ(CreateFolderPath(path), c.result) << machine.dump();
  // Runs for failing rows as well. NameTooLong returns 52 and still expects C:\A, because levels
  // made before the failure are not taken back.
  for (const std::string& folder : c.made) {
    EXPECT_TRUE(machine.isFolder(folder)) << folder;
  }
  if (c.nothingMade) {
    EXPECT_EQ(Tree(), tree);
  }
  EXPECT_EQ(Where(), where) << machine.dump();
  // Failures are told by the returned number alone; showing a message is left to the caller.
  EXPECT_TRUE(machine.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Paths, CreatePathTable,
                         ::
                             testing::
                                 Values(
                                     PathCase{"NewFolder",
                                              "C:\\VELK_CD",
                                              nullptr,
                                              0,
                                              {"C:\\VELK_CD"},
                                              false},
                                     PathCase{"OnTheCurrentDrive",
                                              "D:\\WORK\\OUT",
                                              nullptr,
                                              0,
                                              {"D:\\WORK\\OUT"},
                                              false},
                                     PathCase{
                                         "ExistingFirstLevel",
                                         "C:\\A\\B\\C",
                                         [](sim::SimMachine& m) { m.file("C:\\A\\keep.txt", "x"); },
                                         0,
                                         {"C:\\A\\B", "C:\\A\\B\\C"},
                                         false},
                                     PathCase{
                                         "AllLevelsExist", "C:\\WINDOWS", nullptr, 0, {}, true},
                                     PathCase{"RootWithBackslash", "C:\\", nullptr, 0, {}, true},
                                     PathCase{"BareDrive", "C:", nullptr, 0, {}, true},
                                     PathCase{"TrailingBackslash",
                                              "C:\\A\\",
                                              nullptr,
                                              0,
                                              {"C:\\A"},
                                              false},
                                     PathCase{"MissingDrive", "Q:\\X", nullptr, 68, {}, true},
                                     PathCase{"DriveNotReady", "N:\\X", nullptr, 71, {}, true},
                                     PathCase{"PlainFileInTheWay",
                                              "C:\\A\\B",
                                              [](sim::SimMachine& m) {
                                                // The very first level is taken by a file, so no
                                                // folder can be made below it. The row expects 76
                                                // and the file left in place.
                                                m.file("C:\\A", "not a folder");
                                              },
                                              76,
                                              {},
                                              true},
                                     // A text not of the form X:\ goes to the drive change first:
                                     // it answers when the first letter names no usable drive, and
                                     // a drive that exists refuses the text with 76.
                                     PathCase{"NetworkPath", "\\\\srv\\x", nullptr, 68, {}, true},
                                     PathCase{"FirstLetterNamesNoDrive",
                                              "work\\x",
                                              nullptr,
                                              68,
                                              {},
                                              true},
                                     PathCase{"FirstLetterNamesDriveNotReady",
                                              "new\\x",
                                              nullptr,
                                              71,
                                              {},
                                              true},
                                     PathCase{"DigitFirst", "1:\\x", nullptr, 68, {}, true},
                                     PathCase{"RelativeOnExistingDrive",
                                              "games\\x",
                                              nullptr,
                                              76,
                                              {},
                                              true},
                                     PathCase{"RelativeOnTheCurrentDrive",
                                              "docs\\x",
                                              nullptr,
                                              76,
                                              {},
                                              true},
                                     PathCase{"DriveRelative", "G:GAMES\\x", nullptr, 76, {}, true},
                                     // Windows reads "/" as "\\": "X:/" is a drive's root too.
                                     PathCase{"ForwardSlashAfterDrive",
                                              "C:/A",
                                              nullptr,
                                              0,
                                              {"C:\\A"},
                                              false},
                                     PathCase{"ForwardSlashesThroughout",
                                              "G:/GAMES/NEW/",
                                              nullptr,
                                              0,
                                              {"G:\\GAMES\\NEW"},
                                              false},
                                     PathCase{"RootWithForwardSlash", "C:/", nullptr, 0, {}, true},
                                     PathCase{"MixedAndDoubledSeparators",
                                              "C:\\A//B\\\\C",
                                              nullptr,
                                              0,
                                              {"C:\\A\\B\\C"},
                                              false},
                                     PathCase{"PlainFileAtTheLastLevel",
                                              "C:\\A\\B",
                                              [](sim::SimMachine& m) {
                                                // Here the file sits on the last level, so the
                                                // levels above it are no obstacle. A name that is
                                                // already taken counts as success only when it
                                                // belongs to a folder, hence 76 and not 0.
                                                m.file("C:\\A\\B", "not a folder");
                                              },
                                              76,
                                              {},
                                              true},
                                     // Deeper than any current directory can be: made level by
                                     // level all the same.
                                     PathCase{
                                         "DeeperThanACurrentDirectory",
                                         "C:\\" + std::string(150, 'A') + "\\" +
                                             std::string(150, 'B') + "\\" + std::string(150, 'C'),
                                         nullptr,
                                         0,
                                         {"C:\\" + std::string(150, 'A') + "\\" +
                                          std::string(150, 'B') + "\\" + std::string(150, 'C')},
                                         false},
                                     // Windows makes names of up to 255 characters and paths of up
                                     // to 32,767 with the zero; beyond, it answers 52
                                     // (ERROR_INVALID_NAME, ERROR_FILENAME_EXCED_RANGE).
                                     PathCase{"LongestName",
                                              "C:\\A\\" + std::string(255, 'N'),
                                              nullptr,
                                              0,
                                              {"C:\\A\\" + std::string(255, 'N')},
                                              false},
                                     PathCase{"NameTooLong",
                                              "C:\\A\\" + std::string(256, 'N'),
                                              nullptr,
                                              52,
                                              {"C:\\A"},
                                              false},
                                     PathCase{"LongestPath",
                                              PathOfLength(32766),
                                              nullptr,
                                              0,
                                              {PathOfLength(32766)},
                                              false},
                                     PathCase{"PathTooLong",
                                              PathOfLength(32767),
                                              nullptr,
                                              52,
                                              {PathOfLength(32767)
                                                   .substr(0, PathOfLength(32767).rfind('\\'))},
                                              false},
                                     PathCase{"DeniedMidway",
                                              "C:\\A\\B\\C",
                                              [](sim::SimMachine& m) {
                                                // With the first level already there, B is the first
                                                // one to be made. Its refusal leaves the tree as it
                                                // was, which is why this row can ask for nothing
                                                // made; without this line C:\A would be new.
                                                m.folder("C:\\A");
                                                // The number must come back as it is: 70 in, 70 out,
                                                // with no attempt to go on to C.
                                                m.fail("makeFolder", 70, "B");
                                              },
                                              70,
                                              {},
                                              true},
                                     PathCase{"CannotCheckMidway",
                                              "C:\\A\\B\\C",
                                              [](sim::SimMachine& m) {
                                                // Only B and C are missing then, so the failure
                                                // below meets a level the call itself has to make.
                                                m.folder("C:\\A");
                                                // The failing step is the check, not the creation. B
                                                // already exists when 57 is returned and it stays,
                                                // so the row lists C:\A\B and doesn't ask for an
                                                // unchanged tree.
                                                m.fail("folderExists", 57, "B");
                                              },
                                              57,
                                              {"C:\\A\\B"},
                                              false}),
                         CaseName());

}  // namespace
}  // namespace kolvar::test
