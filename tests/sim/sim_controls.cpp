#include "tests/sim/sim_controls.h"

#include <cctype>

#include "platform/errors.h"
#include "tests/sim/sim_machine.h"

namespace kolvar::sim {

namespace {

std::string DriveText(const SimMachine& machine, char letter) {
  std::string text(1, static_cast<char>(std::tolower(static_cast<unsigned char>(letter))));
  text += ":";
  const SimMachine::Drive* d = machine.drive(letter);
  if (d && !d->label.empty()) text += " [" + d->label + "]";
  return text;
}

}  // namespace

SimButton::SimButton(SimControlFactory& owner, const ControlSpec& spec, bool cancel)
    : PlainButton(owner, spec), isCancel(cancel) {}

bool SimButton::click() {
  if (!enabled_ || !visible_) return false;
  if (onClick) onClick();
  return true;
}

void SimTextField::setText(const std::string& t) {
  text_ = t;
  caret = 0;
}

bool SimTextField::type(const std::string& text) {
  if (maxLength_ > 0 && text_.size() + text.size() > static_cast<std::size_t>(maxLength_))
    return false;
  if (caret > text_.size()) caret = text_.size();
  text_.insert(caret, text);
  caret += text.size();
  return true;
}

int SimTextField::press(int keyCode) {
  if (onKeyPress) onKeyPress(keyCode);
  return keyCode;
}

void SimDrawingBox::drawBox(int x1, int y1, int x2, int y2, unsigned colour) {
  boxes.push_back(DrawnBox{x1, y1, x2, y2, colour});
}

SimDriveList::SimDriveList(SimControlFactory& owner, SimMachine& machine)
    : PlainDriveList(owner, DriveText(machine, machine.currentDrive())), machine_(machine) {}

void SimDriveList::setDrive(const std::string& text) {
  if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0])))
    Raise(err::DeviceUnavailable);
  const SimMachine::Drive* d = machine_.drive(text[0]);
  if (!d) Raise(err::DeviceUnavailable);
  select(DriveText(machine_, text[0]));
}

void SimDriveList::choose(char letter) {
  select(DriveText(machine_, letter));
}

SimDirList::SimDirList(SimControlFactory& owner, SimMachine& machine)
    : PlainDirList(owner, machine.currentDirectory()), machine_(machine) {}

void SimDirList::setPath(const std::string& path) {
  std::string target;
  if (path.size() == 2 && path[1] == ':') {
    const SimMachine::Drive* d = machine_.drive(path[0]);
    if (!d) Raise(err::DeviceUnavailable);
    if (d->state == DriveState::NotReady) Raise(err::DiskNotReady);
    target = d->directory;
  } else {
    std::string f = machine_.full(path);
    const SimMachine::Drive* d = machine_.drive(f[0]);
    if (!d) Raise(err::DeviceUnavailable);
    if (d->state == DriveState::NotReady) Raise(err::DiskNotReady);
    const SimMachine::Node* n = machine_.node(f);
    if (!n || !n->folder) Raise(err::PathNotFound);
    target = n->path;
  }
  select(std::move(target));
}

SimWindow::SimWindow(std::string caption, int w, int h)
    : PlainWindow(std::move(caption)), clientWidth(w), clientHeight(h) {}

std::unique_ptr<Window> SimControlFactory::createWindow(const std::string& caption, int w, int h) {
  auto made = std::make_unique<SimWindow>(caption, w, h);
  window = made.get();
  return made;
}
std::unique_ptr<Button> SimControlFactory::createButton(Frame*, const ControlSpec& spec,
                                                        bool isCancel) {
  return std::make_unique<SimButton>(*this, spec, isCancel);
}
std::unique_ptr<TextField> SimControlFactory::createTextField(Frame*, const ControlSpec&) {
  return std::make_unique<SimTextField>(*this);
}
std::unique_ptr<DrawingBox> SimControlFactory::createDrawingBox(Frame*, const ControlSpec& spec) {
  return std::make_unique<SimDrawingBox>(*this, spec);
}
std::unique_ptr<DriveList> SimControlFactory::createDriveList(Frame*, const ControlSpec&) {
  return std::make_unique<SimDriveList>(*this, machine_);
}
std::unique_ptr<DirList> SimControlFactory::createDirList(Frame*, const ControlSpec&) {
  return std::make_unique<SimDirList>(*this, machine_);
}

void SimControlFactory::takeFocus(Control& control) {
  PlainControls::takeFocus(control);
  focusedText = dynamic_cast<SimTextField*>(&control);
}

void SimControlFactory::endKey() {
  if (focusedText) focusedText->caret = focusedText->text().size();
}

}  // namespace kolvar::sim
