// A simulated machine for the launch decision: drives C and D, Windows in C:\WINDOWS, the
// launcher in D:\, the process-wide launch values and error texts reset for each test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "launch/context.h"
#include "launch/error_texts.h"
#include "launch/main.h"
#include "platform/errors.h"
#include "platform/services.h"
#include "tests/sim/sim_machine.h"
#include "window/frm_start.h"

namespace kolvar::test {

class LaunchFixture : public ::testing::Test {
 protected:
  LaunchFixture() {
    machine.addDrive('C').addDrive('D');
    machine.folder("C:\\WINDOWS");
    machine.setWindowsDirectory("C:\\WINDOWS").setOwnFolder("D:\\");
    InstallPlatform(machine, machine);
    Launch() = LaunchContext{};
    ErrText.fill("");
    UnloadFrmStart();
  }
  // The window's controls belong to this machine: drop them with it.
  ~LaunchFixture() override { UnloadFrmStart(); }

  // Runs body as the platform runs Main: "exit N" when the program ended with exit code N,
  // "returned" when body returned, "error N" when a platform failure escaped it.
  static std::string Run(const std::function<void()>& body) {
    try {
      body();
      return "returned";
    } catch (const sim::ProgramEnded& end) {
      return "exit " + std::to_string(end.exitCode);
    } catch (const PlatformError& e) {
      return "error " + std::to_string(e.number());
    }
  }

  // Main with this command line.
  std::string RunMain(const std::string& commandLine) {
    machine.setCommandLine(commandLine);
    return Run(Main);
  }

  // Main inside the one top-level guard, as WinMain calls it.
  std::string RunMainGuarded(const std::string& commandLine) {
    machine.setCommandLine(commandLine);
    return Run([] { RunGuarded(Main); });
  }

  // Message boxes shown so far, as "title | style | text".
  std::vector<std::string> Shown() const {
    std::vector<std::string> out;
    for (const auto& m : machine.messages)
      out.push_back(m.title + " | " + std::to_string(m.style) + " | " + m.text);
    return out;
  }

  // Programs started so far, as "command line @ current directory".
  std::vector<std::string> Started() const {
    std::vector<std::string> out;
    for (const auto& s : machine.started) out.push_back(s.commandLine + " @ " + s.currentDirectory);
    return out;
  }

  // Main handed the file over to the window: it returned with the window shown and one End
  // key press sent.
  void ExpectHandOver(const std::string& outcome) const {
    EXPECT_EQ(outcome, "returned");
    EXPECT_EQ(machine.endKeys, 1);
  }

  sim::SimMachine machine;
};

// A table fixture: each case runs on a fresh machine.
template <class Case>
class LaunchTable : public LaunchFixture, public ::testing::WithParamInterface<Case> {};

// Case tables name their rows with a `name` field (letters, digits, underscores).
struct CaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};

template <class Case>
requires requires(const Case& c) {
  c.name;
}
std::ostream& operator<<(std::ostream& out, const Case& c) {
  return out << c.name;
}

}  // namespace kolvar::test
