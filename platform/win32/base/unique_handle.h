// Owning wrappers for kernel handles, non-copyable, closed when they go out of scope.
#pragma once

#include <windows.h>

#include <utility>

namespace kolvar::win32 {

// Closer is a function type: BOOL Close(HANDLE).
template <BOOL(WINAPI* Closer)(HANDLE)>
class OwnedHandle {
 public:
  OwnedHandle() = default;
  explicit OwnedHandle(HANDLE h) : h_(h) {}
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  OwnedHandle(OwnedHandle&& other) noexcept : h_(std::exchange(other.h_, INVALID_HANDLE_VALUE)) {}
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    if (this != &other) {
      reset();
      h_ = std::exchange(other.h_, INVALID_HANDLE_VALUE);
    }
    return *this;
  }
  ~OwnedHandle() { reset(); }

  HANDLE get() const { return h_; }
  // Gives the handle up without closing it: the system closes it with the process.
  HANDLE release() { return std::exchange(h_, INVALID_HANDLE_VALUE); }
  bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  // Closes the handle; false when closing failed (GetLastError tells why).
  bool reset() {
    if (!valid()) return true;
    const BOOL ok = Closer(std::exchange(h_, INVALID_HANDLE_VALUE));
    return ok != FALSE;
  }

 private:
  HANDLE h_ = INVALID_HANDLE_VALUE;
};

using UniqueHandle = OwnedHandle<&CloseHandle>;
using FindHandle = OwnedHandle<&FindClose>;

}  // namespace kolvar::win32
