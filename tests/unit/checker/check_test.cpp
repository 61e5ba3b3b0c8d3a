// The checker on discs read from the source tree (the sample disc with one planted fault of
// each kind, the demo disc) and on small in-memory tables; and whether it says what Kolvar
// itself does, file by file, on the simulated machine.
#include <gtest/gtest.h>

#include <algorithm>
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

// A disc of the source tree as drive D:, with Windows in C:\WINDOWS; its files' first bytes
// tell programs from other files, as on the reader's machine. The hidden files are named.
Disc DiscFromFolder(const std::string& folder, const std::vector<std::string>& extraFiles = {},
                    const std::vector<std::string>& hidden = {}) {
  Disc disc;
  disc.drive = "D:";
  disc.winDir = "C:\\WINDOWS\\";
  disc.hidden = hidden;
  const fs::path root = fs::path(KOLVAR_SOURCE_DIR) / folder;
  // A file put in beside the folder's own stands for a program, as the demo lays them out.
  disc.readHead = [root](const std::string& relative, std::size_t count) {
    std::string path = relative;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (!fs::exists(root / fs::path(path))) return std::string("MZ").substr(0, count);
    return ReadFile(root / fs::path(path)).substr(0, count);
  };
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    if (!item.is_regular_file() || item.path().filename() == ".gitattributes") continue;
    std::string relative = fs::relative(item.path(), root).generic_string();
    for (char& c : relative)
      if (c == '/') c = '\\';
    disc.files.push_back(relative);
  }
  for (const auto& file : extraFiles) disc.files.push_back(file);
  SortFiles(disc.files);
  disc.discTable = TableOf("D:\\Kolvar.ext", ReadFile(root / "Kolvar.ext"));
  return disc;
}

