// The error texts and the three forms of the report.
#include <string>
#include <vector>

#include "launch/error_texts.h"
#include "tests/unit/launch_fixture.h"

namespace kolvar::test {
namespace {

using test::operator<<;  // names the table rows in test output

using Lines = std::vector<std::string>;

// Each text is checked together with its slot number, so a right text in a wrong slot fails as
// well.
TEST_F(LaunchFixture, InitErrTextsFillsExactlyTheTenTexts) {
  InitErrTexts();
  std::vector<std::string> filled;
  // Walks the whole array, not just the ten known numbers, to catch a text too many. An empty slot
  // has a meaning of its own: it makes ErrorReport use the generic text.
  for (std::size_t i = 0; i < ErrText.size(); ++i)
    if (!ErrText[i].empty()) filled.push_back(std::to_string(i) + " " + ErrText[i]);
  EXPECT_EQ(filled, (Lines{
                        "52 Hibás file- vagy programnév!",
                        "53 A file vagy a program nem létezik!",
                        "57 I/O hiba!",
                        "61 A lemezegység megtelt!",
                        "67 Túl sok file van nyitva!",
                        "68 A lemezegység nem elérhető!",
                        "70 A hozzáférés nem engedélyezett!",
                        "71 A lemezegység nincs készen!",
                        "75 Útvonal vagy file elérési hiba!",
                        "76 Nem létező vagy hibás útvonal!",
                    }));
}

// The application title is taken without surrounding spaces.
TEST(InitErrTexts, TrimsTheApplicationTitle) {
  // Overrides just the title, with two spaces before and three after, so that trimming on either
  // side alone would not pass.
  struct PaddedTitle : sim::SimMachine {
    std::string appTitle() override { return "  Kolvar   "; }
  } machine;
  // One object is passed for both parameters. This must come before InitErrTexts, which takes the
  // title from the installed platform.
  InstallPlatform(machine, machine);
  // The launch context outlives a single test, so it is reset here; a title left by an earlier
  // test could otherwise satisfy the check.
  Launch() = LaunchContext{};
  InitErrTexts();
  EXPECT_EQ(Launch().AppTitle, "Kolvar");
}

struct ReportCase {
  const char* name;
  ReportForm form;
  int number;
  const char* shown;  // "title | style | text"
};

class ErrorReportForm : public LaunchTable<ReportCase> {};

// The texts have to be filled first, or the numbers with a text of their own would find empty
// slots. Comparing with a one-element list also checks that exactly one message appears.
TEST_P(ErrorReportForm, ShowsTheTextOfTheNumberOrTheGenericTextOfTheForm) {
  const ReportCase& c = GetParam();
  InitErrTexts();
  ErrorReport(c.form, c.number);
  EXPECT_EQ(Shown(), Lines{c.shown});
}

// Short names that keep the rows below readable; each form has its own generic text.
constexpr ReportForm kRun = ReportForm::RunFailure;
constexpr ReportForm kCopy = ReportForm::CopyFailure;
constexpr ReportForm kFolder = ReportForm::FolderFailure;

// Each form is tried with numbers that have a text and numbers that do not. For a run, 53 shows
// its own text, while 5 has an empty slot and gives "Hiba a futtatáskor (5) !". A negative number
// such as -1 cannot be a slot, so it must reach the generic text without being used as an index.
// The folder form differs twice: its title is "Hiba!" with an exclamation mark, and its generic
// text leaves the number out.
INSTANTIATE_TEST_SUITE_P(
    ErrorReport, ErrorReportForm,
    ::testing::Values(
        ReportCase{"RunNotFound", kRun, 53, "Hiba | 48 | A file vagy a program nem létezik!"},
        ReportCase{"RunInvalidArgument", kRun, 5, "Hiba | 48 | Hiba a futtatáskor (5) !"},
        ReportCase{"RunPastEnd", kRun, 62, "Hiba | 48 | Hiba a futtatáskor (62) !"},
        ReportCase{"RunPathNotFound", kRun, 76, "Hiba | 48 | Nem létező vagy hibás útvonal!"},
        ReportCase{"RunSlotZero", kRun, 0, "Hiba | 48 | Hiba a futtatáskor (0) !"},
        ReportCase{"RunSlot99", kRun, 99, "Hiba | 48 | Hiba a futtatáskor (99) !"},
        ReportCase{"RunNegative", kRun, -1, "Hiba | 48 | Hiba a futtatáskor (-1) !"},
        ReportCase{"Run100", kRun, 100, "Hiba | 48 | Hiba a futtatáskor (100) !"},
        ReportCase{"Run1000", kRun, 1000, "Hiba | 48 | Hiba a futtatáskor (1000) !"},
        ReportCase{"CopyAccess", kCopy, 75, "Hiba | 48 | Útvonal vagy file elérési hiba!"},
        ReportCase{"CopyDiskFull", kCopy, 61, "Hiba | 48 | A lemezegység megtelt!"},
        ReportCase{"CopyPastEnd", kCopy, 62, "Hiba | 48 | Hiba a másoláskor (62) !"},
        ReportCase{"CopyInvalidArgument", kCopy, 5, "Hiba | 48 | Hiba a másoláskor (5) !"},
        ReportCase{"CopyNegative", kCopy, -1, "Hiba | 48 | Hiba a másoláskor (-1) !"},
        ReportCase{"Copy100", kCopy, 100, "Hiba | 48 | Hiba a másoláskor (100) !"},
        ReportCase{"Copy1000", kCopy, 1000, "Hiba | 48 | Hiba a másoláskor (1000) !"},
        ReportCase{"FolderPathNotFound", kFolder, 76,
                   "Hiba! | 48 | Nem létező vagy hibás útvonal!"},
        ReportCase{"FolderNotReady", kFolder, 71, "Hiba! | 48 | A lemezegység nincs készen!"},
        ReportCase{"FolderInvalidArgument", kFolder, 5,
                   "Hiba! | 48 | Nem tudom létrehozni a könyvtárat!"},
        ReportCase{"FolderPastEnd", kFolder, 62, "Hiba! | 48 | Nem tudom létrehozni a könyvtárat!"},
        ReportCase{"FolderNegative", kFolder, -1,
                   "Hiba! | 48 | Nem tudom létrehozni a könyvtárat!"},
        ReportCase{"Folder100", kFolder, 100, "Hiba! | 48 | Nem tudom létrehozni a könyvtárat!"},
        ReportCase{"Folder1000", kFolder, 1000, "Hiba! | 48 | Nem tudom létrehozni a könyvtárat!"}),
    CaseName{});

}  // namespace
}  // namespace kolvar::test
