// An owned COM interface pointer: non-copyable, released when it goes out of scope.
#pragma once

#include <unknwn.h>

#include <utility>

namespace kolvar::win32 {

template <class Interface>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) {
      reset();
      p_ = std::exchange(other.p_, nullptr);
    }
    return *this;
  }
  ~ComPtr() { reset(); }

  Interface* get() const { return p_; }
  Interface* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  void reset() {
    if (p_ != nullptr) std::exchange(p_, nullptr)->Release();
  }
  // For the functions that hand out a new reference (CoCreateInstance, QueryInterface).
  void** put() {
    reset();
    return reinterpret_cast<void**>(&p_);
  }

 private:
  Interface* p_ = nullptr;
};

}  // namespace kolvar::win32
