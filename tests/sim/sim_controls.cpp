#include "tests/sim/sim_controls.h"

#include <cctype>

#include "platform/errors.h"
#include "tests/sim/sim_machine.h"

namespace kolvar::sim {

namespace {
int Pixels(int twips) {
  return twips / 15;
}
}  // namespace

template <class Base>
void SimControl<Base>::setFocus() {
  if (!enabled_ || !visible_) Raise(err::InvalidArgument);
  owner_.focused = static_cast<const void*>(this);
  owner_.focusedText = dynamic_cast<SimTextField*>(this);
}

template class SimControl<Button>;
template class SimControl<TextField>;
template class SimControl<Frame>;
template class SimControl<DrawingBox>;
template class SimControl<DriveList>;
template class SimControl<DirList>;

SimButton::SimButton(SimControlFactory& owner, const ControlSpec& spec, bool cancel)
    : SimControl(owner), isCancel(cancel), caption_(spec.caption), top_(spec.rect.top) {}

bool SimButton::click() {
  if (!enabled_ || !visible_) return false;
  if (onClick) onClick();
  return true;
}

SimTextField::SimTextField(SimControlFactory& owner, const ControlSpec&) : SimControl(owner) {}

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

SimFrame::SimFrame(SimControlFactory& owner, const ControlSpec& spec)
    : SimControl(owner), caption_(spec.caption) {}

SimDrawingBox::SimDrawingBox(SimControlFactory& owner, const ControlSpec& spec)
    : SimControl(owner), width_(Pixels(spec.rect.width)), height_(Pixels(spec.rect.height)) {}

void SimDrawingBox::drawBox(int x1, int y1, int x2, int y2, unsigned colour) {
  boxes.push_back(DrawnBox{x1, y1, x2, y2, colour});
}

SimDriveList::SimDriveList(SimControlFactory& owner, SimMachine& machine)
    : SimControl(owner), machine_(machine), drive_(textFor(machine.currentDrive())) {}

std::string SimDriveList::textFor(char letter) const {
  std::string text(1, static_cast<char>(std::tolower(static_cast<unsigned char>(letter))));
  text += ":";
  const SimMachine::Drive* d = machine_.drive(letter);
  if (d && !d->label.empty()) text += " [" + d->label + "]";
  return text;
}

void SimDriveList::setDrive(const std::string& text) {
  if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0])))
    Raise(err::DeviceUnavailable);
  const SimMachine::Drive* d = machine_.drive(text[0]);
  if (!d) Raise(err::DeviceUnavailable);
  std::string next = textFor(text[0]);
  if (next == drive_) return;
  drive_ = next;
  if (onChange) onChange();
}

void SimDriveList::choose(char letter) {
  std::string next = textFor(letter);
  if (next == drive_) return;
  drive_ = next;
  if (onChange) onChange();
}

SimDirList::SimDirList(SimControlFactory& owner, SimMachine& machine)
    : SimControl(owner), machine_(machine), path_(machine.currentDirectory()) {}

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
  if (target == path_) return;
  path_ = target;
  if (onChange) onChange();
}

SimWindow::SimWindow(std::string caption, int w, int h)
    : clientWidth(w), clientHeight(h), caption_(std::move(caption)) {}

std::unique_ptr<Window> SimControlFactory::createWindow(const std::string& caption, int w, int h) {
  auto made = std::make_unique<SimWindow>(caption, w, h);
  window = made.get();
  return made;
}
std::unique_ptr<Button> SimControlFactory::createButton(Frame*, const ControlSpec& spec,
                                                        bool isCancel) {
  return std::make_unique<SimButton>(*this, spec, isCancel);
}
std::unique_ptr<TextField> SimControlFactory::createTextField(Frame*, const ControlSpec& spec) {
  return std::make_unique<SimTextField>(*this, spec);
}
std::unique_ptr<Frame> SimControlFactory::createFrame(Frame*, const ControlSpec& spec) {
  return std::make_unique<SimFrame>(*this, spec);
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

void SimControlFactory::endKey() {
  if (focusedText) focusedText->caret = focusedText->text().size();
}

}  // namespace kolvar::sim
