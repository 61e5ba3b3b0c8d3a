// Win32ControlFactory: the launcher window and its controls on the system's standard
// controls, all in the system's message font, laid out in twips scaled to the screen DPI.
#include <windows.h>

#include <commctrl.h>

#include "platform/errors.h"
#include "platform/win32/controls/kinds.h"
#include "platform/win32/controls/window.h"
#include "platform/win32/toolkit/gui.h"
#include "platform/win32/toolkit/taskbar_progress.h"

namespace kolvar::win32 {

namespace {

int ScreenDpi() {
  WindowDc screen(nullptr);
  const int dpi = screen.get() != nullptr ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
  return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

HFONT CreateMessageFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    if (HFONT font = CreateFontIndirectW(&metrics.lfMessageFont)) return font;
  }
  LOGFONTW fallback{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof fallback, &fallback);
  return CreateFontIndirectW(&fallback);
}

class Win32Factory final : public ControlFactory {
 public:
  Win32Factory() {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    // COM is started where it is used (the taskbar progress, the shell's icons on their own
    // thread), not here: it costs start-up time that the window does not need.
  }

  std::unique_ptr<Window> createWindow(const std::string& caption, int clientWidth,
                                       int clientHeight) override {
    if (!font_) font_.reset(CreateMessageFont());
    auto window = std::make_unique<MainWindow>(caption, clientWidth, clientHeight, font_.get(),
                                               ScreenDpi(), &taskbar_);
    form_ = window->form();
    return window;
  }
  std::unique_ptr<Button> createButton(Frame* parent, const ControlSpec& spec,
                                       bool isCancel) override {
    return MakeButton(form(), where(parent), spec, isCancel);
  }
  std::unique_ptr<TextField> createTextField(Frame* parent, const ControlSpec& spec) override {
    return MakeTextField(form(), where(parent), spec);
  }
  std::unique_ptr<Frame> createFrame(Frame* parent, const ControlSpec& spec) override {
    return MakeFrame(form(), where(parent), spec);
  }
  std::unique_ptr<DrawingBox> createDrawingBox(Frame* parent, const ControlSpec& spec) override {
    return MakeDrawingBox(form(), where(parent), spec);
  }
  std::unique_ptr<DriveList> createDriveList(Frame* parent, const ControlSpec& spec) override {
    return MakeDriveList(form(), where(parent), spec);
  }
  std::unique_ptr<DirList> createDirList(Frame* parent, const ControlSpec& spec) override {
    return MakeDirList(form(), where(parent), spec);
  }

 private:
  // Controls go on the window made last; there must be one.
  std::shared_ptr<Form> form() {
    std::shared_ptr<Form> current = form_.lock();
    if (!current || !IsWindow(current->hwnd)) Raise(err::InvalidArgument);
    return current;
  }
  static Placement where(Frame* parent) {
    return parent != nullptr ? InnerPlacement(*parent) : Placement{};
  }

  // Both outlive every window: the factory lives until the program ends.
  OwnedFont font_;
  TaskbarProgress taskbar_;
  std::weak_ptr<Form> form_;
};

}  // namespace

ControlFactory& Win32ControlFactory() {
  static Win32Factory factory;
  return factory;
}

}  // namespace kolvar::win32
