#include "platform/win32/toolkit/win32_toolkit.h"

#include <windows.h>

#include "platform/win32/base/text_convert.h"
#include "platform/win32/controls/base.h"
#include "platform/win32/controls/window.h"
#include "platform/win32/toolkit/gui.h"

namespace kolvar::win32 {

namespace {

constexpr int kTwipsPerInch = 1440;

int SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

// The screen the window is placed on: the work area of its monitor, in twips of the DPI the
// window lays itself out in, so that the screen's size, the window's own size and move() all
// count in the same twips. Before there is a window: the primary monitor at the system DPI.
struct Screen {
  RECT work;
  int dpi;
};

Screen CurrentScreen() {
  const Form* form = ActiveForm();
  if (form != nullptr && IsWindow(form->hwnd)) return Screen{WorkAreaOf(form->hwnd), form->dpi};
  return Screen{WorkAreaOf(nullptr), SystemDpi()};
}

}  // namespace

int Win32Toolkit::messageBox(const std::string& text, int style, const std::string& title) {
  // The style numbers are the system's own MB_ values (48, 292), so they pass straight on.
  UINT flags = static_cast<UINT>(style);
  HWND owner = GetActiveWindow();
  // Without a window of ours the box must still block the whole program.
  if (owner == nullptr) flags |= MB_TASKMODAL;
  return MessageBoxW(owner, Widen(text).c_str(), Widen(title).c_str(), flags);
}

void Win32Toolkit::beep() {
  MessageBeep(MB_OK);
}

void Win32Toolkit::pumpEvents() {
  PumpWindowEvents();
}

void Win32Toolkit::sendEndKey() {
  SendEndKey();
}

int Win32Toolkit::screenWidthTwips() {
  const Screen screen = CurrentScreen();
  return MulDiv(screen.work.right - screen.work.left, kTwipsPerInch, screen.dpi);
}

int Win32Toolkit::screenHeightTwips() {
  const Screen screen = CurrentScreen();
  return MulDiv(screen.work.bottom - screen.work.top, kTwipsPerInch, screen.dpi);
}

ControlFactory& Win32Toolkit::controls() {
  return Win32ControlFactory();
}

}  // namespace kolvar::win32
