#include "platform/win32/toolkit/taskbar_progress.h"

#include <algorithm>

namespace kolvar::win32 {

bool TaskbarProgress::available() {
  if (tried_) return static_cast<bool>(taskbar_);
  tried_ = true;
  // COM for this thread, started at the first use; S_FALSE (already on) is fine too.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                              taskbar_.put()))) {
    taskbar_.reset();
    return false;
  }
  if (FAILED(taskbar_->HrInit())) taskbar_.reset();
  return static_cast<bool>(taskbar_);
}

void TaskbarProgress::show(HWND window, int percent) {
  // Nothing to remove before anything was shown: the shell's object is not made for that (the
  // controls come back without a copy too, and its COM objects cost time at the program's end).
  if (percent < 0 && !tried_) return;
  if (window == nullptr || !available()) return;
  // A failed call only means the button is not there (yet): the progress is a courtesy.
  if (percent < 0) {
    taskbar_->SetProgressState(window, TBPF_NOPROGRESS);
    return;
  }
  taskbar_->SetProgressState(window, TBPF_NORMAL);
  taskbar_->SetProgressValue(window, static_cast<ULONGLONG>(std::min(percent, 100)), 100);
}

}  // namespace kolvar::win32
