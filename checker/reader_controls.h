// The launcher window's controls on the reader's machine: plain state that Kolvar's window code
// sets and the checker reads (what is enabled, what the fields show) and presses.
#pragma once

#include <memory>
#include <string>

#include "platform/plain_controls.h"

namespace kolvar::check {

class ReaderMachine;

// Shows the current drive when made, as the system's drive list does.
class ReaderDriveList : public PlainDriveList {
 public:
  ReaderDriveList(PlainControls& owner, ReaderMachine& machine);
  void setDrive(const std::string& text) override;

 private:
  ReaderMachine& machine_;
};

// Shows the current directory when made, as the system's folder list does.
class ReaderDirList : public PlainDirList {
 public:
  ReaderDirList(PlainControls& owner, ReaderMachine& machine);
  void setPath(const std::string& path) override;

 private:
  ReaderMachine& machine_;
};

class ReaderWindow : public PlainWindow {
 public:
  using PlainWindow::PlainWindow;
  int outerWidth() override { return 0; }
  int outerHeight() override { return 0; }
  void move(int, int) override {}
};

class ReaderControls : public PlainControls {
 public:
  explicit ReaderControls(ReaderMachine& machine) : machine_(machine) {}
  std::unique_ptr<Window> createWindow(const std::string& caption, int clientWidth,
                                       int clientHeight) override;
  std::unique_ptr<DriveList> createDriveList(Frame* parent, const ControlSpec& spec) override;
  std::unique_ptr<DirList> createDirList(Frame* parent, const ControlSpec& spec) override;

  ReaderWindow* window = nullptr;

 private:
  ReaderMachine& machine_;
};

}  // namespace kolvar::check
