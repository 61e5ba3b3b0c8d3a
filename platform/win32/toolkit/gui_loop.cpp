// The event loop of the launcher's thread, with the dialog keys (Tab, Esc, access keys) of
// the launcher window handled by IsDialogMessageW.
#include <windows.h>

#include "platform/win32/controls/base.h"
#include "platform/win32/toolkit/gui.h"

namespace kolvar::win32 {

namespace {

void Dispatch(MSG& msg) {
  Form* form = ActiveForm();
  if (form != nullptr && IsWindow(form->hwnd) && IsDialogMessageW(form->hwnd, &msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

bool IsEdit(HWND hwnd) {
  wchar_t cls[16] = {};
  GetClassNameW(hwnd, cls, 16);
  return lstrcmpiW(cls, L"Edit") == 0;
}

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
  if (focus == nullptr && ActiveForm() != nullptr) focus = ActiveForm()->savedFocus;
  if (focus == nullptr) return;
  if (IsEdit(focus)) {
    // What End does in a single-line field: the caret to the end, nothing selected.
    const int length = GetWindowTextLengthW(focus);
    SendMessageW(focus, EM_SETSEL, static_cast<WPARAM>(length), length);
    SendMessageW(focus, EM_SCROLLCARET, 0, 0);
    return;
  }
  const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(VK_END, MAPVK_VK_TO_VSC)) << 16;
  SendMessageW(focus, WM_KEYDOWN, VK_END, scan | 1 | (1 << 24));
  SendMessageW(focus, WM_KEYUP, VK_END, scan | 1 | (1 << 24) | (3u << 30));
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

}  // namespace kolvar::win32
