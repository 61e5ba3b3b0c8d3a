// The launcher's start-up on any command line: split, extension, installer shortcut, table
// lookup, template, and the hand-over to the window, on a simulated machine with drives C and
// D. Whatever the text, the run ends with exit code 0, 1 or 2 or returns with the window shown,
// and every message box it shows is one the launcher can show; one pair of quotes around the
// whole argument is not part of it.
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

using kolvar::fuzz::Trimmed;

void BuildMachine(kolvar::sim::SimMachine& m, const std::string& commandLine) {
  m.addDrive('C').addDrive('D');
  m.setWindowsDirectory("C:\\WINDOWS").setOwnFolder("D:\\");
  m.folder("C:\\WINDOWS").folder("C:\\VELK_CD");
  m.file("C:\\WINDOWS\\notepad.exe", "MZ");
  m.file("C:\\WINDOWS\\Kolvar.ext", "TXT %windir%\\notepad.exe\r\nDOC {C}\r\n");
  m.file("C:\\WINDOWS\\Kolvar.log", "C:\\VELK_CD\r\n");
  m.file("D:\\Kolvar.ext",
         "ZIP %cd%:\\TOOLS\\UNZIP.EXE {CT}\r\nBMP viewer.exe {EP}\r\nTXT {C}\r\n"
         "INI viewer.exe {}\r\nRAR %cd%:\\TOOLS\\UNRAR.EXE {T}\r\nHLP {pc}\r\nLOG viewer.exe {\r\n"
         "GZ %WinDir%\\write.exe {E}\r\n");
  m.file("D:\\viewer.exe", "MZ");
  m.file("D:\\TOOLS\\UNZIP.EXE", "MZ");
  m.file("D:\\DEMO\\GAME.ZIP", "zip");
  m.file("D:\\DISK1\\SETUP.EXE", "MZ");
  m.setCurrent("D:\\DEMO").setCurrent("C:\\");
  m.setCommandLine(commandLine);
}

bool IsStandardReport(const kolvar::sim::ShownMessage& m) {
  return m.text.rfind("Run-time error", 0) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string commandLine(reinterpret_cast<const char*>(data), size);
  kolvar::sim::SimMachine machine;
  BuildMachine(machine, commandLine);
  kolvar::InstallPlatform(machine, machine);
  kolvar::Launch() = kolvar::LaunchContext{};
  kolvar::ErrText.fill("");

  bool returned = false;
  int exitCode = -1;
  try {
    kolvar::RunGuarded(kolvar::Main);  // as WinMain runs it
    returned = true;
  } catch (const kolvar::sim::ProgramEnded& end) {
    exitCode = end.exitCode;
  }

  // The argument: trimmed, then without one pair of quotes around the whole.
  std::string trimmed = Trimmed(commandLine);
  if (trimmed.size() >= 2 && trimmed.front() == '"' && trimmed.back() == '"')
    trimmed = trimmed.substr(1, trimmed.size() - 2);
  // The name follows the last separator: Windows takes "/" as one too.
  const std::string file = trimmed.substr(trimmed.find_last_of("\\/") + 1);
  const bool installer = kolvar::IsInstaller(file);

  FUZZ_CHECK(returned || exitCode == 0 || exitCode == 1 || exitCode == 2,
             "exit code " + std::to_string(exitCode));
  for (const auto& m : machine.messages) {
    FUZZ_CHECK(!m.text.empty(), "empty message");
    FUZZ_CHECK(m.title == "Kolvar" || m.title == "Hiba" || m.title == "Hiba!", m.title);
    FUZZ_CHECK(m.style == 48 || m.style == 292, m.text);
    // Only the installer shortcut leaves failures to the standard report on this machine.
    FUZZ_CHECK(!IsStandardReport(m) || installer, m.text);
  }
  FUZZ_CHECK(machine.started.size() <= 1, "more than one program started");
  for (const auto& s : machine.started) {
    FUZZ_CHECK(s.commandLine.size() >= trimmed.size() &&
                   s.commandLine.compare(s.commandLine.size() - trimmed.size(), trimmed.size(),
                                         trimmed) == 0,
               "started " + s.commandLine);
  }

  if (trimmed.empty()) {
    FUZZ_CHECK(exitCode == 2 && machine.messages.size() == 1 &&
                   machine.messages[0].text == "Doranel for VELK Magazin" &&
                   machine.messages[0].title == "Kolvar",
               "usage text");
  } else if (trimmed.find(' ') != std::string::npos) {
    FUZZ_CHECK(exitCode == 2 && machine.messages.size() == 1 &&
                   machine.messages[0].text == "Hibás paraméter!" &&
                   machine.messages[0].title == "Hiba" && machine.started.empty(),
               "bad parameter");
  } else {
    FUZZ_CHECK(exitCode != 2, "exit code 2 for a usable argument");
    if (exitCode == 0) FUZZ_CHECK(machine.started.size() == 1, "ended 0 without a start");
    if (exitCode == 1) FUZZ_CHECK(!machine.messages.empty(), "ended 1 without a report");
  }

  if (returned) {
    auto& window = static_cast<kolvar::sim::SimWindow&>(*kolvar::frmStart().window);
    FUZZ_CHECK(window.shown, "returned without the window shown");
    FUZZ_CHECK(window.caption() == "Kolvar - " + file, window.caption());
    FUZZ_CHECK(machine.started.empty(), "returned after a start");
    FUZZ_CHECK(machine.endKeys == 1, "End key presses: " + std::to_string(machine.endKeys));
  }
  kolvar::UnloadFrmStart();
  return 0;
}
