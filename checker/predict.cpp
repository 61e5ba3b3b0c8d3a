#include "checker/predict.h"

#include "checker/reader_controls.h"
#include "launch/context.h"
#include "launch/main.h"
#include "launch/text.h"
#include "platform/name_case.h"
#include "platform/services.h"
#include "window/frm_start.h"

namespace kolvar::check {

namespace {

// A fresh start of the launcher, as when the menu starts it on the file.
void Fresh(ReaderMachine& machine, const std::string& file) {
  UnloadFrmStart();
  Launch() = LaunchContext{};
  machine.reset(file);
  machine.readerControls().focused = nullptr;
  machine.readerControls().window = nullptr;
}

// Runs an entry point as the platform runs it; the exit code, or -1 when the launcher goes on.
int Enter(const std::function<void()>& body) {
  try {
    RunGuarded(body);
  } catch (const LauncherEnded& end) {
    return end.exitCode;
  }
  return -1;
}

std::string Bits(std::initializer_list<Control*> controls) {
  std::string out;
  for (Control* c : controls) out += c->enabled() ? '1' : '0';
  return out;
}

WindowPrediction WindowOf(FrmStart& f) {
  WindowPrediction w;
  w.caption = f.window->caption();
  w.command = f.txtStart->text();
  w.copyFolder = f.txtCopy->text();
  w.copyCaption = f.fraCopy->caption();
  w.enabled = Bits({f.txtStart.get(), f.btnStart.get(), f.txtCopy.get(), f.btnCopy.get(),
                    f.drvCopy.get(), f.dirCopy.get(), f.btnExit.get()});
  return w;
}

// What the machine saw during the action.
ActionPrediction Recorded(ReaderMachine& machine, Action action, int exitCode, bool windowShown) {
  ActionPrediction a;
  a.action = action;
  a.exitCode = exitCode;
  a.messages = machine.messages;
  a.foldersMade = machine.foldersMade;
  if (!machine.started.empty()) {
    const auto& s = machine.started.front();
    a.outcome = Outcome::Started;
    a.commandLine = s.commandLine;
    a.currentDirectory = s.currentDirectory;
    a.program = s.found.program;
    a.arguments = s.found.arguments;
    a.place = s.found.place;
  } else if (!machine.copiedTo.empty()) {
    a.outcome = Outcome::Copied;
    a.copiedTo = machine.copiedTo;
    const std::string record =
        machine.written(WithBackslash(machine.windowsDirectory()) + machine.appTitle() + ".log");
    a.recorded = record.substr(0, record.find("\r\n"));
  } else if (action == Action::Open && exitCode == -1 && windowShown) {
    a.outcome = Outcome::Window;
  } else {
    a.outcome = Outcome::Report;
    if (!machine.refused.empty()) {
      a.program = machine.refused.front().program;
      a.place = machine.refused.front().place;
    }
  }
  return a;
}

}  // namespace

bool IsLauncherFile(const std::string& relative) {
  const std::string name = UpperName(relative);
  return name == "KOLVAR.EXE" || name == "KOLVAR.EXT";
}

FilePrediction PredictFile(ReaderMachine& machine, const std::string& file) {
  FilePrediction p;
  p.file = file;
  std::string dir, name;
  SplitCmdLine(file, dir, name);
  p.ext = ExtOf(name);

  Fresh(machine, file);
  const int opened = Enter(Main);
  auto* window = machine.readerControls().window;
  const bool shown = opened == -1 && window != nullptr && window->shown;
  p.actions.push_back(Recorded(machine, Action::Open, opened, shown));
  if (!shown) {
    UnloadFrmStart();
    return p;
  }
  p.window = true;
  p.shown = WindowOf(frmStart());

  for (Action action : {Action::Start, Action::Copy}) {
    const bool start = action == Action::Start;
    if ((start ? p.shown.enabled[1] : p.shown.enabled[3]) != '1') continue;
    Fresh(machine, file);
    Enter(Main);
    // Only what the button does: the set-up's boxes and folders belong to Open.
    machine.messages.clear();
    machine.foldersMade.clear();
    FrmStart& f = frmStart();
    Button& button = start ? *f.btnStart : *f.btnCopy;
    const int exitCode = Enter([&button] { button.onClick(); });
    p.actions.push_back(Recorded(machine, action, exitCode, false));
  }
  UnloadFrmStart();
  return p;
}

std::vector<FilePrediction> PredictDisc(const Disc& disc) {
  ReaderMachine machine(disc);
  std::vector<FilePrediction> out;
  {
    ScopedPlatform platform(machine, machine);
    for (const auto& relative : disc.files)
      if (!IsLauncherFile(relative))
        out.push_back(PredictFile(machine, WithBackslash(disc.drive) + relative));
    UnloadFrmStart();
    Launch() = LaunchContext{};
  }
  return out;
}

}  // namespace kolvar::check
