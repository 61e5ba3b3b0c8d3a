// What the launcher relies on in the operating-system services, checked the same way on the
// simulated machine and on Windows (under Wine), so the two cannot drift apart.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "platform/errors.h"
#include "tests/contract/contract_world.h"

namespace kolvar::contract {
namespace {

class OsContract : public ::testing::Test {
 protected:
  std::string at(const std::string& name) { return root + "\\" + name; }
  std::string drive(char letter) { return std::string(1, letter) + ":"; }

  std::unique_ptr<ContractWorld> world = MakeContractWorld();
  Os& os = world->os();
  std::string root = world->root();
};

TEST_F(OsContract, FirstMatchFindsOnlyNormalFiles) {
  world->makeFile(at("A.TXT"), "a");
  world->makeFile(at("B.TXT"), "b", /*hidden=*/true);
  world->makeFile(at("C.DAT"), "c", /*hidden=*/false, /*system=*/true);
  world->makeFolder(at("SUB"));
  world->makeFile(at("SUB\\X.BIN"), "x");
  world->makeFolder(at("DIR.TXT"));
  const std::string missing = drive(world->missingDrive());

  const struct {
    std::string pattern;
    std::string expected;
  } cases[] = {
      {at("A.TXT"), "A.TXT"},   {at("a.txt"), "A.TXT"},  // any case, the name as stored
      {at("*.TXT"), "A.TXT"},  // hidden B.TXT and the folder DIR.TXT never match
      {at("?.TXT"), "A.TXT"},   {at("*.*"), "A.TXT"},        {at("B.TXT"), ""},  // hidden
      {at("*.DAT"), ""},                                                         // system
      {at("SUB"), ""},                                                           // a folder
      {at("S*"), ""},           {at("SUB\\*.BIN"), "X.BIN"}, {at("NONE.TXT"), ""},
      {at("MISSING\\*.*"), ""},  // folder missing
      {missing + "\\*.*", ""},   // drive missing
  };
  for (const auto& c : cases) {
    std::string found;
    EXPECT_EQ(ErrorOf([&] { found = os.firstMatch(c.pattern); }), 0) << c.pattern;
    EXPECT_EQ(found, c.expected) << c.pattern << "\n" << world->dump();
  }
}

TEST_F(OsContract, FirstMatchOnADriveWithoutMediumFails) {
  const char notReady = world->notReadyDrive();
  if (notReady == 0) GTEST_SKIP() << "this machine has no drive without a medium";
  EXPECT_EQ(ErrorOf([&] { os.firstMatch(drive(notReady) + "\\*.*"); }), err::DiskNotReady);
}

TEST_F(OsContract, MakeFolderCreatesOneLevel) {
  os.makeFolder(at("NEW"));
  EXPECT_TRUE(world->isFolder(at("NEW")));
  os.makeFolder("REL");  // relative to the current directory
  EXPECT_TRUE(world->isFolder(at("REL"))) << world->dump();

  world->makeFile(at("FILE"), "");
  EXPECT_EQ(ErrorOf([&] { os.makeFolder(at("NEW")); }), err::PathFileAccess);
  EXPECT_EQ(ErrorOf([&] { os.makeFolder(at("FILE")); }), err::PathFileAccess);
  EXPECT_EQ(ErrorOf([&] { os.makeFolder(at("NOPE\\NEW")); }), err::PathNotFound);
  EXPECT_FALSE(world->exists(at("NOPE")));
}

TEST_F(OsContract, FileLength) {
  world->makeFile(at("FIVE"), "12345");
  world->makeFile(at("EMPTY"), "");
  world->makeFolder(at("SUB"));
  EXPECT_EQ(os.fileLength(at("FIVE")), 5);
  EXPECT_EQ(os.fileLength(at("EMPTY")), 0);
  EXPECT_EQ(ErrorOf([&] { os.fileLength(at("NONE")); }), err::FileNotFound);
  EXPECT_EQ(ErrorOf([&] { os.fileLength(at("SUB")); }), err::FileNotFound);
}

TEST_F(OsContract, LocalAppDataFolder) {
  const std::string folder = os.localAppDataFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(world->isFolder(folder)) << folder;
  EXPECT_NE(folder.back(), '\\') << folder;
}

TEST_F(OsContract, LastWriteTime) {
  world->makeFile(at("OLD.LOG"), "old");
  const std::int64_t old = os.lastWriteTime(at("OLD.LOG"));
  os.writeNewTextLine(at("NEW.LOG"), "new");
  const std::int64_t written = os.lastWriteTime(at("NEW.LOG"));
  EXPECT_GE(written, old);
  // A file moved into place keeps the time it was written.
  os.replaceFile(at("NEW.LOG"), at("OLD.LOG"));
  EXPECT_EQ(os.lastWriteTime(at("OLD.LOG")), written);

  world->makeFolder(at("SUB"));
  EXPECT_EQ(ErrorOf([&] { os.lastWriteTime(at("NONE.LOG")); }), err::FileNotFound);
  EXPECT_EQ(ErrorOf([&] { os.lastWriteTime(at("SUB")); }), err::FileNotFound);
}

TEST_F(OsContract, TextLineRoundTrip) {
  const std::string path = at("LINE.TXT");
  os.writeNewTextLine(path, "C:\\VELK_CD");
  EXPECT_EQ(world->content(path), "C:\\VELK_CD\r\n");
  EXPECT_EQ(os.readTextLine(path), "C:\\VELK_CD");

  // Whatever the code page, a folder name comes back as it was written.
  int n = 0;
  for (const std::string line : {"C:\\Árvíztűrő tükörfúrógép", "C:\\Ωμέγα\\文件"}) {
    const std::string other = at("LINE" + std::to_string(++n) + ".TXT");
    os.writeNewTextLine(other, line);
    EXPECT_EQ(os.readTextLine(other), line);
  }
}

// A text line goes only into a new file: a name that is taken, by a file of any attributes or
// a folder, is never opened (75) and what is there stays as it was.
TEST_F(OsContract, TextLineNeverTakesAnotherFilesPlace) {
  world->makeFile(at("USER.LOG"), "mine");
  world->makeFile(at("HIDDEN.LOG"), "mine too", /*hidden=*/true);
  world->makeFolder(at("FOLDER.LOG"));
  for (const std::string name : {"USER.LOG", "HIDDEN.LOG", "FOLDER.LOG"}) {
    EXPECT_EQ(ErrorOf([&] { os.writeNewTextLine(at(name), "C:\\X"); }), err::PathFileAccess)
        << name;
  }
  EXPECT_EQ(world->content(at("USER.LOG")), "mine");
  EXPECT_EQ(world->content(at("HIDDEN.LOG")), "mine too");
  EXPECT_TRUE(world->isFolder(at("FOLDER.LOG")));
  EXPECT_EQ(ErrorOf([&] { os.writeNewTextLine(at("NOPE\\NEW.LOG"), "C:\\X"); }), err::PathNotFound);
  EXPECT_FALSE(world->exists(at("NOPE")));
}

// The first line is looked for in at most kMaxLineBytes bytes, whatever the file's size: a line
// of the longest path in any encoding fits, and a file without a line end there has no line.
TEST_F(OsContract, ReadTextLineStopsAtItsBound) {
  const std::string longest(kMaxLineBytes - 1, 'A');  // its CR is the last byte of the bound
  const std::string big(4 * 1024 * 1024, 'B');
  const struct {
    std::string name;
    std::string bytes;
    int error;
    std::string line;
  } cases[] = {
      {"AT.LOG", longest + "\r\n" + big, 0, longest},
      {"LAST.LOG", longest, 0, longest},  // the file ends within the bound: its last line
      {"PAST.LOG", longest + "A\r\n", err::PastEndOfFile, ""},
      {"HUGE.LOG", big, err::PastEndOfFile, ""},
      {"SHORT.LOG", "C:\\GAMES\r\n" + big, 0, "C:\\GAMES"},
  };
  for (const auto& c : cases) {
    world->makeFile(at(c.name), c.bytes);
    std::string line;
    EXPECT_EQ(ErrorOf([&] { line = os.readTextLine(at(c.name)); }), c.error) << c.name;
    EXPECT_TRUE(line == c.line) << c.name << ": " << line.size() << " bytes";
  }
}

TEST_F(OsContract, ReadTextLineTakesTheFirstLine) {
  const struct {
    std::string bytes;
    std::string line;
  } cases[] = {
      {"one\r\ntwo\r\n", "one"},
      {"no line end", "no line end"},
      {"\r\nsecond", ""},
      {"unix\nline", "unix"},
      {"\xEF\xBB\xBF"
       "C:\\\xC3\x81rv\xC3\xADz\r\n",
       "C:\\\xC3\x81rv\xC3\xADz"},  // UTF-8 mark
  };
  for (const auto& c : cases) {
    world->makeFile(at("T.TXT"), c.bytes);
    EXPECT_EQ(os.readTextLine(at("T.TXT")), c.line) << c.bytes;
  }
  world->makeFile(at("EMPTY.TXT"), "");
  EXPECT_EQ(ErrorOf([&] { os.readTextLine(at("EMPTY.TXT")); }), err::PastEndOfFile);
  EXPECT_EQ(ErrorOf([&] { os.readTextLine(at("NONE.TXT")); }), err::FileNotFound);
}

// Records and tables of any bytes behind a UTF-8 byte-order mark: the reading never fails on
// them, never returns a line break inside the line, gives well-formed UTF-8 back exactly, and
// keeps the well-formed start of a text whose end is not.
TEST_F(OsContract, TextBehindAByteOrderMarkDecodesSafely) {
  const std::string mark = "\xEF\xBB\xBF";
  const struct {
    std::string after;  // the bytes behind the mark
    std::string line;   // the first line read, or the start it must keep when kept is true
    bool prefixOnly;
  } cases[] = {
      {"C:\\GAMES", "C:\\GAMES", false},
      {"C:\\\xC5\x90SZI\r\nsecond", "C:\\\xC5\x90SZI", false},  // a letter of two bytes
      {"C:\\\xE6\xBC\xA2\xF0\x9F\x98\x80\n", "C:\\\xE6\xBC\xA2\xF0\x9F\x98\x80", false},
      {"\r\nC:\\X", "", false},                  // an empty first line
      {mark + "C:\\X", mark + "C:\\X", false},   // a second mark is a character
      {"C:\\A\xC3", "C:\\A", true},              // cut inside a character
      {"C:\\A\xFF\xFE\x80\r\n", "C:\\A", true},  // bytes UTF-8 never holds
      {"C:\\A\xED\xA0\x80", "C:\\A", true},      // a lone surrogate's bytes
      {"C:\\A\xC3\r\nB", "C:\\A", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.after);
    world->makeFile(at("R.LOG"), mark + c.after);
    std::string line;
    ASSERT_EQ(ErrorOf([&] { line = os.readTextLine(at("R.LOG")); }), 0);
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
    if (c.prefixOnly) {
      EXPECT_EQ(line.substr(0, c.line.size()), c.line);
    } else {
      EXPECT_EQ(line, c.line);
    }
    std::string text;
    ASSERT_EQ(ErrorOf([&] { text = os.readText(at("R.LOG"), 1000); }), 0);
    EXPECT_EQ(text.substr(0, c.line.size()), c.line);
  }
}

TEST_F(OsContract, ReadTextReadsUpToCountCharacters) {
  world->makeFile(at("T.EXT"), "ZIP unzip {CT}\r\nTXT notepad\r\n");
  EXPECT_EQ(os.readText(at("T.EXT"), 3), "ZIP");
  EXPECT_EQ(os.readText(at("T.EXT"), 1000), "ZIP unzip {CT}\r\nTXT notepad\r\n");
  EXPECT_EQ(os.readText(at("T.EXT"), 0), "");
  world->makeFile(at("EMPTY.EXT"), "");
  EXPECT_EQ(os.readText(at("EMPTY.EXT"), 10), "");
  // Behind the UTF-8 mark a character is a character, however many bytes it takes.
  world->makeFile(at("UTF8.EXT"), "\xEF\xBB\xBF\xC3\x81rv\xC3\xADz");
  EXPECT_EQ(os.readText(at("UTF8.EXT"), 2), "\xC3\x81r");
  EXPECT_EQ(ErrorOf([&] { os.readText(at("NONE.EXT"), 10); }), err::FileNotFound);
}

TEST_F(OsContract, BinaryFiles) {
  const std::string path = at("DATA.BIN");
  const std::string bytes("abc\0def\xFF", 8);
  {
    auto out = os.openWrite(path);
    out->write(bytes.data(), 5);
    out->write(bytes.data() + 5, 3);
    EXPECT_EQ(out->length(), 8);
    out->close();
  }
  EXPECT_EQ(world->content(path), bytes);

  auto in = os.openRead(path);
  EXPECT_EQ(in->length(), 8);
  char buffer[16] = {};
  ASSERT_EQ(in->read(buffer, 5), 5u);
  EXPECT_EQ(std::string(buffer, 5), bytes.substr(0, 5));
  ASSERT_EQ(in->read(buffer, sizeof buffer), 3u);  // fewer at the end
  EXPECT_EQ(std::string(buffer, 3), bytes.substr(5));
  EXPECT_EQ(in->read(buffer, sizeof buffer), 0u);
  in->close();
  in->close();  // closing a closed file does nothing
  EXPECT_EQ(ErrorOf([&] { in->read(buffer, 1); }), err::BadFileName);

  // Opening for writing empties an existing file.
  os.openWrite(path)->write("x", 1);
  EXPECT_EQ(world->content(path), "x");

  EXPECT_EQ(ErrorOf([&] { os.openRead(at("NONE.BIN")); }), err::FileNotFound);
  EXPECT_EQ(ErrorOf([&] { os.openWrite(at("NOPE\\NEW.BIN")); }), err::PathNotFound);
}

// Files of several megabytes, moved in the copy engine's 2048-byte blocks and in pieces of
// other sizes, come back byte for byte; the length counts what was written but not yet closed.
TEST_F(OsContract, LargeBinaryFilesInBlocks) {
  const std::string path = at("LARGE.BIN");
  std::string bytes(5 * 1024 * 1024 / 2 + 777, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<char>((i * 7 + i / 4093) & 0xFF);
  }
  const std::size_t bigPiece = 1536 * 1024;
  {
    auto out = os.openWrite(path);
    std::size_t written = 0;
    for (; written < 300 * 2048; written += 2048) out->write(bytes.data() + written, 2048);
    out->write(bytes.data() + written, bigPiece);  // larger than any sensible buffer
    written += bigPiece;
    EXPECT_EQ(out->length(), static_cast<std::int64_t>(written));
    out->write(bytes.data() + written, bytes.size() - written);
    out->close();
  }
  EXPECT_TRUE(world->content(path) == bytes) << "the file differs from what was written";

  auto in = os.openRead(path);
  std::string back;
  std::string block(2048, '\0');
  for (int i = 0; i < 300; ++i) {
    ASSERT_EQ(in->read(block.data(), block.size()), block.size());
    back += block;
  }
  std::string big(bigPiece, '\0');
  ASSERT_EQ(in->read(big.data(), big.size()), big.size());
  back += big;
  std::string rest(bytes.size(), '\0');
  rest.resize(in->read(rest.data(), rest.size()));  // fewer at the end
  back += rest;
  EXPECT_EQ(in->read(block.data(), block.size()), 0u);
  in->close();
  EXPECT_TRUE(back == bytes) << "read back " << back.size() << " of " << bytes.size() << " bytes";
}

TEST_F(OsContract, StartProgramRefusals) {
  EXPECT_EQ(ErrorOf([&] { os.startProgram(at("NOPE.EXE")); }), 53);
  // A program whose folder is missing is a program not found too.
  EXPECT_EQ(ErrorOf([&] { os.startProgram(at("NOFOLDER\\NOPE.EXE") + " /S"); }), 53);
  const std::string quoted = std::string(1, '"').append(at("NO FOLDER\\NOPE.EXE")).append("\" /S");
  EXPECT_EQ(ErrorOf([&] { os.startProgram(quoted); }), 53);
  // A zero would cut the command short, and so would the system's length limit: either
  // would start the program on another file's name.
  EXPECT_EQ(ErrorOf([&] { os.startProgram(at("NOPE.EXE") + std::string(1, '\0') + "X"); }), 52);
  EXPECT_EQ(ErrorOf([&] { os.startProgram(at("NOPE.EXE") + " " + std::string(33000, 'A')); }), 52);
}

// Best fit, as Windows converts a command line for a program that reads it in the code page:
// the full-width quote and backslash become ASCII ones, wide spaces a space; plain ASCII and an
// empty text stay.
TEST_F(OsContract, InAnsiCodePageMakesLookAlikesTheirAsciiCharacters) {
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"E:\\A\xEF\xBC\x82 -x", "E:\\A\" -x"},  // U+FF02
      {"E:\\A\xEF\xBC\xBC"
       "B",
       "E:\\A\\B"},  // U+FF3C
      // The wide spaces U+3000 and U+2002 (in the Western and Central European code pages).
      {"A\xE3\x80\x80"
       "B\xE2\x80\x82"
       "C",
       "A B C"},
      {"E:\\R&D %PATH% \"x\" ^!", "E:\\R&D %PATH% \"x\" ^!"},  // ASCII as it is
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(os.inAnsiCodePage(c.text), c.expected) << c.text;
}

TEST_F(OsContract, DeleteFile) {
  world->makeFile(at("GONE.TXT"), "x");
  world->makeFolder(at("SUB"));
  os.deleteFile(at("GONE.TXT"));
  EXPECT_FALSE(world->exists(at("GONE.TXT")));
  EXPECT_EQ(ErrorOf([&] { os.deleteFile(at("GONE.TXT")); }), err::FileNotFound);
  EXPECT_EQ(ErrorOf([&] { os.deleteFile(at("SUB")); }), err::PermissionDenied);
  EXPECT_TRUE(world->isFolder(at("SUB")));
}

TEST_F(OsContract, ReplaceFile) {
  world->makeFile(at("NEW.TMP"), "new");
  world->makeFile(at("REC.LOG"), "old");
  os.replaceFile(at("NEW.TMP"), at("REC.LOG"));
  EXPECT_EQ(world->content(at("REC.LOG")), "new");
  EXPECT_FALSE(world->exists(at("NEW.TMP")));

  world->makeFile(at("MORE.TMP"), "more");
  os.replaceFile(at("MORE.TMP"), at("FRESH.LOG"));  // no file to replace
  EXPECT_EQ(world->content(at("FRESH.LOG")), "more");
  EXPECT_FALSE(world->exists(at("MORE.TMP")));

  EXPECT_EQ(ErrorOf([&] { os.replaceFile(at("NONE.TMP"), at("REC.LOG")); }), err::FileNotFound);
  EXPECT_EQ(world->content(at("REC.LOG")), "new");
}

TEST_F(OsContract, ChangeDirectoryOnTheCurrentDrive) {
  world->makeFolder(at("SUB"));
  world->makeFolder(at("SUB\\DEEP"));
  world->makeFile(at("FILE.TXT"), "");
  EXPECT_EQ(os.currentDirectory(), root);

  os.changeDirectory(at("SUB"));
  EXPECT_EQ(os.currentDirectory(), at("SUB"));
  os.changeDirectory("DEEP");  // relative to the current directory
  EXPECT_EQ(os.currentDirectory(), at("SUB\\DEEP"));
  os.changeDirectory("\\");  // the root of the current drive
  EXPECT_EQ(os.currentDirectory(), root.substr(0, 3));
  os.changeDirectory(root);
  os.changeDirectory(root.substr(0, 2));  // a bare drive: its current directory
  EXPECT_EQ(os.currentDirectory(), root);

  EXPECT_EQ(ErrorOf([&] { os.changeDirectory(at("MISSING")); }), err::PathNotFound);
  EXPECT_EQ(ErrorOf([&] { os.changeDirectory(at("FILE.TXT")); }), err::PathNotFound);
  EXPECT_EQ(ErrorOf([&] { os.changeDirectory(drive(world->missingDrive()) + "\\X"); }),
            err::PathNotFound);
  EXPECT_EQ(os.currentDirectory(), root);
}

// Folders deeper than any current directory: made, found and written into by their full
// paths; refused as the current directory, as Windows refuses them, with nothing changed.
TEST_F(OsContract, DeepFoldersByFullPathNeverAsCurrentDirectory) {
  ASSERT_LT(root.size() + 1, kMaxCurrentDirectory);
  const std::string fits = at(std::string(kMaxCurrentDirectory - root.size() - 1, 'F'));
  const std::string over = fits + "X";
  std::string deep = root;
  while (deep.size() < 600) {
    deep += '\\';  // appended apart: GCC 12 warns (-Wrestrict) on "x" + string
    deep += std::string(50, 'D');
    EXPECT_EQ(ErrorOf([&] { os.makeFolder(deep); }), 0) << deep.size();
  }
  for (const std::string& folder : {fits, over}) os.makeFolder(folder);
  EXPECT_TRUE(os.folderExists(deep));
  EXPECT_TRUE(os.folderExists(over));

  os.changeDirectory(fits);
  EXPECT_EQ(os.currentDirectory(), fits);
  os.changeDirectory(root);
  for (const std::string& folder : {over, over + "\\", deep}) {
    EXPECT_EQ(ErrorOf([&] { os.changeDirectory(folder); }), err::BadFileName) << folder.size();
    EXPECT_EQ(os.currentDirectory(), root);
  }

  // A file's whole life in the deep folder.
  const std::string file = deep + "\\A.TMP";
  {
    auto made = os.createNew(file);
    made->write("deep", 4);
    made->keep();
    made->close();
  }
  EXPECT_TRUE(os.pathExists(file));
  EXPECT_EQ(os.fileLength(file), 4);
  // Found by the search as it is opened, by its name and by wildcards.
  for (const std::string& pattern : {file, deep + "\\a.tmp", deep + "\\*.TMP", deep + "\\?.*"}) {
    EXPECT_EQ(os.firstMatch(pattern), "A.TMP") << pattern.substr(deep.size());
  }
  EXPECT_EQ(os.firstMatch(deep + "\\*.ZIP"), "");
  // A copy's new file takes its name there, and replaces a file there when told to.
  for (const bool replace : {false, true}) {
    auto made = os.createNew(deep + "\\~kv12345.tmp");
    made->write(replace ? "second" : "first", replace ? 6 : 5);
    made->finish();
    EXPECT_EQ(made->place(deep + "\\C.BIN", replace), NewFile::Placing::Placed);
    made->close();
  }
  EXPECT_EQ(world->content(deep + "\\C.BIN"), "second");
  EXPECT_FALSE(os.pathExists(deep + "\\~kv12345.tmp"));
  os.writeNewTextLine(deep + "\\B.LOG", deep);
  EXPECT_EQ(os.readTextLine(deep + "\\B.LOG"), deep);
  os.replaceFile(deep + "\\B.LOG", file);
  EXPECT_EQ(os.readTextLine(file), deep);
  os.deleteFile(file);
  EXPECT_FALSE(os.pathExists(file));
}

TEST_F(OsContract, FolderExists) {
  world->makeFolder(at("SUB"));
  world->makeFile(at("FILE.TXT"), "");
  const struct {
    std::string path;
    bool folder;
  } cases[] = {
      {at("SUB"), true},
      {at("sub\\"), true},
      {root.substr(0, 3), true},
      {at("FILE.TXT"), false},
      {at("NONE"), false},
      {at("NONE\\SUB"), false},
      {drive(world->missingDrive()) + "\\", false},
  };
  for (const auto& c : cases) {
    bool folder = !c.folder;
    EXPECT_EQ(ErrorOf([&] { folder = os.folderExists(c.path); }), 0) << c.path;
    EXPECT_EQ(folder, c.folder) << c.path;
  }
  const char notReady = world->notReadyDrive();
  if (notReady == 0) GTEST_SKIP() << "this machine has no drive without a medium";
  EXPECT_EQ(ErrorOf([&] { os.folderExists(drive(notReady) + "\\"); }), err::DiskNotReady);
}

TEST_F(OsContract, EachDriveKeepsItsOwnDirectory) {
  const std::string other = world->otherRoot();
  if (other.empty()) GTEST_SKIP() << "this machine has no second drive for the test";
  world->makeFolder(other + "\\SUB");
  world->makeFolder(at("HERE"));
  const std::string otherDrive = other.substr(0, 2);
  const std::string rootDrive = root.substr(0, 2);

  // Changing the directory of another drive does not switch drives.
  os.changeDirectory(other + "\\SUB");
  EXPECT_EQ(os.currentDirectory(), root);
  os.changeDirectory(at("HERE"));

  // The other drive, once current, is where it was left.
  os.changeDrive(otherDrive);
  EXPECT_EQ(os.currentDirectory(), other + "\\SUB");
  os.changeDirectory(otherDrive);  // a bare drive letter changes nothing
  EXPECT_EQ(os.currentDirectory(), other + "\\SUB");

  // And so is the first one when it comes back; any text that starts with the letter will do.
  os.changeDrive(root + "\\whatever");
  EXPECT_EQ(os.currentDirectory(), at("HERE"));
  os.changeDrive("");  // no drive named: nothing changes
  EXPECT_EQ(os.currentDirectory(), at("HERE"));
}

TEST_F(OsContract, ChangeDriveFailures) {
  EXPECT_EQ(ErrorOf([&] { os.changeDrive(drive(world->missingDrive())); }), err::DeviceUnavailable);
  EXPECT_EQ(ErrorOf([&] { os.changeDrive("1:"); }), err::DeviceUnavailable);
  EXPECT_EQ(os.currentDirectory(), root);

  const char notReady = world->notReadyDrive();
  if (notReady == 0) GTEST_SKIP() << "this machine has no drive without a medium";
  EXPECT_EQ(ErrorOf([&] { os.changeDrive(drive(notReady)); }), err::DiskNotReady);
  EXPECT_EQ(ErrorOf([&] { os.changeDirectory(drive(notReady) + "\\"); }), err::DiskNotReady);
  EXPECT_EQ(os.currentDirectory(), root);
}

TEST_F(OsContract, PathExistsWhateverTheAttributes) {
  world->makeFile(at("A.TXT"), "a");
  world->makeFile(at("HIDDEN.TXT"), "h", /*hidden=*/true);
  world->makeFile(at("SYSTEM.DAT"), "s", /*hidden=*/true, /*system=*/true);
  world->makeFile(at("LOCKED.TXT"), "r");
  world->makeReadOnly(at("LOCKED.TXT"));
  world->makeFolder(at("SUB"));
  const std::string missing = drive(world->missingDrive());

  const struct {
    std::string path;
    bool exists;
  } cases[] = {
      {at("A.TXT"), true},      {at("a.txt"), true},           {at("HIDDEN.TXT"), true},
      {at("SYSTEM.DAT"), true}, {at("LOCKED.TXT"), true},      {at("SUB"), true},
      {at("NONE.TXT"), false},  {at("*.TXT"), false},  // no wildcards
      {at("?.TXT"), false},     {at("MISSING\\A.TXT"), false}, {missing + "\\A.TXT", false},
  };
  for (const auto& c : cases) {
    bool exists = !c.exists;
    EXPECT_EQ(ErrorOf([&] { exists = os.pathExists(c.path); }), 0) << c.path;
    EXPECT_EQ(exists, c.exists) << c.path << "\n" << world->dump();
  }
}

TEST_F(OsContract, ReadOnlyFilesAreNeitherReplacedNorDeleted) {
  world->makeFile(at("NEW.TMP"), "new");
  world->makeFile(at("KEPT.LOG"), "old");
  world->makeReadOnly(at("KEPT.LOG"));
  EXPECT_EQ(ErrorOf([&] { os.replaceFile(at("NEW.TMP"), at("KEPT.LOG")); }), err::PermissionDenied);
  EXPECT_EQ(world->content(at("KEPT.LOG")), "old");
  EXPECT_EQ(world->content(at("NEW.TMP")), "new");
  EXPECT_EQ(ErrorOf([&] { os.deleteFile(at("KEPT.LOG")); }), err::PermissionDenied);
  EXPECT_EQ(world->content(at("KEPT.LOG")), "old");
}

// A new file is made only where no file, folder or link has the name; until keep() it goes
// when it is closed or discarded.
TEST_F(OsContract, CreateNewNeverTakesAnotherFilesPlace) {
  world->makeFile(at("USER.TMP"), "mine");
  world->makeFile(at("HIDDEN.TMP"), "mine too", /*hidden=*/true);
  world->makeFolder(at("FOLDER.TMP"));
  for (const std::string name : {"USER.TMP", "HIDDEN.TMP", "FOLDER.TMP"}) {
    EXPECT_EQ(ErrorOf([&] { os.createNew(at(name)); }), err::PathFileAccess) << name;
  }
  EXPECT_EQ(world->content(at("USER.TMP")), "mine");
  EXPECT_EQ(world->content(at("HIDDEN.TMP")), "mine too");
  EXPECT_TRUE(world->isFolder(at("FOLDER.TMP")));
  EXPECT_EQ(ErrorOf([&] { os.createNew(at("NOPE\\NEW.TMP")); }), err::PathNotFound);
}

TEST_F(OsContract, CreateNewKeepsOnlyWhatIsKept) {
  // Large enough to lie in the file system, not only in a buffer.
  const std::string bytes(3 * 1024 * 1024 + 5, 'k');
  enum class End { Kept, Closed, Discarded, DiscardedAfterKeep, Dropped };
  for (End end : {End::Kept, End::Closed, End::Discarded, End::DiscardedAfterKeep, End::Dropped}) {
    const std::string path = at("NEW" + std::to_string(static_cast<int>(end)) + ".TMP");
    {
      auto file = os.createNew(path);
      EXPECT_TRUE(world->exists(path));
      for (std::size_t done = 0; done < bytes.size(); done += 2048) {
        file->write(bytes.data() + done, std::min<std::size_t>(2048, bytes.size() - done));
      }
      EXPECT_EQ(file->length(), static_cast<std::int64_t>(bytes.size()));
      switch (end) {
        case End::Kept:
          file->keep();
          file->close();
          break;
        case End::Closed:
          file->close();
          break;
        case End::Discarded:
          file->discard();
          break;
        case End::DiscardedAfterKeep:
          file->keep();
          file->discard();
          break;
        case End::Dropped:
          break;  // the program ended with the file open
      }
    }
    if (end == End::Kept) {
      EXPECT_TRUE(world->content(path) == bytes) << path;
    } else {
      EXPECT_FALSE(world->exists(path)) << path << "\n" << world->dump();
    }
  }
}

// A finished new file takes a name only as it is told: a file there is replaced only when
// replace is set, never when it is read-only, a folder never, and whatever the answer short of
// Placed, the new file still goes when it is discarded or closed.
TEST_F(OsContract, PlaceReplacesOnlyWhenToldTo) {
  const std::string bytes(1024 * 1024 + 3, 'p');
  world->makeFile(at("TAKEN.BIN"), "theirs");
  world->makeFile(at("LOCKED.BIN"), "read-only");
  world->makeReadOnly(at("LOCKED.BIN"));
  world->makeFolder(at("FOLDER.BIN"));
  enum class End { Closed, Discarded };
  const struct {
    std::string target;
    bool replace;
    NewFile::Placing answer;  // when it does not fail
    int error;
    End end;
  } cases[] = {
      {"FREE.BIN", false, NewFile::Placing::Placed, 0, End::Closed},
      {"TAKEN.BIN", false, NewFile::Placing::NameTaken, 0, End::Closed},
      {"TAKEN.BIN", false, NewFile::Placing::NameTaken, 0, End::Discarded},
      {"LOCKED.BIN", false, NewFile::Placing::NameTaken, 0, End::Discarded},
      {"LOCKED.BIN", true, NewFile::Placing::Placed, err::PermissionDenied, End::Discarded},
      {"NOPE\\X.BIN", false, NewFile::Placing::Placed, err::PathNotFound, End::Closed},
      // A folder is never replaced, asked or not.
      {"FOLDER.BIN", false, NewFile::Placing::Placed, err::PathFileAccess, End::Discarded},
      {"FOLDER.BIN", true, NewFile::Placing::Placed, err::PathFileAccess, End::Closed},
      {"TAKEN.BIN", true, NewFile::Placing::Placed, 0, End::Closed},
  };
  int n = 0;
  for (const auto& c : cases) {
    std::string name = "T";  // appended: GCC 12 warns (-Wrestrict) on "x" + string
    name += std::to_string(++n) + ".TMP";
    const std::string temporary = at(name);
    const std::string target = at(c.target);
    const std::string before = world->content(target);
    const bool placed = c.answer == NewFile::Placing::Placed && c.error == 0;
    {
      auto file = os.createNew(temporary);
      for (std::size_t done = 0; done < bytes.size(); done += 4096) {
        file->write(bytes.data() + done, std::min<std::size_t>(4096, bytes.size() - done));
      }
      file->finish();
      NewFile::Placing answer = NewFile::Placing::Held;
      EXPECT_EQ(ErrorOf([&] { answer = file->place(target, c.replace); }), c.error) << target;
      if (c.error == 0) {
        EXPECT_EQ(answer, c.answer) << target;
      }
      EXPECT_EQ(world->exists(temporary), !placed) << target;
      if (c.end == End::Closed) {
        file->close();
      } else {
        file->discard();
      }
    }
    EXPECT_FALSE(world->exists(temporary)) << temporary << "\n" << world->dump();
    if (placed) {
      EXPECT_TRUE(world->content(target) == bytes) << target;
    } else {
      EXPECT_EQ(world->content(target), before) << target;
    }
  }
  EXPECT_TRUE(world->isFolder(at("FOLDER.BIN"))) << world->dump();
}

// The copy engine's way: blocks lent by the source are written to a new file as they are, in
// step with the source's own pieces and, after a block of another size, out of step.
TEST_F(OsContract, LentBlocksWrittenToANewFile) {
  std::string bytes(3 * 1024 * 1024 + 777, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<char>((i * 13 + i / 65536) & 0xFF);
  }
  world->makeFile(at("SOURCE.BIN"), bytes);
  auto in = os.openRead(at("SOURCE.BIN"));
  auto out = os.createNew(at("COPY.BIN"));
  std::size_t done = 0;
  auto copy = [&](std::size_t count) {
    const std::span<const char> block = in->lend(count);
    ASSERT_EQ(block.size(), count) << "at " << done;
    out->write(block.data(), block.size());
    done += count;
  };
  while (done < 1024 * 1024) copy(2048);
  copy(1000);  // out of step from here on
  while (bytes.size() - done >= 2048) copy(2048);
  copy(bytes.size() - done);
  EXPECT_EQ(in->lend(2048).size(), 0u);
  in->close();
  out->keep();
  out->close();
  EXPECT_TRUE(world->content(at("COPY.BIN")) == bytes) << "the copy differs from the source";
}

// A transfer moves the source's bytes after what the new file holds, and says how far it is;
// a source shorter than the count is a failure (62) once its bytes are moved, reported once.
TEST_F(OsContract, TransferMovesEveryByteAfterWhatWasWritten) {
  std::string bytes(1024 * 1024 + 2048 * 3 + 777, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<char>((i * 29 + i / 4099) & 0xFF);
  }
  world->makeFile(at("SOURCE.BIN"), bytes);
  const auto size = static_cast<std::int64_t>(bytes.size());
  {
    auto in = os.openRead(at("SOURCE.BIN"));
    auto out = os.createNew(at("COPY.BIN"));
    out->write("HEAD", 4);
    auto move = out->copyFrom(*in, size);
    Transfer::Progress p;
    std::int64_t last = 0;
    // Bounded by time, not by looks: a look may come back at once with events of the thread.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!p.done && std::chrono::steady_clock::now() < until) {
      p = move->wait(size, 100);
      EXPECT_GE(p.bytes, last);
      EXPECT_LE(p.bytes, size);
      last = p.bytes;
    }
    ASSERT_TRUE(p.done);
    EXPECT_EQ(p.bytes, size);
    move.reset();
    in->close();
    out->finish();
    out->keep();
    out->close();
    EXPECT_TRUE(world->content(at("COPY.BIN")) == "HEAD" + bytes) << "the copy differs";
  }
  {
    auto in = os.openRead(at("SOURCE.BIN"));
    auto out = os.createNew(at("LONGER.BIN"));
    auto move = out->copyFrom(*in, size + 10);
    int failures = 0;
    int number = 0;
    Transfer::Progress p;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (failures == 0 && std::chrono::steady_clock::now() < until) {
      try {
        p = move->wait(size + 10, 100);
      } catch (const PlatformError& e) {
        ++failures;
        number = e.number();
      }
    }
    EXPECT_EQ(number, err::PastEndOfFile);
    EXPECT_FALSE(p.done);
    EXPECT_NO_THROW(p = move->wait(size + 10, 0));  // reported once
    EXPECT_FALSE(p.done);
    move.reset();
    out->discard();
    EXPECT_FALSE(world->exists(at("LONGER.BIN"))) << world->dump();
  }
}

}  // namespace
}  // namespace kolvar::contract
