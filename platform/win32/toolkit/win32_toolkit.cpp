#include "platform/win32/toolkit/win32_toolkit.h"

#include <windows.h>

#include "platform/win32/base/text_convert.h"
#include "platform/win32/toolkit/gui.h"

namespace kolvar::win32 {

namespace {

constexpr int kTwipsPerInch = 1440;

int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

int PixelsToTwips(int pixels) {
  return MulDiv(pixels, kTwipsPerInch, ScreenDpi());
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
  return PixelsToTwips(GetSystemMetrics(SM_CXSCREEN));
}

int Win32Toolkit::screenHeightTwips() {
  return PixelsToTwips(GetSystemMetrics(SM_CYSCREEN));
}

ControlFactory& Win32Toolkit::controls() {
  return Win32ControlFactory();
}

}  // namespace kolvar::win32
