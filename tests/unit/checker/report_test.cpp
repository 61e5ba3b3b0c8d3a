// The checker's report as an editor reads it: counts per group, the summary line, the view of
// the faults only (a disc of 20,000 files in a page), and the form a file gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checker/check.h"
#include "checker/options.h"
#include "checker/report.h"

namespace kolvar::check {
namespace {

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A disc of many files in few groups, one of them with a space in its path.
Disc BigDisc() {
  Disc disc;
  disc.drive = "D:";
  disc.winDir = "C:\\WINDOWS\\";
  for (int i = 0; i < 12000; ++i) disc.files.push_back("PICS\\P" + std::to_string(i) + ".BMP");
  for (int i = 0; i < 7999; ++i) disc.files.push_back("DOCS\\D" + std::to_string(i) + ".TXT");
  disc.files.push_back("MY DOCS\\A.TXT");
  SortFiles(disc.files);
  disc.discTable.path = "D:\\Kolvar.ext";
  disc.discTable.present = true;
  disc.discTable.text = disc.discTable.bytes = "TXT %windir%\\notepad.exe\r\n";
  disc.discTable.length = static_cast<std::int64_t>(disc.discTable.bytes.size());
  return disc;
}

TEST(CheckerReport, CountsEachGroupAndEndsWithTheSummary) {
  const Disc disc = BigDisc();
  const Result result = CheckDisc(disc);
  ASSERT_FALSE(result.faults.empty());
  const std::string full = FormatReport(disc, "D:\\", result);
  EXPECT_NE(full.find("    12000 file(s):\n  D:\\PICS\\P0.BMP\n"), std::string::npos);
  EXPECT_NE(full.find("    7999 file(s):\n  D:\\DOCS\\D0.TXT\n"), std::string::npos);
  const std::string summary = "\nSummary: " + std::to_string(result.faults.size()) + " fault(s), " +
                              std::to_string(result.notes.size()) + " note(s); 20000 file(s) in " +
                              std::to_string(result.groups.size()) + " group(s)\n";
  ASSERT_GE(full.size(), summary.size());
  EXPECT_EQ(full.substr(full.size() - summary.size()), summary);

  // Without the files it fits on a screen: one line per group, the faults, the same summary.
  const std::string brief = FormatReport(disc, "D:\\", result, true);
  EXPECT_LT(Occurrences(brief, "\n"), 30u) << brief;
  EXPECT_NE(brief.find("\n  BMP: copy only  12000 file(s)\n"), std::string::npos) << brief;
  EXPECT_NE(brief.find("\n  TXT: opened at once  7999 file(s)\n"), std::string::npos) << brief;
  EXPECT_EQ(brief.find("D:\\PICS\\P0.BMP"), std::string::npos);
  for (const auto& f : result.faults)
    EXPECT_NE(brief.find("  " + f.kind + "  " + f.where + ": " + f.text + "\n"), std::string::npos)
        << brief;
  for (const auto& n : result.notes)
    EXPECT_EQ(brief.find(n.where + ": " + n.text), std::string::npos);
  EXPECT_EQ(brief.substr(brief.size() - summary.size()), summary);
}

// The machine-readable form: every field that a differential test compares, in its place,
// and a tab inside a field shown, so it never splits the line.
TEST(CheckerReport, PredictionsGiveOneLinePerFileAndAction) {
  FilePrediction zip;
  zip.file = "D:\\GAMES\\GAME.ZIP";
  zip.window = true;
  zip.shown = {"Kolvar - GAME.ZIP", "D:\\TOOLS\\UNZIP.EXE D:\\GAMES\\GAME.ZIP [path] ",
               "C:\\VELK_CD", "M\xC3\xA1sol\xC3\xA1s", "0111111"};
  ActionPrediction open;
  open.foldersMade = {"C:\\VELK_CD"};
  open.outcome = Outcome::Window;
  ActionPrediction start;
  start.action = Action::Start;
  start.outcome = Outcome::Started;
  start.exitCode = 0;
  start.commandLine = "D:\\TOOLS\\UNZIP.EXE\tD:\\GAMES\\GAME.ZIP";
  start.program = "D:\\TOOLS\\UNZIP.EXE";
  start.currentDirectory = "D:\\GAMES";
  ActionPrediction copy;
  copy.action = Action::Copy;
  copy.outcome = Outcome::Copied;
  copy.exitCode = 0;
  copy.copiedTo = "C:\\VELK_CD\\GAME.ZIP";
  copy.recorded = "C:\\VELK_CD";
  zip.actions = {open, start, copy};
  FilePrediction spaced;
  spaced.file = "D:\\MY GAMES\\A.ZIP";
  ActionPrediction refused;
  refused.exitCode = 2;
  refused.messages = {{"Hib\xC3\xA1s param\xC3\xA9ter!", "Hiba", 48}, {"Felül?", "Kolvar", 292}};
  spaced.actions = {refused};
  EXPECT_EQ(FormatPredictions({zip, spaced}),
            "D:\\GAMES\\GAME.ZIP\topen\twindow\tmade C:\\VELK_CD\n"
            "D:\\GAMES\\GAME.ZIP\tshown\tcaption Kolvar - GAME.ZIP\tcommand D:\\TOOLS\\UNZIP.EXE "
            "D:\\GAMES\\GAME.ZIP [path] \tfolder C:\\VELK_CD\tframe M\xC3\xA1sol\xC3\xA1s\tenabled "
            "0111111\n"
            "D:\\GAMES\\GAME.ZIP\tstart\tstarted\texit 0\tstart "
            "D:\\TOOLS\\UNZIP.EXE<TAB>D:\\GAMES\\GAME.ZIP\tprogram D:\\TOOLS\\UNZIP.EXE\tin "
            "D:\\GAMES\n"
            "D:\\GAMES\\GAME.ZIP\tcopy\tcopied\texit 0\tcopied C:\\VELK_CD\\GAME.ZIP\trecorded "
            "C:\\VELK_CD\n"
            "D:\\MY GAMES\\A.ZIP\topen\treport\texit 2\tbox Hiba: Hib\xC3\xA1s param\xC3\xA9ter! "
            "(OK)\tbox Kolvar: Felül? (Yes/No)\n");
}

TEST(CheckerReport, FileFormEndsEveryLineWithCrLf) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"a\n", "a\r\n"},
      {"\n\nb", "\r\n\r\nb"},
      {"already\r\nthere\n", "already\r\nthere\r\n"},
      {"Hib\xC3\xA1s\n", "Hib\xC3\xA1s\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithCrLf(c.in), c.out) << c.in;
}

TEST(CheckerReport, OptionsAndTheUsageTextAgree) {
  Options options;
  EXPECT_EQ(ParseOptions({"D:\\", "--faults-only"}, options), "");
  EXPECT_TRUE(options.faultsOnly);
  EXPECT_EQ(options.root, "D:\\");
  Options plain;
  EXPECT_EQ(ParseOptions({"D:\\"}, plain), "");
  EXPECT_FALSE(plain.faultsOnly);
  Options machine;
  EXPECT_EQ(ParseOptions({"--predictions", "D:\\"}, machine), "");
  EXPECT_TRUE(machine.predictions);
  Options both;
  EXPECT_EQ(ParseOptions({"D:\\", "--predictions", "--faults-only"}, both),
            "--faults-only and --predictions do not go together");
  const std::string usage = kUsage;
  EXPECT_NE(usage.find("[--faults-only | --predictions]"), std::string::npos);
  EXPECT_NE(usage.find("\n  --faults-only "), std::string::npos);
  EXPECT_NE(usage.find("\n  --predictions "), std::string::npos);
  // Exit code 2 is not only a usage error: the disc may be unreadable.
  EXPECT_NE(usage.find("2 a usage error, a disc that cannot be read"), std::string::npos);
}

}  // namespace
}  // namespace kolvar::check