// A disc with Kolvar.exe in its root, the files and the table.
Disc DiscOf(const std::vector<std::string>& files, const std::string& table) {
  Disc disc;
  disc.drive = "D:";
  disc.winDir = "C:\\WINDOWS\\";
  disc.files = files;
  disc.files.push_back("Kolvar.exe");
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
  // DEMO\SECRET.ZIP is the hidden file (the source tree cannot hold the attribute).
  Disc disc = DiscFromFolder("tests/unit/checker/sample-disc", {}, {"DEMO\\SECRET.ZIP"});
  disc.winTable = TableOf("C:\\WINDOWS\\Kolvar.ext", std::string(32001, 'x'));
  const Result result = CheckDisc(disc);
  const std::string report = FormatReport(disc, "D:\\", result);

  // The Windows directory's table, the disc's table line by line, then the files.
  EXPECT_EQ(Kinds(result.faults),
            "table-too-long @ C:\\WINDOWS\\Kolvar.ext\n"
            "case-mismatch @ D:\\Kolvar.ext line 2\n"
            "missing-program @ D:\\Kolvar.ext line 3\n"
            "duplicate-entry @ D:\\Kolvar.ext line 4\n"
            "lower-case-letters @ D:\\Kolvar.ext line 5\n"
            "unknown-letters @ D:\\Kolvar.ext line 6\n"
            "unused-entry @ D:\\Kolvar.ext line 7\n"
            "non-ascii @ D:\\Kolvar.ext line 8\n"
            "lf-line-ends @ D:\\Kolvar.ext line 9\n"
            "unknown-letters @ D:\\Kolvar.ext line 11\n"
            "brackets @ D:\\Kolvar.ext line 12\n"
            "no-program @ D:\\Kolvar.ext line 13\n"
            "not-an-entry @ D:\\Kolvar.ext line 14\n"
            "relative-program @ D:\\Kolvar.ext line 15\n"
            "missing-program @ D:\\Kolvar.ext line 16\n"
            "leading-space @ D:\\Kolvar.ext line 17\n"
            "not-a-program @ D:\\Kolvar.ext line 18\n"
            "no-letters @ D:\\Kolvar.ext line 19\n"
            "batch-name @ D:\\DEMO\\100%.BAT\n"
            "hidden-file @ D:\\DEMO\\SECRET.ZIP\n"
            "space-in-path @ D:\\MY FILES\\A.ZIP\n"
            "not-a-program @ D:\\TOOLS\\BROKEN.EXE\n")
      << report;
  EXPECT_EQ(Kinds(result.notes),
            "reader-machine @ D:\\Kolvar.ext line 2\n"
            "dotted-name @ D:\\DEMO\\PATCH_V1.1.ZIP\n")
      << report;
  // Each finding reaches the report with its place.
  for (const auto& f : result.faults)
    EXPECT_NE(report.find(f.kind + "  " + f.where), std::string::npos) << report;
  for (const char* text : {
           "D:\\VIEWER.EXE is not on the disc",
           "\"txt\" never serves the disc's \"TXT\" files",
           "\"Z\" in {CZ}",
           "[CT] is no letters part",
           "D:\\TOOLS\\UNCAB.EXE is not on the disc, where Windows' program search looks first",
           "Windows finds D:\\TOOLS\\UNARJ.EXE only through its program search",
           "22 fault(s)",
       })
    EXPECT_NE(report.find(text), std::string::npos) << text << "\n" << report;

  // One cause, one fault: what it does to the files goes under it, with Kolvar's own words.
  struct Consequence {
    std::string kind, where, line;
  };
  const Consequence consequences[] = {
      {"missing-program", "D:\\Kolvar.ext line 3",
       "D:\\DOCS\\CIKK.DOC: start shows \"A file vagy a program nem létezik!\", and Kolvar ends "
       "(exit 1)"},
      {"missing-program", "D:\\Kolvar.ext line 16",
       "D:\\PROGS\\DATA.CAB: start shows \"A file vagy a program nem létezik!\", and Kolvar ends "
       "(exit 1)"},
      {"no-program", "D:\\Kolvar.ext line 13",
       "D:\\MUSIC\\SONG.MID: start shows \"Hibás file- vagy programnév!\", and Kolvar ends "
       "(exit 1)"},
      {"not-a-program", "D:\\Kolvar.ext line 18",
       "D:\\DOCS\\HELP.HLP: start shows \"Hibás file- vagy programnév!\", and Kolvar ends "
       "(exit 1)"},
      {"batch-name", "D:\\DEMO\\100%.BAT",
       "D:\\DEMO\\100%.BAT: start shows \"Hibás file- vagy programnév!\", and Kolvar ends "
       "(exit 1)"},
      {"hidden-file", "D:\\DEMO\\SECRET.ZIP",
       "D:\\DEMO\\SECRET.ZIP: start shows \"Nem találom a file-t a CD-n!\", and Kolvar ends "
       "(exit 1)"},
      {"hidden-file", "D:\\DEMO\\SECRET.ZIP",
       "D:\\DEMO\\SECRET.ZIP: copy shows \"Nem találom a file-t a CD-n!\", and Kolvar ends "
       "(exit 1)"},
      {"lf-line-ends", "D:\\Kolvar.ext line 9",
       "line 9, \"INF\": its template runs on: \"{C}<LF>BAT {PC}\""},
  };
  for (const auto& c : consequences) {
    SCOPED_TRACE(c.line);
    const auto f = std::find_if(result.faults.begin(), result.faults.end(), [&](const Finding& f) {
      return f.kind == c.kind && f.where == c.where;
    });
    ASSERT_NE(f, result.faults.end());
    EXPECT_NE(std::find(f->consequences.begin(), f->consequences.end(), c.line),
              f->consequences.end())
        << report;
  }

  // What the faults do to the files they touch.
  const Group* txt = GroupOf(result, "D:\\DOCS\\README.TXT");
  ASSERT_NE(txt, nullptr);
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
  EXPECT_EQ(zip->origin, "D:\\Kolvar.ext line 1: %cd%:\\TOOLS\\UNZIP.EXE {CT}");
  const Group* refused = GroupOf(result, "D:\\MY FILES\\A.ZIP");
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(refused->result, "refused");
  // Kolvar takes the text after the first dot, and the group says so.
  const Group* patch = GroupOf(result, "D:\\DEMO\\PATCH_V1.1.ZIP");
  ASSERT_NE(patch, nullptr);
  EXPECT_EQ(patch->ext, "1.ZIP");
  EXPECT_NE(std::find(patch->detail.begin(), patch->detail.end(),
                      "the extension is the text after the first dot of the name"),
            patch->detail.end());
  // Square brackets are no letters: the file is opened at once, "[CT]" an argument.
  const Group* arc = GroupOf(result, "D:\\DATA\\OLD.ARC");
  ASSERT_NE(arc, nullptr);
  EXPECT_EQ(arc->result, "opened at once");
  EXPECT_EQ(arc->command, "D:\\TOOLS\\LHA.EXE [CT] <file>");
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

  const Result bare = CheckDisc(DiscFromFolder("demo"));
  EXPECT_EQ(Kinds(bare.faults),
            "missing-program @ D:\\Kolvar.ext line 1\n"
            "missing-program @ D:\\Kolvar.ext line 4\n"
            "no-kolvar @ D:\\Kolvar.exe\n");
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
  const Disc disc =
      DiscOf({"Kolvar.exe", "Kolvar.ext", "VIEW.EXE", "TOOLS\\UNZIP.EXE", "TOOLS\\UNARJ.EXE",
              "TOOLS\\VIEW.EXE", "DISK1\\SETUP.EXE", "GAMES\\GAME.ZIP", "GAMES\\OLD.ARJ",
              "DOCS\\README.TXT", "DOCS\\MANUAL.PDF", "DOCS\\CIKK.DOC", "DOCS\\TOOL.HLP",
              "DEMO\\START.BAT", "PROGS\\APP.EXE", "PICS\\LOGO.BMP"},
             kGuideTable);
  const Result result = CheckDisc(disc);
  EXPECT_EQ(Kinds(result.faults), "") << FormatReport(disc, "D:\\", result);

  // What the window offers, then what each of its buttons does.
  struct Case {
    std::string file, result, command, detail, actions;
  };
  const std::string copy = "Copy: copies it to C:\\VELK_CD\\<name> and remembers C:\\VELK_CD|";
  const Case cases[] = {
      {"D:\\GAMES\\GAME.ZIP", "window", "D:\\TOOLS\\UNZIP.EXE <file> [path] ",
       "letters: CT|copy to a folder|the chosen folder is put in for [path]|start, fixed command|",
       "Start: starts \"D:\\TOOLS\\UNZIP.EXE <file>  C:\\VELK_CD \" in <folder>|" + copy},
      {"D:\\GAMES\\OLD.ARJ", "window", "D:\\TOOLS\\UNARJ.EXE <file> [path] ",
       "letters: T|Másol is there, greyed out: no copy, the folder is for [path] only|"
       "the chosen folder is put in for [path]|start, fixed command|",
       "Start: starts \"D:\\TOOLS\\UNARJ.EXE <file>  C:\\VELK_CD \" in <folder>|"},
      {"D:\\DOCS\\README.TXT", "opened at once", "C:\\WINDOWS\\notepad.exe <file>", "", ""},
      {"D:\\DOCS\\MANUAL.PDF", "copy only", "", "letters: C|copy to a folder|", copy},
      {"D:\\DOCS\\CIKK.DOC", "window", "D:\\TOOLS\\VIEW.EXE <file>",
       "letters: E|start, fixed command|",
       "Start: starts \"D:\\TOOLS\\VIEW.EXE <file>\" in <folder>|"},
      {"D:\\DOCS\\TOOL.HLP", "window", "D:\\VIEW.EXE <file>",
       "letters: P|start, the command can be edited|",
       "Start: starts \"D:\\VIEW.EXE <file>\" in <folder>|"},
      {"D:\\DEMO\\START.BAT", "window", " <file>",
       "letters: CP|copy to a folder|start, the command can be edited|",
       "Start: starts \"<file>\" in <folder>|" + copy},
      {"D:\\PROGS\\APP.EXE", "window", " <file>",
       "letters: CP|copy to a folder|start, the command can be edited|",
       "Start: starts \"<file>\" in <folder>|" + copy},
      {"D:\\DISK1\\SETUP.EXE", "installer, started from its folder", "<file>", "", ""},
      {"D:\\PICS\\LOGO.BMP", "copy only", "", "letters: C|copy to a folder|", copy},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const Group* g = GroupOf(result, c.file);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->result, c.result);
    EXPECT_EQ(g->command, c.command);
    std::string detail, actions;
    for (const auto& d : g->detail)
      (d.starts_with("Start: ") || d.starts_with("Copy: ") ? actions : detail) += d + "|";
    EXPECT_EQ(detail, c.detail);
    EXPECT_EQ(actions, c.actions);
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
      {"names match in any case for every letter, as Windows compares them",
       {"A.DOC", "ESZKÖZÖK\\NÉZŐ.EXE"},
       "\xEF\xBB\xBF"
       "DOC %cd%:\\eszközök\\néző.exe {E}\r\n",
       ""},
      {"an accent is no case: another letter is another name",
       {"A.DOC", "ESZKOZOK\\NEZO.EXE"},
       "\xEF\xBB\xBF"
       "DOC %cd%:\\eszközök\\néző.exe {E}\r\n",
       "missing-program @ D:\\Kolvar.ext line 1\n"},
      {"a report no other cause explains is still a fault of its file",
       {"CON.TXT"},
       "TXT {C}\r\n",
       "action-fails @ D:\\CON.TXT\n"},
      {"blank lines are no fault", {"A.ZIP", "U.EXE"}, "\r\n  \r\nZIP U.EXE {C}\r\n\t\r\n", ""},
      {"a bare extension is no entry",
       {"A.MID"},
       "MID\r\n",
       "not-an-entry @ D:\\Kolvar.ext line 1\n"},
      {"a tab is not the space",
       {"A.ZIP", "U.EXE"},
       "ZIP\tU.EXE {C}\r\n",
       "not-an-entry @ D:\\Kolvar.ext line 1\n"},
      {"letters in round brackets",
       {"A.ZIP", "U.EXE"},
       "ZIP U.EXE (CT)\r\n",
       "brackets @ D:\\Kolvar.ext line 1\n"},
      {"a letter Kolvar does not know",
       {"A.ZIP", "U.EXE"},
       "ZIP U.EXE {CZ}\r\n",
       "unknown-letters @ D:\\Kolvar.ext line 1\n"},
      {"no program: the file itself is started, and a program file can be",
       {"A.COM"},
       "COM {E}\r\n",
       ""},
      {"no program: a document cannot be started",
       {"A.MID"},
       "MID {P}\r\n",
       "no-program @ D:\\Kolvar.ext line 1\n"},
      {"no program for unpacking either",
       {"A.ZIP"},
       "ZIP {T}\r\n",
       "no-program @ D:\\Kolvar.ext line 1\n"},
      {"a program named from the disc's root without %cd%: is found by the search",
       {"A.ARJ", "TOOLS\\UNARJ.EXE"},
       "ARJ TOOLS\\UNARJ.EXE {T}\r\n",
       "relative-program @ D:\\Kolvar.ext line 1\n"},
      {"and missing there, Kolvar reports it",
       {"A.ARJ"},
       "ARJ TOOLS\\UNARJ.EXE {T}\r\n",
       "missing-program @ D:\\Kolvar.ext line 1\n"},
      {"a line that begins with a space serves names without a dot",
       {"A.ZIP", "U.EXE"},
       " ZIP U.EXE {C}\r\n",
       "leading-space @ D:\\Kolvar.ext line 1\n"},
      {"a batch file in the window: Start refuses a name with %",
       {"100%.BAT", "OK.BAT"},
       "BAT {PC}\r\n",
       "batch-name @ D:\\100%.BAT\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Disc disc = DiscOf(c.files, c.table);
    const Result result = CheckDisc(disc);
    EXPECT_EQ(Kinds(result.faults), c.faults) << FormatReport(disc, "D:\\", result);
  }
}

