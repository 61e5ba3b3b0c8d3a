// The window's button on the taskbar, as far as the window shows its progress there. The
// window does not make it: whoever makes the window hands one in (the toolkit's factory), or
// none where the progress is not shown.
#pragma once

#include <windows.h>

namespace kolvar::win32 {

class TaskbarButton {
 public:
  virtual ~TaskbarButton() = default;
  // percent 0 to 100 shows a normal progress bar on window's button; -1 removes it.
  virtual void show(HWND window, int percent) = 0;
};

}  // namespace kolvar::win32
