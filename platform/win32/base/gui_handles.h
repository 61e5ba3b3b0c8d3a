// Owning, non-copyable wrappers for the window and GDI handles of the window adapter.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <utility>

namespace kolvar::win32 {

// Traits: a handle type and the call that frees it.
template <class H, void (*Free)(H)>
class OwnedGui {
 public:
  OwnedGui() = default;
  explicit OwnedGui(H h) : h_(h) {}
  OwnedGui(const OwnedGui&) = delete;
  OwnedGui& operator=(const OwnedGui&) = delete;
  OwnedGui(OwnedGui&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
  OwnedGui& operator=(OwnedGui&& other) noexcept {
    if (this != &other) reset(std::exchange(other.h_, nullptr));
    return *this;
  }
  ~OwnedGui() { reset(); }

  H get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }
  void reset(H h = nullptr) {
    if (h_ != nullptr) Free(h_);
    h_ = h;
  }

 private:
  H h_ = nullptr;
};

namespace detail {
// A window that goes while its C++ object is being torn down must not reach that object
// through its user data any more.
inline void FreeWindow(HWND h) {
  if (!IsWindow(h)) return;  // a child goes with its parent
  SetWindowLongPtrW(h, GWLP_USERDATA, 0);
  DestroyWindow(h);
}
inline void FreeFont(HFONT h) {
  DeleteObject(h);
}
inline void FreeBitmap(HBITMAP h) {
  DeleteObject(h);
}
inline void FreeBrush(HBRUSH h) {
  DeleteObject(h);
}
inline void FreeDc(HDC h) {
  DeleteDC(h);
}
inline void FreeIcon(HICON h) {
  DestroyIcon(h);
}
inline void FreeImageList(HIMAGELIST h) {
  ImageList_Destroy(h);
}
}  // namespace detail

using OwnedWindow = OwnedGui<HWND, &detail::FreeWindow>;
using OwnedFont = OwnedGui<HFONT, &detail::FreeFont>;
using OwnedBitmap = OwnedGui<HBITMAP, &detail::FreeBitmap>;
using OwnedBrush = OwnedGui<HBRUSH, &detail::FreeBrush>;
// A memory device context (CreateCompatibleDC), not one from GetDC.
using OwnedMemoryDc = OwnedGui<HDC, &detail::FreeDc>;
using OwnedIcon = OwnedGui<HICON, &detail::FreeIcon>;
using OwnedImageList = OwnedGui<HIMAGELIST, &detail::FreeImageList>;

// A device context borrowed with GetDC, given back with ReleaseDC.
class WindowDc {
 public:
  explicit WindowDc(HWND hwnd) : hwnd_(hwnd), dc_(GetDC(hwnd)) {}
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  ~WindowDc() {
    if (dc_ != nullptr) ReleaseDC(hwnd_, dc_);
  }
  HDC get() const { return dc_; }

 private:
  HWND hwnd_;
  HDC dc_;
};

// Selects an object into a DC for one scope and puts the earlier one back.
class SelectInDc {
 public:
  SelectInDc(HDC dc, HGDIOBJ obj)
      : dc_(dc), old_(obj != nullptr ? SelectObject(dc, obj) : nullptr) {}
  SelectInDc(const SelectInDc&) = delete;
  SelectInDc& operator=(const SelectInDc&) = delete;
  ~SelectInDc() {
    if (old_ != nullptr) SelectObject(dc_, old_);
  }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace kolvar::win32
