// Faults the fuzz targets (tests/fuzz) found, kept as plain cases.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "copy/create_path.h"
#include "platform/errors.h"
#include "platform/services.h"
#include "tests/sim/sim_machine.h"

namespace kolvar::test {
namespace {

struct ColonCase {
  const char* name;
  const char* path;
  const char* notMade;  // a folder the walk must not have made
};

void PrintTo(const ColonCase& c, std::ostream* out) {
  *out << c.name;
}

class CreatePathColonSegment : public ::testing::TestWithParam<ColonCase> {
 protected:
  CreatePathColonSegment() {
    machine.addDrive('C').addDrive('D');
    machine.folder("C:\\A").folder("D:\\DEMO");
    machine.setCurrent("D:\\DEMO").setCurrent("C:\\");
    InstallPlatform(machine, machine);
  }
  sim::SimMachine machine;
};

// A level named like a drive ("D:X", "C:") is not a folder name: the walk stops with 52
// instead of making or entering folders elsewhere, and leaves every drive as it was.
TEST_P(CreatePathColonSegment, StopsWithBadNameAndTouchesNoOtherPlace) {
  std::string path = GetParam().path;
  EXPECT_EQ(CreateFolderPath(path), err::BadFileName) << machine.dump();
  EXPECT_FALSE(machine.exists(GetParam().notMade)) << machine.dump();
  EXPECT_EQ(machine.currentDrive(), 'C');
  EXPECT_EQ(machine.driveDirectory('C'), "C:\\");
  EXPECT_EQ(machine.driveDirectory('D'), "D:\\DEMO");
}

INSTANTIATE_TEST_SUITE_P(
    Fuzz, CreatePathColonSegment,
    ::testing::Values(ColonCase{"OtherDriveRelative", "C:\\A\\D:X\\Y", "D:\\DEMO\\X"},
                      ColonCase{"OtherDriveBare", "C:\\A\\D:\\Y", "D:\\DEMO\\Y"},
                      ColonCase{"SameDriveBare", "C:\\A\\C:\\Z", "C:\\A\\Z"},
                      ColonCase{"StreamLike", "C:\\A\\B:C\\Z", "C:\\A\\B:C"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kolvar::test
