// The launcher window on the simulated machine: Main is run on a file whose template the
// test chooses, and the test then drives the window's controls as a user would.
#pragma once

#include "tests/sim/sim_controls.h"
#include "tests/unit/launch_fixture.h"
#include "window/frm_start.h"

namespace kolvar::test {

class WindowFixture : public LaunchFixture {
 protected:
  // A test of Main elsewhere may have left its window loaded.
  WindowFixture() { UnloadFrmStart(); }
  ~WindowFixture() override { UnloadFrmStart(); }

  // Starts the launcher on file with the disc's table holding "EXT template".
  std::string Open(const std::string& file, const std::string& tmpl) {
    const std::string name = file.substr(file.rfind('\\') + 1);
    const std::string ext = name.substr(name.find('.') + 1);
    machine.file("D:\\Kolvar.ext", ext + " " + tmpl + "\r\n");
    if (!machine.exists(file)) machine.file(file, "data");
    return RunMain(file);
  }

  FrmStart& f() { return frmStart(); }
  sim::SimWindow& window() { return static_cast<sim::SimWindow&>(*f().window); }
  sim::SimButton& button(std::unique_ptr<Button>& b) { return static_cast<sim::SimButton&>(*b); }
  sim::SimTextField& text(std::unique_ptr<TextField>& t) {
    return static_cast<sim::SimTextField&>(*t);
  }
  sim::SimDriveList& drives() { return static_cast<sim::SimDriveList&>(*f().drvCopy); }
  sim::SimDirList& folders() { return static_cast<sim::SimDirList&>(*f().dirCopy); }
  sim::SimDrawingBox& bar() { return static_cast<sim::SimDrawingBox&>(*f().picBar); }

  // Enabled states in tab order: txtStart btnStart txtCopy btnCopy drvCopy dirCopy btnExit.
  std::string Enabled() {
    std::string out;
    Control* order[] = {f().txtStart.get(), f().btnStart.get(), f().txtCopy.get(),
                        f().btnCopy.get(),  f().drvCopy.get(),  f().dirCopy.get(),
                        f().btnExit.get()};
    for (Control* c : order) out += c->enabled() ? '1' : '0';
    return out;
  }

  // Runs a user action on the window: "exit N", "returned" or "error N".
  std::string Act(const std::function<void()>& action) { return Run(action); }
};

}  // namespace kolvar::test
