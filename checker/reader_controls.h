// The launcher window's controls on the reader's machine: plain state that Kolvar's window code
// sets and the checker reads (what is enabled, what the fields show) and presses.
#pragma once

#include <memory>
#include <string>

#include "platform/controls.h"

namespace kolvar::check {

class ReaderMachine;
class ReaderControls;

template <class Base>
class ReaderControl : public Base {
 public:
  explicit ReaderControl(ReaderControls& owner) : owner_(owner) {}
  bool enabled() override { return enabled_; }
  void setEnabled(bool on) override { enabled_ = on; }
  bool visible() override { return visible_; }
  void setVisible(bool on) override { visible_ = on; }
  // As on Windows: a control that is disabled or hidden takes no focus.
  void setFocus() override;

 protected:
  ReaderControls& owner_;
  bool enabled_ = true;
  bool visible_ = true;
};

class ReaderButton : public ReaderControl<Button> {
 public:
  ReaderButton(ReaderControls& owner, const ControlSpec& spec)
      : ReaderControl(owner), caption_(spec.caption), top_(spec.rect.top) {}
  std::string caption() override { return caption_; }
  void setCaption(const std::string& c) override { caption_ = c; }
  int top() override { return top_; }
  void setTop(int twips) override { top_ = twips; }

 private:
  std::string caption_;
  int top_;
};

class ReaderTextField : public ReaderControl<TextField> {
 public:
  using ReaderControl::ReaderControl;
  std::string text() override { return text_; }
  void setText(const std::string& t) override { text_ = t; }
  unsigned backColor() override { return back_; }
  void setBackColor(unsigned c) override { back_ = c; }
  unsigned foreColor() override { return fore_; }
  void setForeColor(unsigned c) override { fore_ = c; }
  void setMaxLength(int) override {}

 private:
  std::string text_;
  unsigned back_ = 0x00FFFFFF;
  unsigned fore_ = 0;
};

class ReaderFrame : public ReaderControl<Frame> {
 public:
  ReaderFrame(ReaderControls& owner, const ControlSpec& spec)
      : ReaderControl(owner), caption_(spec.caption) {}
  std::string caption() override { return caption_; }
  void setCaption(const std::string& c) override { caption_ = c; }
  unsigned foreColor() override { return fore_; }
  void setForeColor(unsigned c) override { fore_ = c; }

 private:
  std::string caption_;
  unsigned fore_ = 0;
};

class ReaderDrawingBox : public ReaderControl<DrawingBox> {
 public:
  ReaderDrawingBox(ReaderControls& owner, const ControlSpec& spec)
      : ReaderControl(owner), width_(spec.rect.width / 15), height_(spec.rect.height / 15) {}
  int scaleWidth() override { return width_; }
  int scaleHeight() override { return height_; }
  unsigned foreColor() override { return fore_; }
  void setForeColor(unsigned c) override { fore_ = c; }
  void drawBox(int, int, int, int, unsigned) override {}
  void clear() override {}

 private:
  int width_, height_;
  unsigned fore_ = 0;
};

// Shows the current drive when made, as the system's drive list does.
class ReaderDriveList : public ReaderControl<DriveList> {
 public:
  ReaderDriveList(ReaderControls& owner, ReaderMachine& machine);
  std::string drive() override { return drive_; }
  void setDrive(const std::string& text) override;

 private:
  ReaderMachine& machine_;
  std::string drive_;
};

// Shows the current directory when made, as the system's folder list does.
class ReaderDirList : public ReaderControl<DirList> {
 public:
  ReaderDirList(ReaderControls& owner, ReaderMachine& machine);
  std::string path() override { return path_; }
  void setPath(const std::string& path) override;

 private:
  ReaderMachine& machine_;
  std::string path_;
};

class ReaderWindow : public Window {
 public:
  std::string caption() override { return caption_; }
  void setCaption(const std::string& c) override { caption_ = c; }
  int outerWidth() override { return 0; }
  int outerHeight() override { return 0; }
  void move(int, int) override {}
  void show() override { shown = true; }
  bool shown = false;

 private:
  std::string caption_;
};

class ReaderControls : public ControlFactory {
 public:
  explicit ReaderControls(ReaderMachine& machine) : machine_(machine) {}
  std::unique_ptr<Window> createWindow(const std::string& caption, int clientWidth,
                                       int clientHeight) override;
  std::unique_ptr<Button> createButton(Frame* parent, const ControlSpec& spec,
                                       bool isCancel) override;
  std::unique_ptr<TextField> createTextField(Frame* parent, const ControlSpec& spec) override;
  std::unique_ptr<Frame> createFrame(Frame* parent, const ControlSpec& spec) override;
  std::unique_ptr<DrawingBox> createDrawingBox(Frame* parent, const ControlSpec& spec) override;
  std::unique_ptr<DriveList> createDriveList(Frame* parent, const ControlSpec& spec) override;
  std::unique_ptr<DirList> createDirList(Frame* parent, const ControlSpec& spec) override;

  const void* focused = nullptr;
  ReaderWindow* window = nullptr;

 private:
  ReaderMachine& machine_;
};

}  // namespace kolvar::check
