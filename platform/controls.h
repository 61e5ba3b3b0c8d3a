// The window toolkit's controls as the launcher window uses them. Positions and sizes are in
// twips (1/1440 inch) relative to the parent's inner area; colours are 0x00BBGGRR.
// Setters fire the matching event handler at once, nested inside the setter (setDrive,
// setPath); clicks and key presses come from the user. Handlers may throw PlatformError:
// the toolkit hands such a failure to the standard report, never past a system callback.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace kolvar {

struct TwipRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

class Control {
 public:
  virtual ~Control() = default;
  virtual bool enabled() = 0;
  virtual void setEnabled(bool on) = 0;
  virtual bool visible() = 0;
  virtual void setVisible(bool on) = 0;
  // Fails with 5 when the control is disabled or hidden.
  virtual void setFocus() = 0;
};

class Button : public Control {
 public:
  virtual std::string caption() = 0;
  virtual void setCaption(const std::string& caption) = 0;
  virtual int top() = 0;
  virtual void setTop(int twips) = 0;
  std::function<void()> onClick;
};

class TextField : public Control {
 public:
  virtual std::string text() = 0;
  virtual void setText(const std::string& text) = 0;
  virtual unsigned backColor() = 0;
  virtual void setBackColor(unsigned colour) = 0;
  virtual unsigned foreColor() = 0;
  virtual void setForeColor(unsigned colour) = 0;
  // 0 means no limit.
  virtual void setMaxLength(int characters) = 0;
  // The handler may change the key code; 0 swallows the key. 13 is Enter.
  std::function<void(int& keyCode)> onKeyPress;
};

class Frame : public Control {
 public:
  virtual std::string caption() = 0;
  virtual void setCaption(const std::string& caption) = 0;
  // The colour of the caption.
  virtual unsigned foreColor() = 0;
  virtual void setForeColor(unsigned colour) = 0;
};

// A drawing box whose scale is pixels.
class DrawingBox : public Control {
 public:
  virtual int scaleWidth() = 0;
  virtual int scaleHeight() = 0;
  virtual unsigned foreColor() = 0;
  virtual void setForeColor(unsigned colour) = 0;
  // A filled box from (x1, y1) to (x2, y2), kept across repaints.
  virtual void drawBox(int x1, int y1, int x2, int y2, unsigned colour) = 0;
  // Removes every box drawn: the box shows its background alone.
  virtual void clear() = 0;
};

class DriveList : public Control {
 public:
  // Begins with the drive letter and colon ("c: [SYSTEM]").
  virtual std::string drive() = 0;
  // From any text whose first letter names a drive; 68 when no such drive exists. A drive
  // that is not ready is selected like any other (its change handler finds out).
  // Fires onChange when the drive changes.
  virtual void setDrive(const std::string& text) = 0;
  std::function<void()> onChange;
};

class DirList : public Control {
 public:
  virtual std::string path() = 0;
  // 76 when the folder does not exist, 68 when its drive does not, 71 when the drive is not
  // ready; a bare drive ("d:") selects that drive's current directory. Fires onChange when
  // the path changes.
  virtual void setPath(const std::string& path) = 0;
  std::function<void()> onChange;
};

class Window {
 public:
  virtual ~Window() = default;
  virtual std::string caption() = 0;
  virtual void setCaption(const std::string& caption) = 0;
  // Outer size including border and caption, in twips.
  virtual int outerWidth() = 0;
  virtual int outerHeight() = 0;
  virtual void move(int leftTwips, int topTwips) = 0;
  virtual void show() = 0;
  // Progress shown on the window's taskbar button (0 to 100); -1 removes it. Where the shell
  // has no taskbar this does nothing.
  virtual void setTaskbarProgress(int percent) { (void)percent; }
  // The user closed the window (close box, Alt+F4).
  std::function<void()> onClose;
};

struct ControlSpec {
  TwipRect rect;
  std::string caption;
  int tabIndex = 0;
};

// Creates the window and its controls. parent is the frame a control sits in, or null for
// the window itself.
class ControlFactory {
 public:
  virtual ~ControlFactory() = default;
  // clientWidth and clientHeight: the inner area in twips. Fixed single border, close box,
  // no minimize or maximize box.
  virtual std::unique_ptr<Window> createWindow(const std::string& caption, int clientWidth,
                                               int clientHeight) = 0;
  virtual std::unique_ptr<Button> createButton(Frame* parent, const ControlSpec& spec,
                                               bool isCancel) = 0;
  virtual std::unique_ptr<TextField> createTextField(Frame* parent, const ControlSpec& spec) = 0;
  virtual std::unique_ptr<Frame> createFrame(Frame* parent, const ControlSpec& spec) = 0;
  virtual std::unique_ptr<DrawingBox> createDrawingBox(Frame* parent, const ControlSpec& spec) = 0;
  virtual std::unique_ptr<DriveList> createDriveList(Frame* parent, const ControlSpec& spec) = 0;
  virtual std::unique_ptr<DirList> createDirList(Frame* parent, const ControlSpec& spec) = 0;
};

}  // namespace kolvar
