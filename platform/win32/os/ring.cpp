#include "platform/win32/os/ring.h"

#include "platform/win32/base/win32_error.h"

namespace kolvar::win32 {

std::function<void()>& RingWaitPump() {
  static std::function<void()> pump = [] {};
  return pump;
}

void Ring::start(void* parameter, DWORD(WINAPI* proc)(void*)) {
  thread_ = UniqueHandle(CreateThread(nullptr, 0, proc, parameter, 0, nullptr));
  if (!thread_.valid()) RaiseLastError();
}

bool Ring::stop(DWORD patienceMs) {
  if (!thread_.valid()) return true;
  {
    Locked hold(*this);
    quit = true;
    WakeAllConditionVariable(&changed_);
  }
  CancelSynchronousIo(thread_.get());
  const ULONGLONG since = GetTickCount64();
  while (WaitForSingleObject(thread_.get(), kWaitSliceMs) == WAIT_TIMEOUT) {
    if (patienceMs != INFINITE && GetTickCount64() - since >= patienceMs) {
      thread_.reset();
      return false;
    }
    CancelSynchronousIo(thread_.get());
    RingWaitPump()();
  }
  thread_.reset();
  return true;
}

std::size_t ReadPiece(HANDLE file, char* buffer, std::size_t count, DWORD& error) {
  DWORD got = 0;
  if (!ReadFile(file, buffer, static_cast<DWORD>(count), &got, nullptr)) {
    error = GetLastError();
    return 0;
  }
  return got;
}

DWORD WritePiece(HANDLE file, const char* data, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    DWORD written = 0;
    if (!WriteFile(file, data + done, static_cast<DWORD>(count - done), &written, nullptr)) {
      return GetLastError();
    }
    // A short write without an error code is the disk filling up.
    if (written == 0) return ERROR_DISK_FULL;
    done += written;
  }
  return 0;
}

}  // namespace kolvar::win32
