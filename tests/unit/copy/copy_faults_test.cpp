// Every step of a copy, of the record write and of the folder creation failing in turn, with
// every error number it can meet: one report, and nothing the user had is lost.
#include <map>

#include "tests/unit/copy_fixture.h"

namespace kolvar::test {
namespace {

enum class Kind { Copy, Record, Folder };

struct Step {
  const char* name;
  const char* op;
  const char* pathPart;
  int skip;
  Kind kind;
};

const std::size_t kSize = 5 * 2048 + 17;  // five blocks and a rest

const Step kSteps[] = {
    {"OpenSource", "openRead", "D:\\ARC", 0, Kind::Copy},
    {"CreateTemporary", "createNew", "C:\\OUT", 0, Kind::Copy},
    {"Length", "length", "D:\\ARC", 0, Kind::Copy},
    {"ReadFirst", "read", "D:\\ARC", 0, Kind::Copy},
    {"ReadMiddle", "read", "D:\\ARC", 2, Kind::Copy},
    {"ReadLast", "read", "D:\\ARC", 4, Kind::Copy},
    {"ReadRest", "read", "D:\\ARC", 5, Kind::Copy},
    {"WriteFirst", "write", "C:\\OUT", 0, Kind::Copy},
    {"WriteMiddle", "write", "C:\\OUT", 2, Kind::Copy},
    {"WriteLast", "write", "C:\\OUT", 4, Kind::Copy},
    {"WriteRest", "write", "C:\\OUT", 5, Kind::Copy},
    {"CloseSource", "close", "D:\\ARC", 0, Kind::Copy},
    {"FinishTemporary", "finish", "C:\\OUT", 0, Kind::Copy},
    {"PlaceDestination", "place", "C:\\OUT", 0, Kind::Copy},
    {"WriteRecord", "writeTextLine", "Kolvar", 0, Kind::Record},
    {"ReplaceRecord", "replaceFile", "Kolvar.log", 0, Kind::Record},
    {"ChangeDrive", "changeDrive", "C:\\OUT", 0, Kind::Folder},
    {"MakeFolder", "makeFolder", "OUT", 0, Kind::Folder},
    {"EnterFolder", "changeDirectory", "OUT", 0, Kind::Folder},
};

// The launcher's own texts for these numbers; 62 has none.
const std::map<int, std::string> kTexts = {
    {53, "A file vagy a program nem létezik!"},
    {57, "I/O hiba!"},
    {61, "A lemezegység megtelt!"},
    {62, ""},
    {70, "A hozzáférés nem engedélyezett!"},
    {71, "A lemezegység nincs készen!"},
    {75, "Útvonal vagy file elérési hiba!"},
    {76, "Nem létező vagy hibás útvonal!"},
};

struct FaultCase {
  std::string name;
  Step step;
  int number;
  bool overwrite;  // the destination already holds a file (the user agrees to replace it)
};

std::vector<FaultCase> AllFaults() {
  std::vector<FaultCase> out;
  for (const Step& step : kSteps)
    for (const auto& [number, text] : kTexts)
      for (bool overwrite : {false, true})
        out.push_back({std::string(step.name) + "_" + std::to_string(number) +
                           (overwrite ? "_Overwrite" : "_NewFile"),
                       step, number, overwrite});
  return out;
}

class CopyFault : public CopyFixture, public ::testing::WithParamInterface<FaultCase> {};

const std::string kFolder = "C:\\OUT\\NEW";
const std::string kDestination = kFolder + "\\A.PDF";
const std::string kOldRecord = "C:\\OLD\r\n";

TEST_P(CopyFault, OneReportAndNothingLost) {
  const FaultCase& c = GetParam();
  machine.file(kRecordFile, kOldRecord).folder("C:\\OLD");
  const std::string oldFile = Bytes(10000, 9);
  if (c.overwrite) {
    machine.file(kDestination, oldFile);
    machine.answers.push_back(mb::Yes);
  }
  ASSERT_EQ(OpenCopyWindow(kSize), "returned");
  text(f().txtCopy).setText(kFolder);
  const std::string enabled = Enabled();
  const std::set<std::string> files = Files();
  machine.fail(c.step.op, c.number, c.step.pathPart, c.step.skip);

  // What the failure amounts to. Making a folder that "exists already" (75) is passed over:
  // entering it then fails when it was not there (76), and the copy goes on when it was.
  Kind kind = c.step.kind;
  int number = c.number;
  bool fails = true;
  if (std::string(c.step.op) == "makeFolder" && number == 75) {
    number = 76;
    fails = !c.overwrite;
  }
  // A temporary name that is taken (75) is left alone and another one is drawn.
  if (std::string(c.step.op) == "createNew" && number == 75) fails = false;
  const std::string own = kTexts.at(number);
  std::vector<std::string> shown;
  if (c.overwrite) shown.push_back("Kolvar | 292 | A file már létezik. Felülírjam?");
  std::string outcome = "exit 0";
  bool copied = !fails;
  if (fails && kind == Kind::Folder) {
    outcome = "returned";
    shown.push_back("Hiba! | 48 | " + (own.empty() ? "Nem tudom létrehozni a könyvtárat!" : own));
  } else if (fails) {
    outcome = "exit 1";
    shown.push_back("Hiba | 48 | " +
                    (own.empty() ? "Hiba a másoláskor (" + std::to_string(number) + ") !" : own));
    copied = kind == Kind::Record;  // a record failure keeps the complete copy
  }

  EXPECT_EQ(Copy(), outcome);
  EXPECT_EQ(Shown(), shown);
  EXPECT_EQ(machine.content(kSource), Bytes(kSize));
  if (copied) {
    EXPECT_EQ(machine.content(kDestination), Bytes(kSize)) << machine.dump();
  } else if (c.overwrite) {
    EXPECT_EQ(machine.content(kDestination), oldFile) << machine.dump();
  } else {
    EXPECT_FALSE(machine.exists(kDestination)) << machine.dump();
  }
  // No temporary file anywhere: the files are those of before, plus the copy.
  std::set<std::string> expected = files;
  if (machine.exists(kDestination)) expected.insert(kDestination);
  EXPECT_EQ(Files(), expected);
  // The record is the old one or the new one, never empty.
  EXPECT_EQ(machine.content(kRecordFile), fails ? kOldRecord : kFolder + "\r\n");
  if (outcome == "returned") {
    EXPECT_EQ(Enabled(), enabled);
    EXPECT_FALSE(f().btnStop->visible());
    EXPECT_FALSE(f().picBar->visible());
  }
}

INSTANTIATE_TEST_SUITE_P(Steps, CopyFault, ::testing::ValuesIn(AllFaults()), CaseName());

}  // namespace
}  // namespace kolvar::test
