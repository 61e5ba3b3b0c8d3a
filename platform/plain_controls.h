// The window's controls as plain state in memory, for the two machines that stand in for
// Windows (the simulated one, the checker's reader machine): the logic sets them and the
// machine's owner reads them. What depends on a machine (which drives and folders its lists can
// show, the window's outer size) and what one side adds (the sim's clicks and typing, the boxes
// drawn) stays on that side.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/controls.h"

namespace kolvar {

class PlainControls;

template <class Base>
class PlainControl : public Base {
 public:
  explicit PlainControl(PlainControls& owner) : owner_(owner) {}
  bool enabled() override { return enabled_; }
  void setEnabled(bool on) override { enabled_ = on; }
  bool visible() override { return visible_; }
  void setVisible(bool on) override { visible_ = on; }
  // As on Windows: a control that is disabled or hidden takes no focus.
  void setFocus() override;
  bool focused() const;

 protected:
  PlainControls& owner_;
  bool enabled_ = true;
  bool visible_ = true;
};

class PlainButton : public PlainControl<Button> {
 public:
  PlainButton(PlainControls& owner, const ControlSpec& spec)
      : PlainControl(owner), caption_(spec.caption), top_(spec.rect.top) {}
  std::string caption() override { return caption_; }
  void setCaption(const std::string& c) override { caption_ = c; }
  int top() override { return top_; }
  void setTop(int twips) override { top_ = twips; }

 private:
  std::string caption_;
  int top_;
};

class PlainTextField : public PlainControl<TextField> {
 public:
  using PlainControl::PlainControl;
  std::string text() override { return text_; }
  void setText(const std::string& t) override { text_ = t; }
  unsigned backColor() override { return back_; }
  void setBackColor(unsigned c) override { back_ = c; }
  unsigned foreColor() override { return fore_; }
  void setForeColor(unsigned c) override { fore_ = c; }
  void setMaxLength(int n) override { maxLength_ = n; }

 protected:
  std::string text_;
  int maxLength_ = 0;

 private:
  unsigned back_ = 0x00FFFFFF;
  unsigned fore_ = 0x00000000;
};

class PlainFrame : public PlainControl<Frame> {
 public:
  PlainFrame(PlainControls& owner, const ControlSpec& spec)
      : PlainControl(owner), caption_(spec.caption) {}
  std::string caption() override { return caption_; }
  void setCaption(const std::string& c) override { caption_ = c; }
  unsigned foreColor() override { return fore_; }
  void setForeColor(unsigned c) override { fore_ = c; }

 private:
  std::string caption_;
  unsigned fore_ = 0xFFFFFFFF;  // not set: the system's colour
};

// Its scale is the pixels of its size at 15 twips a pixel; it keeps nothing drawn.
class PlainDrawingBox : public PlainControl<DrawingBox> {
 public:
  PlainDrawingBox(PlainControls& owner, const ControlSpec& spec)
      : PlainControl(owner), width_(spec.rect.width / 15), height_(spec.rect.height / 15) {}
  int scaleWidth() override { return width_; }
  int scaleHeight() override { return height_; }
  unsigned foreColor() override { return fore_; }
  void setForeColor(unsigned c) override { fore_ = c; }
  void drawBox(int, int, int, int, unsigned) override {}
  void clear() override {}

 private:
  int width_;
  int height_;
  unsigned fore_ = 0;
};

// A list that shows one entry (a drive, a folder): a machine's list checks what it is asked to
// show against its drives and folders and gives the entry to select().
template <class Base>
class PlainList : public PlainControl<Base> {
 public:
  PlainList(PlainControls& owner, std::string shown)
      : PlainControl<Base>(owner), shown_(std::move(shown)) {}

 protected:
  // Shows next; fires onChange when it differs from what was shown.
  void select(std::string next) {
    if (next == shown_) return;
    shown_ = std::move(next);
    if (this->onChange) this->onChange();
  }
  std::string shown_;
};

class PlainDriveList : public PlainList<DriveList> {
 public:
  using PlainList::PlainList;
  std::string drive() override { return shown_; }
};

class PlainDirList : public PlainList<DirList> {
 public:
  using PlainList::PlainList;
  std::string path() override { return shown_; }
};

class PlainWindow : public Window {
 public:
  explicit PlainWindow(std::string caption) : caption_(std::move(caption)) {}
  std::string caption() override { return caption_; }
  void setCaption(const std::string& c) override { caption_ = c; }
  void show() override { shown = true; }
  bool shown = false;

 private:
  std::string caption_;
};

// Makes the plain button, text field, frame and drawing box; the window and the lists are
// the machine's.
class PlainControls : public ControlFactory {
 public:
  std::unique_ptr<Button> createButton(Frame* parent, const ControlSpec& spec,
                                       bool isCancel) override;
  std::unique_ptr<TextField> createTextField(Frame* parent, const ControlSpec& spec) override;
  std::unique_ptr<Frame> createFrame(Frame* parent, const ControlSpec& spec) override;
  std::unique_ptr<DrawingBox> createDrawingBox(Frame* parent, const ControlSpec& spec) override;

  // A control takes the focus.
  virtual void takeFocus(Control& control) { focused = &control; }
  // The control that has the focus (null for none).
  const Control* focused = nullptr;
};

template <class Base>
bool PlainControl<Base>::focused() const {
  return owner_.focused == static_cast<const Control*>(this);
}

}  // namespace kolvar
