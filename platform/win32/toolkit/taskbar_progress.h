// The progress shown on a window's taskbar button (ITaskbarList3). The shell's object is made
// at the first use; where there is no taskbar (no such object, or it refuses to start) the
// progress is simply not shown and nothing is reported.
#pragma once

#include <windows.h>

#include <shobjidl.h>

#include "platform/win32/base/com_ptr.h"
#include "platform/win32/controls/taskbar_button.h"

namespace kolvar::win32 {

class TaskbarProgress final : public TaskbarButton {
 public:
  TaskbarProgress() = default;
  TaskbarProgress(const TaskbarProgress&) = delete;
  TaskbarProgress& operator=(const TaskbarProgress&) = delete;

  void show(HWND window, int percent) override;

 private:
  bool available();

  ComPtr<ITaskbarList3> taskbar_;
  bool tried_ = false;
};

}  // namespace kolvar::win32
