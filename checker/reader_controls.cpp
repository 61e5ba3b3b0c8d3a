#include "checker/reader_controls.h"

#include <cctype>

#include "checker/reader_machine.h"
#include "platform/errors.h"

namespace kolvar::check {

template <class Base>
void ReaderControl<Base>::setFocus() {
  if (!enabled_ || !visible_) Raise(err::InvalidArgument);
  owner_.focused = static_cast<const void*>(this);
}

template class ReaderControl<Button>;
template class ReaderControl<TextField>;
template class ReaderControl<Frame>;
template class ReaderControl<DrawingBox>;
template class ReaderControl<DriveList>;
template class ReaderControl<DirList>;

namespace {

std::string DriveText(char letter) {
  return {static_cast<char>(std::tolower(static_cast<unsigned char>(letter))), ':'};
}

}  // namespace

ReaderDriveList::ReaderDriveList(ReaderControls& owner, ReaderMachine& machine)
    : ReaderControl(owner), machine_(machine), drive_(DriveText(machine.currentDirectory()[0])) {}

void ReaderDriveList::setDrive(const std::string& text) {
  if (text.empty() || machine_.driveDirectory(text[0]).empty()) Raise(err::DeviceUnavailable);
  const std::string next = DriveText(text[0]);
  if (next == drive_) return;
  drive_ = next;
  if (onChange) onChange();
}

ReaderDirList::ReaderDirList(ReaderControls& owner, ReaderMachine& machine)
    : ReaderControl(owner), machine_(machine), path_(machine.currentDirectory()) {}

void ReaderDirList::setPath(const std::string& path) {
  std::string target;
  if (path.size() == 2 && path[1] == ':') {
    target = machine_.driveDirectory(path[0]);
    if (target.empty()) Raise(err::DeviceUnavailable);
  } else {
    const std::string full = machine_.full(path);
    if (machine_.driveDirectory(full[0]).empty()) Raise(err::DeviceUnavailable);
    if (!machine_.isFolder(full)) Raise(err::PathNotFound);
    target = machine_.stored(full);
  }
  if (target == path_) return;
  path_ = target;
  if (onChange) onChange();
}

std::unique_ptr<Window> ReaderControls::createWindow(const std::string& caption, int, int) {
  auto made = std::make_unique<ReaderWindow>();
  made->setCaption(caption);
  window = made.get();
  return made;
}
std::unique_ptr<Button> ReaderControls::createButton(Frame*, const ControlSpec& spec, bool) {
  return std::make_unique<ReaderButton>(*this, spec);
}
std::unique_ptr<TextField> ReaderControls::createTextField(Frame*, const ControlSpec&) {
  return std::make_unique<ReaderTextField>(*this);
}
std::unique_ptr<Frame> ReaderControls::createFrame(Frame*, const ControlSpec& spec) {
  return std::make_unique<ReaderFrame>(*this, spec);
}
std::unique_ptr<DrawingBox> ReaderControls::createDrawingBox(Frame*, const ControlSpec& spec) {
  return std::make_unique<ReaderDrawingBox>(*this, spec);
}
std::unique_ptr<DriveList> ReaderControls::createDriveList(Frame*, const ControlSpec&) {
  return std::make_unique<ReaderDriveList>(*this, machine_);
}
std::unique_ptr<DirList> ReaderControls::createDirList(Frame*, const ControlSpec&) {
  return std::make_unique<ReaderDirList>(*this, machine_);
}

}  // namespace kolvar::check
