// The checker on discs read from the source tree (the sample disc with one planted fault of
// each kind, the demo disc) and on small in-memory tables; and whether it says what Kolvar
// itself does, file by file, on the simulated machine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "checker/check.h"
#include "checker/disc.h"
#include "checker/options.h"
#include "checker/report.h"
#include "launch/text.h"
#include "tests/unit/window_fixture.h"

namespace kolvar::check {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps CR LF pairs and lone LFs as they are on disc, which the line-end checks depend
// on. A path that cannot be opened gives an empty string, not an error.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Bytes of code page 1252's Latin-1 range as UTF-8, as a Western Windows reads them.
std::string Latin1ToUtf8(const std::string& bytes) {
  std::string out;
  // The loop variable is unsigned on purpose: as a signed char, a byte such as 0xE9 would be
  // negative, pass the test below 0x80 and be copied out unencoded.
  for (unsigned char c : bytes) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // Two-byte form: 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9. Two bytes are enough
      // for every value up to 0xFF.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Builds a table as if it had been read from path. It is marked present even when bytes is empty,
// so an empty table stays distinct from a missing one, which is a default TableFile with only its
// path set.
TableFile TableOf(const std::string& path, const std::string& bytes) {
  TableFile table;
  table.path = path;
  table.present = true;
  table.length = static_cast<std::int64_t>(bytes.size());
  // The limit is inclusive: 32000 bytes are still read, 32001 are too many. A table over the limit
  // keeps its length, but its bytes and text stay empty.
  table.tooLong = table.length > 32000;
  if (!table.tooLong) {
    table.bytes = bytes;
    // Kolvar reads UTF-8 behind a byte-order mark, and the code page otherwise.
    table.text = bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : Latin1ToUtf8(bytes);
  }
  return table;
}

// A disc of the source tree as drive D:, with Windows in C:\WINDOWS.
Disc DiscFromFolder(const std::string& folder, const std::vector<std::string>& extraFiles = {}) {
  // The disc gets no Windows table here; a test that wants one sets winTable afterwards. Every
  // path in files is relative to the root, without the drive.
  Disc disc;
  disc.drive = "D:";
  disc.winDir = "C:\\WINDOWS\\";
  const fs::path root = fs::path(KOLVAR_SOURCE_DIR) / folder;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    if (!item.is_regular_file()) continue;
    std::string relative = fs::relative(item.path(), root).generic_string();
    for (char& c : relative)
      if (c == '/') c = '\\';
    disc.files.push_back(relative);
  }
  // These files exist by name only: nothing is read for them, so they need not be in the source
  // tree.
  for (const auto& file : extraFiles) disc.files.push_back(file);
  // Directory iteration has no fixed order, so sorting comes last, after the extra names, to make
  // the findings and groups come out the same on every host.
  SortFiles(disc.files);
  disc.discTable = TableOf("D:\\Kolvar.ext", ReadFile(root / "Kolvar.ext"));
  return disc;
}

// The table is attached whether or not files names Kolvar.ext. A test that wants the table to be
// listed as a file on the disc has to name it.
Disc DiscOf(const std::vector<std::string>& files, const std::string& table) {
  Disc disc;
  disc.drive = "D:";
  disc.winDir = "C:\\WINDOWS\\";
  disc.files = files;
  SortFiles(disc.files);
  disc.discTable = TableOf("D:\\Kolvar.ext", table);
  return disc;
}

// One line per finding, in the order the checker gave them, so a comparison with this string pins
// the order and the count as well as the kinds. The finding's text is left out and has to be
// tested separately.
std::string Kinds(const std::vector<Finding>& findings) {
  std::string out;
  for (const auto& f : findings) out += f.kind + " @ " + f.where + "\n";
  return out;
}

// The file is matched exactly, letter case included, and with its drive, as in D:\A.TXT. The
// pointer leads into result, so result must outlive it; nullptr means that no group lists the
// file.
const Group* GroupOf(const Result& result, const std::string& file) {
  for (const auto& g : result.groups)
    for (const auto& f : g.files)
      if (f == file) return &g;
  return nullptr;
}

// --- The sample disc: one planted fault of each kind ---------------------------------------

TEST(Checker, SampleDiscNamesEachPlantedFaultWithItsTableLine) {
  Disc disc = DiscFromFolder("tests/unit/checker/sample-disc");
  // One byte over the limit, so this table is reported but answers no lookups: the origins checked
  // below all come from the disc's own table or from no entry.
  disc.winTable = TableOf("C:\\WINDOWS\\Kolvar.ext", std::string(32001, 'x'));
  const Result result = CheckDisc(disc);
  const std::string report = FormatReport(disc, "D:\\", result);

  // Ten findings in a fixed order, matching the "10 fault(s)" expected in the report. The
  // reader-machine note is kept apart and does not add to that number.
  EXPECT_EQ(Kinds(result.faults),
            "table-too-long @ C:\\WINDOWS\\Kolvar.ext\n"
            "lf-line-ends @ D:\\Kolvar.ext line 9\n"
            "non-ascii @ D:\\Kolvar.ext line 8\n"
            "space-in-path @ D:\\MY FILES\\A.ZIP\n"
            "case-mismatch @ D:\\Kolvar.ext line 2\n"
            "missing-program @ D:\\Kolvar.ext line 3\n"
            "duplicate-entry @ D:\\Kolvar.ext line 4\n"
            "lower-case-letters @ D:\\Kolvar.ext line 5\n"
            "no-letters @ D:\\Kolvar.ext line 6\n"
            "unused-entry @ D:\\Kolvar.ext line 7\n")
      << report;
  EXPECT_EQ(Kinds(result.notes), "reader-machine @ D:\\Kolvar.ext line 2\n") << report;
  // Each finding reaches the report with its place.
  for (const auto& f : result.faults)
    EXPECT_NE(report.find(f.kind + "  " + f.where), std::string::npos) << report;
  EXPECT_NE(report.find("D:\\VIEWER.EXE is not on the disc"), std::string::npos) << report;
  EXPECT_NE(report.find("\"txt\" never serves the disc's \"TXT\" files"), std::string::npos);
  EXPECT_NE(report.find("10 fault(s)"), std::string::npos);

  // What the faults do to the files they touch.
  const Group* txt = GroupOf(result, "D:\\DOCS\\README.TXT");
  ASSERT_NE(txt, nullptr);
  // The table's entry is written "txt" and the lookup heeds case, so README.TXT falls back to the
  // {C} used when there is no entry: it can only be copied.
  EXPECT_EQ(txt->result, "copy only");
  EXPECT_EQ(txt->origin, "no entry: {C}");
  const Group* dat = GroupOf(result, "D:\\DATA\\X.DAT");
  ASSERT_NE(dat, nullptr);
  EXPECT_EQ(dat->result, "window with Exit only");
  const Group* inf = GroupOf(result, "D:\\DATA\\SETUP.INF");
  ASSERT_NE(inf, nullptr);
  EXPECT_EQ(inf->origin, "D:\\Kolvar.ext line 9: {C}<LF>BAT {PC}");
  // The next line came along: T from "BAT", P and C from "{PC}".
  EXPECT_EQ(inf->command, " <file> [path] ");
  const Group* zip = GroupOf(result, "D:\\DEMO\\GAME.ZIP");
  ASSERT_NE(zip, nullptr);
  // The origin quotes the template as written, with %cd% still in it; only a group's command has
  // it replaced.
  EXPECT_EQ(zip->origin, "D:\\Kolvar.ext line 1: %cd%:\\TOOLS\\UNZIP.EXE {CT}");
  const Group* refused = GroupOf(result, "D:\\MY FILES\\A.ZIP");
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(refused->result, "refused");
}

// --- The demo disc ---------------------------------------------------------------------------

TEST(Checker, DemoDiscAsLaidOutChecksClean) {
  // The demo and the end-to-end tests lay the disc out with Kolvar.exe and stand-ins for the
  // installer and the two tools; demo/ itself does not hold the tools.
  const Disc disc = DiscFromFolder(
      "demo", {"Kolvar.exe", "DISK1\\SETUP.EXE", "TOOLS\\UNZIP.EXE", "TOOLS\\VIEW.EXE"});
  const Result result = CheckDisc(disc);
  const std::string report = FormatReport(disc, "D:\\", result);
  EXPECT_EQ(Kinds(result.faults), "") << report;
  EXPECT_EQ(Kinds(result.notes), "reader-machine @ D:\\Kolvar.ext line 2\n") << report;

  // Without the four added names, just the table lines whose programs are gone are faulted. The
  // absence of the launcher and the installer brings no fault of its own.
  const Result bare = CheckDisc(DiscFromFolder("demo"));
  EXPECT_EQ(Kinds(bare.faults),
            "missing-program @ D:\\Kolvar.ext line 1\n"
            "missing-program @ D:\\Kolvar.ext line 4\n");
}

// --- The editor's guide: each example line and what the reader gets -------------------------

// docs/authoring.md quotes this table and these results.
const char kGuideTable[] =
    "ZIP %cd%:\\TOOLS\\UNZIP.EXE {CT}\r\n"
    "ARJ %cd%:\\TOOLS\\UNARJ.EXE {T}\r\n"
    "TXT %windir%\\notepad.exe\r\n"
    "PDF {C}\r\n"
    "DOC %cd%:\\TOOLS\\VIEW.EXE {E}\r\n"
    "HLP VIEW.EXE {P}\r\n"
    "BAT {PC}\r\n";

TEST(Checker, GuideExamplesGiveWhatTheGuideSays) {
  // Each program the table places on the disc is listed, and each extension in the table has a
  // file. Dropping one would add a missing-program or unused-entry fault and break the empty list
  // expected below.
  const Disc disc =
      DiscOf({"Kolvar.exe", "Kolvar.ext", "VIEW.EXE", "TOOLS\\UNZIP.EXE", "TOOLS\\UNARJ.EXE",
              "TOOLS\\VIEW.EXE", "DISK1\\SETUP.EXE", "GAMES\\GAME.ZIP", "GAMES\\OLD.ARJ",
              "DOCS\\README.TXT", "DOCS\\MANUAL.PDF", "DOCS\\CIKK.DOC", "DOCS\\TOOL.HLP",
              "DEMO\\START.BAT", "PROGS\\APP.EXE", "PICS\\LOGO.BMP"},
             kGuideTable);
  const Result result = CheckDisc(disc);
  EXPECT_EQ(Kinds(result.faults), "") << FormatReport(disc, "D:\\", result);

  struct Case {
    std::string file, result, command, detail;
  };
  const Case cases[] = {
      {"D:\\GAMES\\GAME.ZIP", "window", "D:\\TOOLS\\UNZIP.EXE <file> [path] ",
       "letters: CT|copy to a folder|the chosen folder is put in for [path]|start, fixed command|"},
      {"D:\\GAMES\\OLD.ARJ", "window", "D:\\TOOLS\\UNARJ.EXE <file> [path] ",
       "letters: T|no copy button|the chosen folder is put in for [path]|start, fixed command|"},
      {"D:\\DOCS\\README.TXT", "opened at once", "C:\\WINDOWS\\notepad.exe <file>", ""},
      {"D:\\DOCS\\MANUAL.PDF", "copy only", "", "letters: C|copy to a folder|"},
      {"D:\\DOCS\\CIKK.DOC", "window", "D:\\TOOLS\\VIEW.EXE <file>",
       "letters: E|start, fixed command|"},
      {"D:\\DOCS\\TOOL.HLP", "window", "D:\\VIEW.EXE <file>",
       "letters: P|start, the command can be edited|"},
      {"D:\\DEMO\\START.BAT", "window", " <file>",
       "letters: CP|copy to a folder|start, the command can be edited|"},
      {"D:\\PROGS\\APP.EXE", "window", " <file>",
       "letters: CP|copy to a folder|start, the command can be edited|"},
      {"D:\\DISK1\\SETUP.EXE", "installer, started from its folder", "<file>", ""},
      {"D:\\PICS\\LOGO.BMP", "copy only", "", "letters: C|copy to a folder|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const Group* g = GroupOf(result, c.file);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->result, c.result);
    EXPECT_EQ(g->command, c.command);
    std::string detail;
    // Each detail line is closed with a bar, so a missing, extra or reordered line changes the
    // string. A file opened at once has no detail and gives an empty string.
    for (const auto& d : g->detail) detail += d + "|";
    EXPECT_EQ(detail, c.detail);
  }
  // The launcher and its table are not files the menu hands over.
  EXPECT_EQ(GroupOf(result, "D:\\Kolvar.exe"), nullptr);
  EXPECT_EQ(GroupOf(result, "D:\\Kolvar.ext"), nullptr);
}

// --- Small tables: what each fault hangs on --------------------------------------------------

TEST(Checker, FaultsOfSmallTables) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::string table;
    std::string faults;
  };
  const Case cases[] = {
      {"program named without .exe is found with it",
       {"A.ZIP", "UNZIP.EXE"},
       "ZIP UNZIP {C}\r\n",
       ""},
      {"program in a quoted folder",
       {"A.ZIP", "MY TOOLS\\UNZIP.EXE"},
       "ZIP \"%cd%:\\MY TOOLS\\UNZIP.EXE\" {E}\r\n",
       "space-in-path @ D:\\MY TOOLS\\UNZIP.EXE\n"},
      {"a table entry for programs is never read",
       {"A.EXE"},
       "EXE VIEW.EXE\r\n",
       "missing-program @ D:\\Kolvar.ext line 1\nunused-entry @ D:\\Kolvar.ext line 1\n"},
      {"an empty template counts as no entry",
       {"A.TXT"},
       "TXT  \r\n",
       "unused-entry @ D:\\Kolvar.ext line 1\n"},
      {"mixed letters: the lower one is lost",
       {"A.ZIP", "U.EXE"},
       "ZIP U.EXE {Ct}\r\n",
       "lower-case-letters @ D:\\Kolvar.ext line 1\n"},
      {"lone closing brace",
       {"A.TXT", "V.EXE"},
       "TXT V.EXE {}\r\n",
       "no-letters @ D:\\Kolvar.ext line 1\n"},
      {"a UTF-8 table with its mark is read alike everywhere",
       {"A.TXT"},
       "\xEF\xBB\xBFTXT {C} \xC3\xA9\r\n",
       ""},
      {"CR alone ends no line for the lookup",
       {"A.TXT", "B.DOC"},
       "TXT {C}\rDOC {C}\r\n",
       "lf-line-ends @ D:\\Kolvar.ext line 1\n"},
      {"other drives are the reader's", {"A.TXT"}, "TXT C:\\TOOLS\\V.EXE\r\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Disc disc = DiscOf(c.files, c.table);
    const Result result = CheckDisc(disc);
    EXPECT_EQ(Kinds(result.faults), c.faults) << FormatReport(disc, "D:\\", result);
  }
}

TEST(Checker, WindowsTableAnswersFirst) {
  Disc disc = DiscOf({"A.TXT", "B.DOC"}, "TXT {C}\r\nDOC {C}\r\n");
  // The TXT entry here hides the disc's TXT entry, which is then reported as unused. MID matches
  // no file either but brings no fault, since the expected list names only the disc's line.
  disc.winTable = TableOf("C:\\WINDOWS\\Kolvar.ext", "TXT %windir%\\notepad.exe\r\nMID {C}\r\n");
  const Result result = CheckDisc(disc);
  EXPECT_EQ(Kinds(result.faults), "unused-entry @ D:\\Kolvar.ext line 1\n");
  EXPECT_NE(result.faults[0].text.find("Windows directory's table answers first"),
            std::string::npos);
  const Group* txt = GroupOf(result, "D:\\A.TXT");
  ASSERT_NE(txt, nullptr);
  EXPECT_EQ(txt->origin, "C:\\WINDOWS\\Kolvar.ext line 1: %windir%\\notepad.exe");
  // winDir ends in a backslash and the template has another after %windir%, yet the command must
  // hold just one between the two parts.
  EXPECT_EQ(txt->command, "C:\\WINDOWS\\notepad.exe <file>");
}

TEST(Checker, GroupsAreByExtensionWithEveryFileListed) {
  // The files are given out of order on purpose: groups must come out by extension and the files
  // within them sorted. EXE gives two groups because SETUP.EXE is treated as an installer and
  // P.EXE is not, so a group shares its result as well as its extension.
  const Disc disc = DiscOf({"b\\TWO.TXT", "a\\ONE.TXT", "X.ZIP", "SETUP.EXE", "P.EXE"}, "");
  const Result result = CheckDisc(disc);
  std::string out;
  for (const auto& g : result.groups) {
    out += g.ext + ":" + g.result + ":";
    for (const auto& f : g.files) out += f + ",";
    out += "\n";
  }
  EXPECT_EQ(out,
            "EXE:window:D:\\P.EXE,\n"
            "EXE:installer, started from its folder:D:\\SETUP.EXE,\n"
            "TXT:copy only:D:\\a\\ONE.TXT,D:\\b\\TWO.TXT,\n"
            "ZIP:copy only:D:\\X.ZIP,\n");
  // An empty table is a table, a missing one a note.
  EXPECT_EQ(Kinds(result.notes), "");
  Disc none = disc;
  // A fresh TableFile stands for a table that is not there. The path is put back because the note
  // names the place where the table was looked for.
  none.discTable = TableFile{};
  none.discTable.path = "D:\\Kolvar.ext";
  EXPECT_EQ(Kinds(CheckDisc(none).notes), "no-table @ D:\\Kolvar.ext\n");
}

// --- The options -----------------------------------------------------------------------------

TEST(Checker, Options) {
  struct Case {
    std::vector<std::string> args;
    std::string error, root, drive, table, windir;
  };
  // Options may stand before or after the root. The drive is brought to one form: both "e:" and
  // "E:\" become "E:", while "EE" is refused.
  const Case cases[] = {
      {{"Z:\\disc"}, "", "Z:\\disc", "", "", ""},
      {{"Z:\\disc", "--drive", "e:"}, "", "Z:\\disc", "E:", "", ""},
      {{"--drive", "E:\\", "Z:\\disc", "--windows-table", "C:\\W\\Kolvar.ext", "--windows-dir",
        "C:\\W"},
       "",
       "Z:\\disc",
       "E:",
       "C:\\W\\Kolvar.ext",
       "C:\\W"},
      {{}, "no disc root given", "", "", "", ""},
      {{"Z:\\disc", "--drive"}, "--drive needs a value", "", "", "", ""},
      {{"Z:\\disc", "--drive", "EE"},
       "--drive takes a drive letter and a colon, such as D:",
       "",
       "",
       "",
       ""},
      {{"Z:\\disc", "--fast"}, "unknown option --fast", "", "", "", ""},
      {{"Z:\\a", "Z:\\b"}, "one disc root only", "", "", "", ""},
  };
  for (const auto& c : cases) {
    Options options;
    EXPECT_EQ(ParseOptions(c.args, options), c.error);
    // After an error the contents of options are not compared, so the empty strings in those rows
    // promise nothing about them.
    if (!c.error.empty()) continue;
    EXPECT_EQ(options.root, c.root);
    EXPECT_EQ(options.drive, c.drive);
    EXPECT_EQ(options.windowsTable, c.table);
    EXPECT_EQ(options.windowsDir, c.windir);
  }
  // Asking for help succeeds without a disc root, although an empty argument list is an error.
  Options help;
  EXPECT_EQ(ParseOptions({"/?"}, help), "");
  EXPECT_TRUE(help.help);
}

// --- The checker says what Kolvar does -------------------------------------------------------

class CheckerAgreesWithKolvar : public test::WindowFixture {};

// Every file of the sample disc, run through Main on the simulated machine: the command
// Kolvar starts or shows, and whether its window offers anything, are what the checker said.
TEST_F(CheckerAgreesWithKolvar, OnEveryFileOfTheSampleDisc) {
  const Disc disc = DiscFromFolder("tests/unit/checker/sample-disc");
  const Result result = CheckDisc(disc);
  for (const auto& file : disc.files) machine.file("D:\\" + file, "data");
  // This must follow the loop above, which also wrote "data" into Kolvar.ext because the disc
  // lists it as a file; file() replaces that with the real table.
  machine.file("D:\\Kolvar.ext", disc.discTable.text);
  int checked = 0;
  for (const auto& g : result.groups) {
    for (const auto& file : g.files) {
      SCOPED_TRACE(file);
      // The launch context and the start window outlast a run, as do the machine's logs. All are
      // reset before each file so that one run's state cannot decide the next one's result.
      Launch() = LaunchContext{};
      UnloadFrmStart();
      machine.started.clear();
      machine.messages.clear();
      const std::string ran = RunMain(file);
      std::string command = g.command;
      if (auto at = command.find("<file>"); at != std::string::npos) command.replace(at, 6, file);
      if (g.result == "refused") {
        EXPECT_EQ(ran, "exit 2");
      } else if (g.result == "opened at once" || g.result.starts_with("installer")) {
        // Exactly one start is required, which also makes the index below valid. As an ASSERT it
        // ends the whole test, not just this file's turn.
        ASSERT_EQ(machine.started.size(), 1u);
        EXPECT_EQ(machine.started[0].commandLine, command);
      } else {
        ASSERT_EQ(ran, "returned");
        EXPECT_TRUE(machine.started.empty());
        // No folder has been chosen yet, so where T is set the window still shows [path]
        // literally, just as the checker prints it.
        EXPECT_EQ(text(f().txtStart).text(), command);
        EXPECT_EQ(
            f().btnCopy->enabled(),
            g.result == "copy only" ||
                g.detail.end() != std::find(g.detail.begin(), g.detail.end(), "copy to a folder"));
        // Comparing the two truths checks both directions: a window with only its last flag on
        // must be an Exit-only group, and any other group must offer something more.
        EXPECT_EQ(g.result == "window with Exit only", Enabled() == "0000001");
      }
      ++checked;
    }
  }
  // Catches a file that the checker put in no group, which the loops above would pass over
  // silently, or one listed twice.
  EXPECT_EQ(checked, static_cast<int>(disc.files.size()) - 1);  // all but Kolvar.ext
}

}  // namespace
}  // namespace kolvar::check

namespace kolvar::check {
namespace {

// A batch file opened at once is quoted where cmd.exe would read its name, and refused where
// no quoting helps; the checker shows both as Kolvar does them.
TEST(Checker, BatchFilesOpenedAtOnce) {
  // A lone { gives no letters and so opens the file at once, unlike {}, which the small tables
  // above expect to be faulted. In R&D.BAT, cmd.exe would take & as the end of a command unless
  // quoted; % is special to it even inside quotes, so 100%.BAT is refused.
  const Disc disc = DiscOf({"A.BAT", "R&D.BAT", "100%.BAT"}, "BAT {\r\n");
  const Result result = CheckDisc(disc);
  EXPECT_EQ(Kinds(result.faults), "batch-name @ D:\\100%.BAT\n");
  const Group* plain = GroupOf(result, "D:\\A.BAT");
  const Group* quoted = GroupOf(result, "D:\\R&D.BAT");
  const Group* refused = GroupOf(result, "D:\\100%.BAT");
  ASSERT_TRUE(plain && quoted && refused);
  EXPECT_EQ(plain->command, "<file>");
  EXPECT_EQ(quoted->command, "\"<file>\"");
  EXPECT_EQ(refused->result, "refused");
}

}  // namespace
}  // namespace kolvar::check
