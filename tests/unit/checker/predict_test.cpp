// The prediction as plain values: what Kolvar's own code does on the reader's machine for a file
// and each button of its window, and what the program search finds.
#include <gtest/gtest.h>

#include "checker/predict.h"
#include "checker/reader_machine.h"
#include "platform/errors.h"

namespace kolvar::check {
namespace {

Disc DiscOf(const std::vector<std::string>& files, const std::string& table) {
  Disc disc;
  disc.drive = "D:";
  disc.winDir = "C:\\WINDOWS\\";
  disc.files = files;
  disc.files.push_back("Kolvar.exe");
  disc.discTable.path = "D:\\Kolvar.ext";
  disc.discTable.present = true;
  disc.discTable.length = static_cast<std::int64_t>(table.size());
  disc.discTable.text = disc.discTable.bytes = table;
  return disc;
}

const FilePrediction& Of(const std::vector<FilePrediction>& all, const std::string& file) {
  for (const auto& p : all)
    if (p.file == file) return p;
  throw std::runtime_error("no prediction for " + file);
}

TEST(Prediction, EveryActionOfAnUnpackWindow) {
  const auto all = PredictDisc(
      DiscOf({"GAMES\\GAME.ZIP", "TOOLS\\UNZIP.EXE"}, "ZIP %cd%:\\TOOLS\\UNZIP.EXE {CT}\r\n"));
  ASSERT_EQ(all.size(), 2u);  // the launcher itself is no file of the disc's content
  const FilePrediction& p = Of(all, "D:\\GAMES\\GAME.ZIP");
  EXPECT_EQ(p.ext, "ZIP");
  ASSERT_TRUE(p.window);
  EXPECT_EQ(p.shown.caption, "Kolvar - GAME.ZIP");
  EXPECT_EQ(p.shown.command, "D:\\TOOLS\\UNZIP.EXE D:\\GAMES\\GAME.ZIP [path] ");
  EXPECT_EQ(p.shown.copyFolder, "C:\\VELK_CD");
  EXPECT_EQ(p.shown.copyCaption, "Másolás/kicsomagolás útvonala [path]");
  EXPECT_EQ(p.shown.enabled, "0111111");
  ASSERT_EQ(p.actions.size(), 3u);

  const ActionPrediction& open = p.actions[0];
  EXPECT_EQ(open.action, Action::Open);
  EXPECT_EQ(open.outcome, Outcome::Window);
  EXPECT_EQ(open.exitCode, -1);
  EXPECT_EQ(open.foldersMade, std::vector<std::string>{"C:\\VELK_CD"});
  EXPECT_TRUE(open.messages.empty());

  const ActionPrediction& start = p.actions[1];
  EXPECT_EQ(start.action, Action::Start);
  EXPECT_EQ(start.outcome, Outcome::Started);
  EXPECT_EQ(start.exitCode, 0);
  EXPECT_EQ(start.commandLine, "D:\\TOOLS\\UNZIP.EXE D:\\GAMES\\GAME.ZIP  C:\\VELK_CD ");
  EXPECT_EQ(start.program, "D:\\TOOLS\\UNZIP.EXE");
  EXPECT_EQ(start.arguments, "D:\\GAMES\\GAME.ZIP  C:\\VELK_CD ");
  EXPECT_EQ(start.currentDirectory, "D:\\GAMES");
  EXPECT_EQ(start.place, ProgramPlace::Disc);
  EXPECT_TRUE(start.foldersMade.empty());  // the window made it already

  const ActionPrediction& copy = p.actions[2];
  EXPECT_EQ(copy.action, Action::Copy);
  EXPECT_EQ(copy.outcome, Outcome::Copied);
  EXPECT_EQ(copy.exitCode, 0);
  EXPECT_EQ(copy.copiedTo, "C:\\VELK_CD\\GAME.ZIP");
  EXPECT_EQ(copy.recorded, "C:\\VELK_CD");
}

TEST(Prediction, ReportsWithKolvarsTextTitleAndStyle) {
  const auto all = PredictDisc(DiscOf({"MY FILES\\A.ZIP", "A.MID", "A.DOC", "SETUP.EXE"},
                                      "MID {E}\r\nDOC %cd%:\\V.EXE\r\n"));
  const ActionPrediction& space = Of(all, "D:\\MY FILES\\A.ZIP").actions.at(0);
  EXPECT_EQ(space.outcome, Outcome::Report);
  EXPECT_EQ(space.exitCode, 2);
  ASSERT_EQ(space.messages.size(), 1u);
  EXPECT_EQ(space.messages[0].text, "Hibás paraméter!");
  EXPECT_EQ(space.messages[0].title, "Hiba");
  EXPECT_EQ(space.messages[0].style, 48);

  const FilePrediction& mid = Of(all, "D:\\A.MID");
  ASSERT_EQ(mid.actions.size(), 2u);  // Open and Start: Copy is greyed out
  EXPECT_EQ(mid.shown.enabled, "0100001");
  const ActionPrediction& start = mid.actions[1];
  EXPECT_EQ(start.outcome, Outcome::Report);
  EXPECT_EQ(start.exitCode, 1);
  EXPECT_EQ(start.program, "D:\\A.MID");  // found, but no program Windows can run
  EXPECT_EQ(start.place, ProgramPlace::Disc);
  ASSERT_EQ(start.messages.size(), 1u);
  EXPECT_EQ(start.messages[0].text, "Hibás file- vagy programnév!");

  const ActionPrediction& doc = Of(all, "D:\\A.DOC").actions.at(0);
  EXPECT_EQ(doc.outcome, Outcome::Report);
  EXPECT_EQ(doc.program, "D:\\V.EXE");
  EXPECT_EQ(doc.place, ProgramPlace::None);
  ASSERT_EQ(doc.messages.size(), 1u);
  EXPECT_EQ(doc.messages[0].text, "A file vagy a program nem létezik!");

  const ActionPrediction& setup = Of(all, "D:\\SETUP.EXE").actions.at(0);
  EXPECT_EQ(setup.outcome, Outcome::Started);
  EXPECT_EQ(setup.currentDirectory, "D:\\");
}

// CreateProcess's reading of a command line without a program name apart, on the disc.
TEST(Prediction, ProgramSearch) {
  Disc disc = DiscOf({"TOOLS\\UNARJ.EXE", "MY TOOLS\\V.EXE", "MY.EXE", "GAMES\\X.ARJ", "DOC.TXT",
                      "ESZKÖZÖK\\NÉZŐ.EXE", "RUN.BAT"},
                     "");
  ReaderMachine machine(disc);
  struct Case {
    std::string line;
    int error;
    std::string program, arguments;
    ProgramPlace place;
  };
  const Case cases[] = {
      {"D:\\TOOLS\\UNARJ.EXE a b", 0, "D:\\TOOLS\\UNARJ.EXE", "a b", ProgramPlace::Disc},
      {"D:\\TOOLS\\UNARJ a", 0, "D:\\TOOLS\\UNARJ.EXE", "a", ProgramPlace::Disc},
      {"d:\\tools\\unarj.exe", 0, "D:\\TOOLS\\UNARJ.EXE", "", ProgramPlace::Disc},
      {"D:\\eszközök\\néző.exe x", 0, "D:\\ESZKÖZÖK\\NÉZŐ.EXE", "x", ProgramPlace::Disc},
      {"TOOLS\\UNARJ.EXE x", 0, "D:\\TOOLS\\UNARJ.EXE", "x", ProgramPlace::Search},
      {"TOOLS\\UNCAB.EXE x", err::FileNotFound, "D:\\TOOLS\\UNCAB.EXE", "", ProgramPlace::None},
      // From the root of the current drive, with either slash: taken as written, not searched.
      {"/TOOLS/UNARJ.EXE x", 0, "D:\\TOOLS\\UNARJ.EXE", "x", ProgramPlace::Disc},
      // Unquoted, the first piece that names a file wins.
      {"D:\\MY TOOLS\\V.EXE x", 0, "D:\\MY.EXE", "TOOLS\\V.EXE x", ProgramPlace::Disc},
      {"\"D:\\MY TOOLS\\V.EXE\" x", 0, "D:\\MY TOOLS\\V.EXE", "x", ProgramPlace::Disc},
      {"D:\\DOC.TXT", err::BadFileName, "D:\\DOC.TXT", "", ProgramPlace::Disc},
      {"D:\\RUN.BAT x", 0, "D:\\RUN.BAT", "x", ProgramPlace::Disc},
      {"C:\\WINDOWS\\notepad.exe x", 0, "C:\\WINDOWS\\notepad.exe", "x", ProgramPlace::Reader},
      // Outside the disc, a piece completed with ".exe" is taken to be there only when no
      // piece names its extension.
      {"C:\\Program Files\\A.EXE x", 0, "C:\\Program Files\\A.EXE", "x", ProgramPlace::Reader},
      {"C:\\WINDOWS\\notepad x y", 0, "C:\\WINDOWS\\notepad.exe", "x y", ProgramPlace::Reader},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    machine.reset("");
    const ProgramLookup found = machine.findProgram(c.line);
    EXPECT_EQ(found.error, c.error);
    EXPECT_EQ(found.program, c.program);
    EXPECT_EQ(found.place, c.place);
    if (c.error == 0) {
      EXPECT_EQ(found.arguments, c.arguments);
    }
  }
}

}  // namespace
}  // namespace kolvar::check
