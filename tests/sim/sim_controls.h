// Simulated window controls: plain state that the logic sets and tests read and drive.
#pragma once

#include <string>
#include <vector>

#include "platform/plain_controls.h"

namespace kolvar::sim {

class SimMachine;
class SimControlFactory;

class SimButton : public PlainButton {
 public:
  SimButton(SimControlFactory& owner, const ControlSpec& spec, bool isCancel);
  // The user clicks: nothing happens unless the button is enabled and visible.
  bool click();
  bool isCancel;
};

class SimTextField : public PlainTextField {
 public:
  using PlainTextField::PlainTextField;
  void setText(const std::string& t) override;
  // The user types text at the caret, up to the maximum length; false when refused.
  bool type(const std::string& text);
  // The user presses a key with this code (13 Enter); returns the code after the handler.
  int press(int keyCode);
  std::size_t caret = 0;
};

struct DrawnBox {
  int x1, y1, x2, y2;
  unsigned colour;
};

class SimDrawingBox : public PlainDrawingBox {
 public:
  using PlainDrawingBox::PlainDrawingBox;
  void drawBox(int x1, int y1, int x2, int y2, unsigned colour) override;
  void clear() override { boxes.clear(); }
  // The boxes drawn since the last clear, in order.
  std::vector<DrawnBox> boxes;
};

class SimDriveList : public PlainDriveList {
 public:
  SimDriveList(SimControlFactory& owner, SimMachine& machine);
  void setDrive(const std::string& text) override;
  // The user picks a drive from the list: no readiness check, the change handler runs.
  void choose(char letter);

 private:
  SimMachine& machine_;
};

class SimDirList : public PlainDirList {
 public:
  SimDirList(SimControlFactory& owner, SimMachine& machine);
  void setPath(const std::string& path) override;
  // The user opens a folder of the tree (double-click).
  void open(const std::string& path) { setPath(path); }

 private:
  SimMachine& machine_;
};

class SimWindow : public PlainWindow {
 public:
  SimWindow(std::string caption, int clientWidth, int clientHeight);
  int outerWidth() override { return clientWidth + 2 * 45; }
  int outerHeight() override { return clientHeight + 2 * 45 + 345; }
  void move(int leftTwips, int topTwips) override {
    left = leftTwips;
    top = topTwips;
  }
  void setTaskbarProgress(int percent) override { taskbarPercent = percent; }
  // The user clicks the close box.
  void close() {
    if (onClose) onClose();
  }
  int clientWidth;
  int clientHeight;
  int left = 0;
  int top = 0;
  int taskbarPercent = -1;  // as last set; -1: no progress on the taskbar button
};

class SimControlFactory : public PlainControls {
 public:
  explicit SimControlFactory(SimMachine& machine) : machine_(machine) {}
  std::unique_ptr<Window> createWindow(const std::string& caption, int clientWidth,
                                       int clientHeight) override;
  std::unique_ptr<Button> createButton(Frame* parent, const ControlSpec& spec,
                                       bool isCancel) override;
  std::unique_ptr<TextField> createTextField(Frame* parent, const ControlSpec& spec) override;
  std::unique_ptr<DrawingBox> createDrawingBox(Frame* parent, const ControlSpec& spec) override;
  std::unique_ptr<DriveList> createDriveList(Frame* parent, const ControlSpec& spec) override;
  std::unique_ptr<DirList> createDirList(Frame* parent, const ControlSpec& spec) override;

  void takeFocus(Control& control) override;
  SimWindow* window = nullptr;
  // The End key on the focused control moves its caret to the end.
  void endKey();
  SimTextField* focusedText = nullptr;

 private:
  SimMachine& machine_;
};

}  // namespace kolvar::sim
