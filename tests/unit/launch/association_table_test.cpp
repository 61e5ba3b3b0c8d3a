// The association table: an entry's lookup in one table text, and the template for a file
// from the Windows directory's table, the disc's table, or the fixed templates.
#include <optional>
#include <string>
#include <vector>

#include "launch/command/association_table.h"
#include "tests/unit/launch_fixture.h"

namespace kolvar::test {
namespace {

using test::operator<<;  // names the table rows in test output

using Lines = std::vector<std::string>;

// --- LookupExt ------------------------------------------------------------------------------

struct LookupCase {
  const char* name;
  std::string ext;
  std::string text;
  // An empty string stands for a missing entry and for an entry with a blank template alike; the
  // rows cannot tell the two apart, and neither can a caller of LookupExt.
  std::string expected;
};

class ExtLookup : public ::testing::TestWithParam<LookupCase> {};

// The lookup gets the extension and the whole table as plain text, so these rows need no machine
// and no files.
TEST_P(ExtLookup, FindsTheTrimmedTemplateOfTheFirstEntry) {
  const LookupCase& c = GetParam();
  EXPECT_EQ(LookupExt(c.ext, c.text), c.expected);
}

// The two literals join into one text of three lines, each ended by CR LF. ZIP sits in the middle
// so that a row can check an entry with neighbours on both sides.
const char* const kTable =
    "TXT %windir%\\notepad.exe\r\nZIP %cd%:\\TOOLS\\UNZIP.EXE {CT}\r\n"
    "DOC {C}\r\n";

// Together the rows pin down the line rules. An entry starts at the beginning of the text or after
// an LF, and its template runs to the next CR or the end of the text. So "TXT a.exe\nZIP
// b.exe\r\n" gives "a.exe\nZIP b.exe" for TXT, yet ZIP is still found after a lone LF. The
// extension must be followed by a space, which is why an empty one matches a line that begins with
// a space. Only spaces are trimmed, not tabs, and a blank first entry still hides a later one.
INSTANTIATE_TEST_SUITE_P(
    LookupExt, ExtLookup,
    ::testing::Values(
        LookupCase{"FirstLine", "TXT", kTable, "%windir%\\notepad.exe"},
        LookupCase{"MiddleLine", "ZIP", kTable, "%cd%:\\TOOLS\\UNZIP.EXE {CT}"},
        LookupCase{"LastLine", "DOC", kTable, "{C}"},
        LookupCase{"LastLineWithoutLineBreak", "DOC", "TXT a.exe\r\nDOC  b.exe {E} ", "b.exe {E}"},
        LookupCase{"Missing", "PDF", kTable, ""}, LookupCase{"EmptyTable", "TXT", "", ""},
        LookupCase{"FirstOfTwoEntriesWins", "TXT", "TXT first.exe\r\nTXT second.exe\r\n",
                   "first.exe"},
        LookupCase{"CaseSensitive", "TXT", "txt notepad.exe\r\nTxt notepad.exe\r\n", ""},
        LookupCase{"LowerCaseExt", "txt", "TXT upper.exe\r\ntxt lower.exe\r\n", "lower.exe"},
        LookupCase{"TabIsNotAnEntry", "TXT", "TXT\tnotepad.exe\r\n", ""},
        LookupCase{"ExtMustStartTheLine", "ZIP", "DOC ZIP x.exe\r\nAZIP y.exe\r\n", ""},
        LookupCase{"ExtIsWholeWord", "TX", "TXT a.exe\r\nTXT2 b.exe\r\n", ""},
        LookupCase{"ExtWithDot", "TAR.GZ", "GZ gz.exe\r\nTAR.GZ tar.exe {CT}\r\n", "tar.exe {CT}"},
        LookupCase{"SpacesTrimmed", "TXT", "TXT    a.exe  -x   \r\n", "a.exe  -x"},
        LookupCase{"TabsKept", "TXT", "TXT \ta.exe\t\r\n", "\ta.exe\t"},
        LookupCase{"EmptyTemplate", "TXT", "TXT \r\nTXT late.exe\r\n", ""},
        LookupCase{"SpacesOnlyTemplate", "TXT", "TXT     \r\nTXT late.exe\r\n", ""},
        LookupCase{"EmptyLineBeforeEntry", "TXT", "\r\n\r\nTXT a.exe\r\n", "a.exe"},
        LookupCase{"EmptyExtMatchesLineStartingWithSpace", "", "TXT a.exe\r\n  b.exe {C}\r\n",
                   "b.exe {C}"},
        LookupCase{"EmptyExtFirstLine", "", " first.exe\r\n second.exe\r\n", "first.exe"},
        LookupCase{"EmptyExtNoSuchLine", "", kTable, ""},
        LookupCase{"LfOnlyRunsToNextCr", "TXT", "TXT a.exe\nZIP b.exe\r\nDOC c\r\n",
                   "a.exe\nZIP b.exe"},
        LookupCase{"LfOnlyRunsToEndOfFile", "TXT", "TXT a.exe\nZIP b.exe\n", "a.exe\nZIP b.exe\n"},
        LookupCase{"LfOnlyLaterLineFound", "ZIP", "TXT a.exe\nZIP b.exe\n", "b.exe\n"},
        LookupCase{"CrOnlyEndsTemplate", "TXT", "TXT a.exe\rZIP b.exe", "a.exe"}),
    CaseName{});

// --- the template for a file ----------------------------------------------------------------

// A table of exactly total bytes: entry at its start (or end), filled out with '#'.
std::string Sized(const std::string& entry, std::size_t total, bool entryLast) {
  // The total must be at least the entry's length, or the unsigned subtraction wraps round to a
  // huge count. For the 13 bytes of "TXT win.exe\r\n" and a total of 32001, the fill is 31988
  // bytes.
  std::string fill(total - entry.size(), '#');
  // With the entry last, its final letter is the final byte of the file, so a read that stops one
  // byte early would give "win.ex". The fill has no line break, so such an entry must bring its
  // own leading "\r\n" to start a line.
  return entryLast ? fill + entry : entry + fill;
}

// The whole message as Shown() lists it. The rows put the border between 32000 bytes, which are
// still read, and 32001, which are refused.
const char* const kTooLong = "Hiba | 48 | Túl hosszú a Kolvar.ext (max. 32,000 byte)!";
// Stands for a table file that does not exist, unlike "", which creates an empty one.
const std::nullopt_t kNone = std::nullopt;

// Rows may stop after the expected template: the remaining fields then take their defaults,
// meaning no message, no failing path and a Windows table that is not hidden.
struct TemplateCase {
  const char* name;
  std::string ext;
  std::optional<std::string> winTable;   // content of C:\WINDOWS\Kolvar.ext, if any
  std::optional<std::string> discTable;  // content of D:\Kolvar.ext, if any
  std::string expected;
  // Messages in the order they appear, one for each table that is too long, so BothTooLong expects
  // the same text twice.
  Lines shown = {};
  // Must not be null, as the test reads its first character; "" turns the injected failures off.
  const char* untouchable = "";  // table paths that fail (70) when looked at, read or measured
  // As the last field it can only be set by a row that also spells out the two before it, as
  // HiddenWindowsTable does with {} and "".
  bool winHidden = false;
};

class FileTemplate : public LaunchTable<TemplateCase> {
 protected:
  // Runs anew before each row, as GoogleTest builds a fresh fixture for every test. Both folders
  // end in a backslash, and the test body puts Kolvar.ext directly in them.
  FileTemplate() {
    InitErrTexts();
    Launch().WinDir = "C:\\WINDOWS\\";
    Launch().AppDir = "D:\\";
  }
};

TEST_P(FileTemplate, ComesFromTheFirstTableWithAnEntry) {
  const TemplateCase& c = GetParam();
  // The file is created only when the row has a table; an absent table must stay absent, not
  // become an empty file.
  if (c.winTable) machine.file("C:\\WINDOWS\\Kolvar.ext", *c.winTable, c.winHidden);
  if (c.discTable) machine.file("D:\\Kolvar.ext", *c.discTable);
  if (*c.untouchable) {
    // Every listed way of looking at the table is made to fail, so a row passes only if the lookup
    // leaves that path alone. The program rows name just "kolvar.ext" to cover both tables, while
    // WindowsTableWins names the disc's path alone.
    for (const char* op : {"firstMatch", "fileLength", "readText", "readTextLine", "openRead"})
      machine.fail(op, err::PermissionDenied, c.untouchable, 0, -1);
  }
  std::string result;
  // "returned" means that no failure escaped; an escaped one would show up as "error" with its
  // number, as in the last test of this file.
  EXPECT_EQ(Run([&] { result = TemplateForFile(c.ext); }), "returned");
  EXPECT_EQ(result, c.expected);
  // The full list is compared, so an unexpected message fails a row even when its template is
  // right.
  EXPECT_EQ(Shown(), c.shown);
}

// FallsThroughWithSameExt shows the order: "Txt" matches neither "TXT" nor "txt" in the Windows
// table, so the disc's table is searched with the same spelling and gives "disc.exe". If both come
// up empty, the result is "{C}". Case is ignored only for the program check: "Exe" gives "{PC}",
// but "V2.EXE" is not equal to "EXE" and goes through the tables.
INSTANTIATE_TEST_SUITE_P(
    TemplateForFile, FileTemplate,
    ::testing::Values(
        // Programs get "{PC}" without any table being looked at.
        TemplateCase{
            "ExeUpper", "EXE", "EXE win.exe\r\n", "EXE disc.exe\r\n", "{PC}", {}, "kolvar.ext"},
        TemplateCase{
            "ExeMixed", "Exe", "Exe win.exe\r\n", "Exe disc.exe\r\n", "{PC}", {}, "kolvar.ext"},
        TemplateCase{"ExeLower", "exe", "exe win.exe\r\n", kNone, "{PC}", {}, "kolvar.ext"},
        TemplateCase{"TwoDotProgramIsLookedUp", "V2.EXE", kNone, "V2.EXE v.exe\r\n", "v.exe"},
        // A Windows-directory entry is final: the disc's table is not even looked at.
        TemplateCase{"WindowsTableWins",
                     "TXT",
                     "TXT win.exe\r\n",
                     "TXT disc.exe\r\n",
                     "win.exe",
                     {},
                     "d:\\kolvar.ext"},
        TemplateCase{"FallsThroughWithSameExt", "Txt", "TXT w1.exe\r\ntxt w2.exe\r\n",
                     "TXT d1.exe\r\nTxt disc.exe\r\n", "disc.exe"},
        TemplateCase{"OnlyDiscTable", "ZIP", kNone, "ZIP %cd%:\\TOOLS\\UNZIP.EXE {CT}",
                     "%cd%:\\TOOLS\\UNZIP.EXE {CT}"},
        TemplateCase{"OnlyWindowsTable", "ZIP", "ZIP w.exe {T}\r\n", kNone, "w.exe {T}"},
        TemplateCase{"NoEntryAnywhere", "TXT", "DOC {E}\r\n", "ZIP {T}\r\n", "{C}"},
        TemplateCase{"NoTables", "TXT", kNone, kNone, "{C}"},
        TemplateCase{"EmptyExt", "", "TXT w.exe\r\n", "TXT d.exe\r\n view.exe {E}\r\n",
                     "view.exe {E}"},
        TemplateCase{"SpacesOnlyEntryCountsAsNone", "TXT", "TXT    \r\n", "TXT disc.exe\r\n",
                     "disc.exe"},
        TemplateCase{"SpacesOnlyInBoth", "TXT", "TXT \r\n", "TXT   ", "{C}"},
        TemplateCase{"EmptyWindowsTable", "TXT", "", "TXT disc.exe\r\n", "disc.exe"},
        TemplateCase{"EmptyBothTables", "TXT", "", "", "{C}"},
        // Only a normal file counts as a table.
        TemplateCase{"HiddenWindowsTable",
                     "TXT",
                     "TXT win.exe\r\n",
                     "TXT disc.exe\r\n",
                     "disc.exe",
                     {},
                     "",
                     true}),
    CaseName{});

// The size limit, with the entry placed where a short read would cut it off.
INSTANTIATE_TEST_SUITE_P(SizeLimit, FileTemplate,
                         ::testing::Values(TemplateCase{"Exactly32000Read", "TXT",
                                                        Sized("\r\nTXT win.exe", 32000, true),
                                                        "TXT disc.exe\r\n", "win.exe"},
                                           TemplateCase{"Windows32001TooLong",
                                                        "TXT",
                                                        Sized("TXT win.exe\r\n", 32001, false),
                                                        "TXT disc.exe\r\n",
                                                        "disc.exe",
                                                        {kTooLong}},
                                           TemplateCase{"Disc32001TooLong",
                                                        "TXT",
                                                        kNone,
                                                        Sized("TXT disc.exe\r\n", 32001, false),
                                                        "{C}",
                                                        {kTooLong}},
                                           TemplateCase{"BothTooLong",
                                                        "TXT",
                                                        Sized("TXT w.exe\r\n", 40000, false),
                                                        Sized("TXT d.exe\r\n", 32001, false),
                                                        "{C}",
                                                        {kTooLong, kTooLong}}),
                         CaseName{});

// A table that cannot be read is not handled here: the failure reaches the standard report.
TEST_F(LaunchFixture, UnreadableTableIsNotHandled) {
  // This test uses the plain fixture, so the setup that FileTemplate does in its constructor is
  // repeated here.
  InitErrTexts();
  Launch().WinDir = "C:\\WINDOWS\\";
  Launch().AppDir = "D:\\";
  machine.file("C:\\WINDOWS\\Kolvar.ext", "TXT win.exe\r\n");
  machine.file("D:\\Kolvar.ext", "TXT disc.exe\r\n");
  // Only the Windows table fails. The disc's table stays readable and has a TXT entry, so falling
  // through to it would return normally instead of ending in error 57.
  machine.fail("readText", err::DeviceIo, "C:\\WINDOWS\\");
  EXPECT_EQ(Run([] { TemplateForFile("TXT"); }), "error 57");
  // The lookup itself must stay silent; a message here would come on top of the standard report.
  EXPECT_TRUE(Shown().empty());
}

}  // namespace
}  // namespace kolvar::test