// A table saved with LF alone is one fault: every template runs on into the next lines, and
// what that does goes under it, not as faults of the lines it swallowed.
TEST(Checker, LineEndsAreOneCause) {
  const Disc disc = DiscOf({"A.ZIP", "B.rar", "C.DOC", "D.TXT", "U.EXE"},
                           "ZIP U.EXE {CT}\nrar U.EXE {c}\nDOC {E}\nTXT {C}\n");
  const Result result = CheckDisc(disc);
  const std::string report = FormatReport(disc, "D:\\", result);
  ASSERT_EQ(Kinds(result.faults), "lf-line-ends @ D:\\Kolvar.ext line 1\n") << report;
  const auto& lines = result.faults[0].consequences;
  EXPECT_EQ(lines.size(), 4u + 1u) << report;  // each entry, and C.DOC's Start
  for (const auto& line : lines) EXPECT_LT(line.size(), 120u) << line;
  EXPECT_NE(report.find("      line 2, \"rar\": its template runs on: \"U.EXE {c}<LF>DOC"),
            std::string::npos)
      << report;
}

// A disc without Kolvar.exe in its root does not check clean, table or none.
TEST(Checker, NoKolvarIsAFault) {
  Disc disc;
  disc.drive = "D:";
  disc.winDir = "C:\\WINDOWS\\";
  disc.files = {"DOCS\\A.TXT"};
  disc.discTable.path = "D:\\Kolvar.ext";
  const Result result = CheckDisc(disc);
  EXPECT_EQ(Kinds(result.faults), "no-kolvar @ D:\\Kolvar.exe\n");
  EXPECT_EQ(Kinds(result.notes), "no-table @ D:\\Kolvar.ext\n");
  disc.files.push_back("kolvar.EXE");  // any case
  EXPECT_EQ(Kinds(CheckDisc(disc).faults), "");
}

