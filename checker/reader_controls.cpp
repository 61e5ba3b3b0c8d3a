#include "checker/reader_controls.h"

#include <cctype>
#include <utility>

#include "checker/reader_machine.h"
#include "platform/errors.h"

namespace kolvar::check {

namespace {

std::string DriveText(char letter) {
  return {static_cast<char>(std::tolower(static_cast<unsigned char>(letter))), ':'};
}

}  // namespace

ReaderDriveList::ReaderDriveList(PlainControls& owner, ReaderMachine& machine)
    : PlainDriveList(owner, DriveText(machine.currentDirectory()[0])), machine_(machine) {}

void ReaderDriveList::setDrive(const std::string& text) {
  if (text.empty() || machine_.driveDirectory(text[0]).empty()) Raise(err::DeviceUnavailable);
  select(DriveText(text[0]));
}

ReaderDirList::ReaderDirList(PlainControls& owner, ReaderMachine& machine)
    : PlainDirList(owner, machine.currentDirectory()), machine_(machine) {}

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
  select(std::move(target));
}

std::unique_ptr<Window> ReaderControls::createWindow(const std::string& caption, int, int) {
  auto made = std::make_unique<ReaderWindow>(caption);
  window = made.get();
  return made;
}
std::unique_ptr<DriveList> ReaderControls::createDriveList(Frame*, const ControlSpec&) {
  return std::make_unique<ReaderDriveList>(*this, machine_);
}
std::unique_ptr<DirList> ReaderControls::createDirList(Frame*, const ControlSpec&) {
  return std::make_unique<ReaderDirList>(*this, machine_);
}

}  // namespace kolvar::check
