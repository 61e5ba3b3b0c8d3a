// CreateFolderPath on any text, on a simulated machine with drives C and D (and E, not
// ready), some folders and a file: it returns 0 or a known error number, leaves the current
// drive and every drive's current directory as they were, creates nothing unless the text is
// an absolute path ("X:\" or "X:/"; any other text gets its first letter's drive's number, or
// 76 on a drive that exists), and on success the folder exists. Texts run to 40,000 bytes, past
// the longest path Windows allows.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "copy/create_path.h"
#include "platform/services.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/sim/sim_machine.h"

namespace {

bool StartsWithDriveRoot(const std::string& text) {
  const unsigned char first = text.empty() ? 0 : static_cast<unsigned char>(text[0]);
  const bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
  return text.size() >= 3 && letter && text[1] == ':' && (text[2] == '\\' || text[2] == '/');
}

bool IsKnownNumber(int n) {
  for (int known : {0, 5, 52, 53, 57, 61, 62, 67, 68, 70, 71, 75, 76})
    if (n == known) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 40000) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);

  kolvar::sim::SimMachine m;
  m.addDrive('C').addDrive('D').addDrive('E', kolvar::sim::DriveState::NotReady);
  m.folder("C:\\WINDOWS").folder("C:\\A\\B").folder("D:\\DEMO\\SUB");
  m.file("C:\\F.TXT", "x").file("D:\\DEMO\\GAME.ZIP", "zip");
  m.setCurrent("D:\\DEMO\\SUB").setCurrent("C:\\A");
  kolvar::InstallPlatform(m, m);

  const std::string before = m.dump();
  const char drive = m.currentDrive();
  const std::string dirC = m.driveDirectory('C'), dirD = m.driveDirectory('D');

  std::string path = text;
  const int result = kolvar::CreateFolderPath(path);

  FUZZ_CHECK(IsKnownNumber(result), "result " + std::to_string(result));
  FUZZ_CHECK(!path.empty() && path.back() == '\\', path);
  FUZZ_CHECK(m.currentDrive() == drive, std::string("current drive ") + m.currentDrive());
  FUZZ_CHECK(m.driveDirectory('C') == dirC, "C: " + m.driveDirectory('C'));
  FUZZ_CHECK(m.driveDirectory('D') == dirD, "D: " + m.driveDirectory('D'));
  const bool bareDrive = text.size() == 2 && text[1] == ':' && StartsWithDriveRoot(text + "\\");
  if (!StartsWithDriveRoot(text) && !bareDrive) {
    // The drive change answers first: C and D exist, E is not ready, nothing else is a drive.
    const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    const int expected = first == 'C' || first == 'D' ? 76 : first == 'E' ? 71 : 68;
    FUZZ_CHECK(result == expected, "result " + std::to_string(result) + " for " + text);
    FUZZ_CHECK(m.dump() == before, "created from " + text + ":\n" + m.dump());
  }
  // Whatever the walk made lies on the drive the text names.
  std::istringstream after(m.dump());
  for (std::string line; std::getline(after, line);) {
    if (line.size() < 3 || line[1] != ':' || line[2] != '\\') continue;  // drive lines
    if (before.find(line + "\n") != std::string::npos) continue;
    FUZZ_CHECK(std::toupper(static_cast<unsigned char>(line[0])) ==
                   std::toupper(static_cast<unsigned char>(text[0])),
               "made " + line + " for " + text);
  }
  if (result == 0) FUZZ_CHECK(m.isFolder(path), path + " missing after success:\n" + m.dump());
  return 0;
}