// A hidden or system file is not found by the window's Start and Copy: a fault where the
// window offers them, a note where the file is opened at once.
TEST(Checker, HiddenFiles) {
  Disc disc = DiscOf({"A.ZIP", "B.TXT", "U.EXE"}, "ZIP U.EXE {CT}\r\nTXT U.EXE\r\n");
  disc.hidden = {"A.ZIP", "B.TXT"};
  const Result result = CheckDisc(disc);
  EXPECT_EQ(Kinds(result.faults), "hidden-file @ D:\\A.ZIP\n");
  ASSERT_EQ(result.faults.size(), 1u);
  EXPECT_EQ(
      result.faults[0].consequences,
      (std::vector<std::string>{
          "D:\\A.ZIP: start shows \"Nem találom a file-t a CD-n!\", and Kolvar ends (exit 1)",
          "D:\\A.ZIP: copy shows \"Nem találom a file-t a CD-n!\", and Kolvar ends (exit 1)"}));
  EXPECT_EQ(Kinds(result.notes), "hidden-file @ D:\\B.TXT\n");
  const Group* txt = GroupOf(result, "D:\\B.TXT");
  ASSERT_NE(txt, nullptr);
  EXPECT_EQ(txt->result, "opened at once");
}

// Wording: tabs by name inside quotes, commands with quotes of their own shown bare.
TEST(Checker, ReportWording) {
  EXPECT_EQ(ShowCommand("D:\\TOOLS\\UNZIP.EXE <file> [path] "),
            "\"D:\\TOOLS\\UNZIP.EXE <file> [path] \"");
  EXPECT_EQ(ShowCommand("\"D:\\MY TOOLS\\U.EXE\" <file> [path] "),
            "\"D:\\MY TOOLS\\U.EXE\" <file> [path]<SP>");
  EXPECT_EQ(ShowCommand(" \"<file>\""), "<SP>\"<file>\"");
  EXPECT_EQ(ShowCommand("A\tB"), "\"A<TAB>B\"");

  const Disc disc = DiscOf({"A.ZIP", "U.EXE"}, "ZIP\tU.EXE {C}\r\n");
  const Result result = CheckDisc(disc);
  ASSERT_EQ(result.faults.size(), 1u);
  EXPECT_EQ(result.faults[0].text,
            "\"ZIP<TAB>U.EXE {C}\" has a tab, not a space, after its extension: no file comes "
            "to it (Kolvar looks for one space)");
}

