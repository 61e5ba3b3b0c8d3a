// Stand-in for the window adapter until it lands: the event loop and End key are real, the
// controls are not there yet (asking for them fails with error 5).
#include <windows.h>

#include "platform/errors.h"
#include "platform/win32/gui.h"

namespace kolvar::win32 {

namespace {

void Dispatch(MSG& msg) {
  HWND active = GetActiveWindow();
  if (active != nullptr && IsDialogMessageW(active, &msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

class MissingControlFactory : public ControlFactory {
 public:
  std::unique_ptr<Window> createWindow(const std::string&, int, int) override { fail(); }
  std::unique_ptr<Button> createButton(Frame*, const ControlSpec&, bool) override { fail(); }
  std::unique_ptr<TextField> createTextField(Frame*, const ControlSpec&) override { fail(); }
  std::unique_ptr<Frame> createFrame(Frame*, const ControlSpec&) override { fail(); }
  std::unique_ptr<DrawingBox> createDrawingBox(Frame*, const ControlSpec&) override { fail(); }
  std::unique_ptr<DriveList> createDriveList(Frame*, const ControlSpec&) override { fail(); }
  std::unique_ptr<DirList> createDirList(Frame*, const ControlSpec&) override { fail(); }

 private:
  [[noreturn]] static void fail() { Raise(err::InvalidArgument); }
};

}  // namespace

void PumpWindowEvents() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Leave the quit for the main loop to see.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    Dispatch(msg);
  }
}

void SendEndKey() {
  HWND focus = GetFocus();
  if (focus == nullptr) return;
  PostMessageW(focus, WM_KEYDOWN, VK_END, 1);
  PostMessageW(focus, WM_KEYUP, VK_END, 0xC0000001);
}

int RunMessageLoop() {
  MSG msg;
  BOOL got;
  while ((got = GetMessageW(&msg, nullptr, 0, 0)) != 0) {
    if (got == -1) return 1;
    Dispatch(msg);
  }
  return static_cast<int>(msg.wParam);
}

ControlFactory& Win32ControlFactory() {
  static MissingControlFactory factory;
  return factory;
}

}  // namespace kolvar::win32
