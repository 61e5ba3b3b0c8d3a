// Restoring the destination record (Kolvar.log) from any bytes, through start-up on a simulated
// machine: the window comes up with no message, nothing is started, the record keeps its bytes,
// and the folder offered is C:\VELK_CD or a folder that exists, the recorded one when it
// names one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "launch/context.h"
#include "launch/error_texts.h"
#include "launch/main.h"
#include "platform/services.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/sim/sim_controls.h"
#include "tests/sim/sim_machine.h"
#include "window/frm_start.h"

namespace {

const std::string kRecord = "C:\\WINDOWS\\Kolvar.log";

// The first line as the simulated machine's text reading gives it: after a UTF-8 byte-order
// mark, up to the first CR or LF.
std::string FirstLine(const std::string& bytes) {
  const std::string text = bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? bytes.substr(3) : bytes;
  return text.substr(0, text.find_first_of("\r\n"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  kolvar::sim::SimMachine m;
  m.addDrive('C').addDrive('D').addDrive('E', kolvar::sim::DriveState::NotReady);
  m.setWindowsDirectory("C:\\WINDOWS").setOwnFolder("D:\\");
  m.folder("C:\\WINDOWS").folder("C:\\GAMES\\OLD").folder("D:\\DEMO");
  m.file("D:\\Kolvar.ext", "TXT {C}\r\n").file("D:\\DOCS\\A.TXT", "text");
  m.file("C:\\NOTE.TXT", "a file, not a folder");
  m.file(kRecord, bytes);
  m.setCurrent("D:\\DEMO").setCurrent("C:\\");
  m.setCommandLine("D:\\DOCS\\A.TXT");
  kolvar::InstallPlatform(m, m);
  kolvar::Launch() = kolvar::LaunchContext{};
  kolvar::ErrText.fill("");
  kolvar::UnloadFrmStart();

  bool returned = false;
  int exitCode = -1;
  try {
    kolvar::RunGuarded(kolvar::Main);
    returned = true;
  } catch (const kolvar::sim::ProgramEnded& end) {
    exitCode = end.exitCode;
  }

  FUZZ_CHECK(returned, "ended with " + std::to_string(exitCode) +
                           (m.messages.empty() ? "" : ": " + m.messages[0].text));
  FUZZ_CHECK(m.messages.empty(), m.messages.empty() ? "" : m.messages[0].text);
  FUZZ_CHECK(m.started.empty(), "started " + m.started[0].commandLine);
  FUZZ_CHECK(m.content(kRecord) == bytes, "the record changed");

  const std::string offered = kolvar::frmStart().txtCopy->text();
  FUZZ_CHECK(offered == "C:\\VELK_CD" || m.isFolder(offered), "offered " + offered);
  const std::string line = FirstLine(bytes);
  for (const char* folder : {"C:\\GAMES", "C:\\GAMES\\OLD", "D:\\DEMO", "C:\\WINDOWS"}) {
    if (kolvar::fuzz::Lower(line) == kolvar::fuzz::Lower(folder))
      FUZZ_CHECK(kolvar::fuzz::Lower(offered) == kolvar::fuzz::Lower(folder),
                 "offered " + offered + " for " + line);
  }
  kolvar::UnloadFrmStart();
  return 0;
}