TEST(Checker, WindowsTableAnswersFirst) {
  Disc disc = DiscOf({"A.TXT", "B.DOC"}, "TXT {C}\r\nDOC {C}\r\n");
  disc.winTable = TableOf("C:\\WINDOWS\\Kolvar.ext", "TXT %windir%\\notepad.exe\r\nMID {C}\r\n");
  const Result result = CheckDisc(disc);
  // Every reader without a table of their own gets the disc's line: a note, not a fault.
  EXPECT_EQ(Kinds(result.faults), "");
  EXPECT_EQ(Kinds(result.notes),
            "reader-machine @ C:\\WINDOWS\\Kolvar.ext line 1\n"
            "overridden-entry @ D:\\Kolvar.ext line 1\n");
  EXPECT_NE(result.notes[1].text.find("Windows directory's table answers first"),
            std::string::npos);
  const Group* txt = GroupOf(result, "D:\\A.TXT");
  ASSERT_NE(txt, nullptr);
  EXPECT_EQ(txt->origin, "C:\\WINDOWS\\Kolvar.ext line 1: %windir%\\notepad.exe");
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

// Every file of the sample disc and every action of its window, run on the simulated machine
// (another implementation of the platform, kept true to Windows by the contract tests): what
// Kolvar starts, copies, shows and how it ends, and the window it sets up, are what the
// checker's prediction says. The simulated machine runs any file it is asked to and knows no
// program search, so the starts that hang on those two (a file without a program's header, a
// program found only through the search) are left to the end-to-end tests under Wine.
TEST_F(CheckerAgreesWithKolvar, OnEveryActionOfEveryFileOfTheSampleDisc) {
  const Disc disc = DiscFromFolder("tests/unit/checker/sample-disc", {}, {"DEMO\\SECRET.ZIP"});
  const Result result = CheckDisc(disc);
  for (const auto& file : disc.files)
    machine.file("D:\\" + file, "data", file == "DEMO\\SECRET.ZIP");
  machine.file("D:\\Kolvar.ext", disc.discTable.text);
  int actions = 0;
  for (const auto& p : result.predictions) {
    for (const auto& a : p.actions) {
      SCOPED_TRACE(p.file + " " + NameOf(a.action));
      if (a.place == ProgramPlace::Search) continue;
      if (a.outcome == Outcome::Report && !a.program.empty() && a.place != ProgramPlace::None)
        continue;  // the system refuses a file that is no program
      Launch() = LaunchContext{};
      UnloadFrmStart();
      machine.started.clear();
      machine.messages.clear();
      machine.setCurrent("D:\\");  // the menu starts Kolvar there
      std::string ran = RunMainGuarded(p.file);
      if (a.action != Action::Open) {
        ASSERT_EQ(ran, "returned");
        machine.messages.clear();
        sim::SimButton& b = button(a.action == Action::Start ? f().btnStart : f().btnCopy);
        ran = Act([&b] { RunGuarded([&b] { b.click(); }); });
      }
      EXPECT_EQ(ran, a.exitCode == -1 ? "returned" : "exit " + std::to_string(a.exitCode));
      std::vector<std::string> said;
      for (const auto& m : a.messages)
        said.push_back(m.title + " | " + std::to_string(m.style) + " | " + m.text);
      EXPECT_EQ(Shown(), said);
      if (a.outcome == Outcome::Started) {
        ASSERT_EQ(machine.started.size(), 1u);
        EXPECT_EQ(machine.started[0].commandLine, a.commandLine);
        EXPECT_EQ(machine.started[0].currentDirectory, a.currentDirectory);
      } else {
        EXPECT_TRUE(machine.started.empty());
      }
      if (a.outcome == Outcome::Copied) {
        EXPECT_TRUE(machine.exists(a.copiedTo)) << machine.dump();
      }
      if (a.outcome == Outcome::Window) {
        EXPECT_EQ(Enabled(), p.shown.enabled);
        EXPECT_EQ(text(f().txtStart).text(), p.shown.command);
        EXPECT_EQ(text(f().txtCopy).text(), p.shown.copyFolder);
        EXPECT_EQ(f().fraCopy->caption(), p.shown.copyCaption);
        EXPECT_EQ(window().caption(), p.shown.caption);
      }
      ++actions;
    }
  }
  // Every file but Kolvar.exe and its table, each opened, most also started or copied.
  EXPECT_EQ(result.predictions.size(), disc.files.size() - 2);
  EXPECT_GT(actions, static_cast<int>(result.predictions.size()) + 20);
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
