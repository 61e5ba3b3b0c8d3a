// Simulated window controls: plain state that the logic sets and tests read and drive.
#pragma once

#include <string>
#include <vector>

#include "platform/controls.h"

namespace kolvar::sim {

class SimMachine;
class SimControlFactory;

template <class Base>
class SimControl : public Base {
 public:
  explicit SimControl(SimControlFactory& owner) : owner_(owner) {}
  bool enabled() override { return enabled_; }
  void setEnabled(bool on) override { enabled_ = on; }
  bool visible() override { return visible_; }
  void setVisible(bool on) override { visible_ = on; }
  void setFocus() override;
  bool focused() const;

 protected:
  SimControlFactory& owner_;
  bool enabled_ = true;
  bool visible_ = true;
};

class SimButton : public SimControl<Button> {
 public:
  SimButton(SimControlFactory& owner, const ControlSpec& spec, bool isCancel);
  std::string caption() override { return caption_; }
  void setCaption(const std::string& c) override { caption_ = c; }
  int top() override { return top_; }
  void setTop(int twips) override { top_ = twips; }
  // The user clicks: nothing happens unless the button is enabled and visible.
  bool click();
  bool isCancel;

 private:
  std::string caption_;
  int top_;
};

class SimTextField : public SimControl<TextField> {
 public:
  SimTextField(SimControlFactory& owner, const ControlSpec& spec);
  std::string text() override { return text_; }
  void setText(const std::string& t) override;
  unsigned backColor() override { return back_; }
  void setBackColor(unsigned c) override { back_ = c; }
  unsigned foreColor() override { return fore_; }
  void setForeColor(unsigned c) override { fore_ = c; }
  void setMaxLength(int n) override { maxLength_ = n; }
  // The user types text at the caret, up to the maximum length; false when refused.
  bool type(const std::string& text);
  // The user presses a key with this code (13 Enter); returns the code after the handler.
  int press(int keyCode);
  std::size_t caret = 0;

 private:
  std::string text_;
  unsigned back_ = 0x00FFFFFF;
  unsigned fore_ = 0x00000000;
  int maxLength_ = 0;
};

class SimFrame : public SimControl<Frame> {
 public:
  SimFrame(SimControlFactory& owner, const ControlSpec& spec);
  std::string caption() override { return caption_; }
  void setCaption(const std::string& c) override { caption_ = c; }
  unsigned foreColor() override { return fore_; }
  void setForeColor(unsigned c) override { fore_ = c; }

 private:
  std::string caption_;
  unsigned fore_ = 0xFFFFFFFF;  // not set: the system's colour
};

struct DrawnBox {
  int x1, y1, x2, y2;
  unsigned colour;
};

class SimDrawingBox : public SimControl<DrawingBox> {
 public:
  SimDrawingBox(SimControlFactory& owner, const ControlSpec& spec);
  int scaleWidth() override { return width_; }
  int scaleHeight() override { return height_; }
  unsigned foreColor() override { return fore_; }
  void setForeColor(unsigned c) override { fore_ = c; }
  void drawBox(int x1, int y1, int x2, int y2, unsigned colour) override;
  void clear() override { boxes.clear(); }
  // The boxes drawn since the last clear, in order.
  std::vector<DrawnBox> boxes;

 private:
  int width_;
  int height_;
  unsigned fore_ = 0;
};

class SimDriveList : public SimControl<DriveList> {
 public:
  SimDriveList(SimControlFactory& owner, SimMachine& machine);
  std::string drive() override { return drive_; }
  void setDrive(const std::string& text) override;
  // The user picks a drive from the list: no readiness check, the change handler runs.
  void choose(char letter);

 private:
  std::string textFor(char letter) const;
  SimMachine& machine_;
  std::string drive_;
};

class SimDirList : public SimControl<DirList> {
 public:
  SimDirList(SimControlFactory& owner, SimMachine& machine);
  std::string path() override { return path_; }
  void setPath(const std::string& path) override;
  // The user opens a folder of the tree (double-click).
  void open(const std::string& path) { setPath(path); }

 private:
  SimMachine& machine_;
  std::string path_;
};

class SimWindow : public Window {
 public:
  SimWindow(std::string caption, int clientWidth, int clientHeight);
  std::string caption() override { return caption_; }
  void setCaption(const std::string& c) override { caption_ = c; }
  int outerWidth() override { return clientWidth + 2 * 45; }
  int outerHeight() override { return clientHeight + 2 * 45 + 345; }
  void move(int leftTwips, int topTwips) override {
    left = leftTwips;
    top = topTwips;
  }
  void show() override { shown = true; }
  void setTaskbarProgress(int percent) override { taskbarPercent = percent; }
  // The user clicks the close box.
  void close() {
    if (onClose) onClose();
  }
  int clientWidth;
  int clientHeight;
  int left = 0;
  int top = 0;
  bool shown = false;
  int taskbarPercent = -1;  // as last set; -1: no progress on the taskbar button

 private:
  std::string caption_;
};

class SimControlFactory : public ControlFactory {
 public:
  explicit SimControlFactory(SimMachine& machine) : machine_(machine) {}
  std::unique_ptr<Window> createWindow(const std::string& caption, int clientWidth,
                                       int clientHeight) override;
  std::unique_ptr<Button> createButton(Frame* parent, const ControlSpec& spec,
                                       bool isCancel) override;
  std::unique_ptr<TextField> createTextField(Frame* parent, const ControlSpec& spec) override;
  std::unique_ptr<Frame> createFrame(Frame* parent, const ControlSpec& spec) override;
  std::unique_ptr<DrawingBox> createDrawingBox(Frame* parent, const ControlSpec& spec) override;
  std::unique_ptr<DriveList> createDriveList(Frame* parent, const ControlSpec& spec) override;
  std::unique_ptr<DirList> createDirList(Frame* parent, const ControlSpec& spec) override;

  // The control that has the focus (null for none).
  const void* focused = nullptr;
  SimWindow* window = nullptr;
  // The End key on the focused control moves its caret to the end.
  void endKey();
  SimTextField* focusedText = nullptr;

 private:
  SimMachine& machine_;
};

template <class Base>
bool SimControl<Base>::focused() const {
  return owner_.focused == static_cast<const void*>(this);
}

}  // namespace kolvar::sim
