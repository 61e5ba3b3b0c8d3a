// Push buttons and group frames: the system's BUTTON class.
#include <windows.h>

#include <commctrl.h>

#include "platform/win32/base/text_convert.h"
#include "platform/win32/controls/kinds.h"

namespace kolvar::win32 {

std::string WindowText(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), length + 1)));
  return Narrow(text);
}

namespace {

class Win32Button final : public ChildControl<Button> {
 public:
  Win32Button(std::shared_ptr<Form> form, Placement where, const ControlSpec& spec, bool isCancel)
      : ChildControl(std::move(form), where, spec) {
    // "&" in the caption gives the access key; no button is the default one.
    create(L"Button", Widen(spec.caption), BS_PUSHBUTTON, 0, true);
    if (isCancel) form_->cancelButton = hwnd();
  }

  std::string caption() override { return WindowText(hwnd()); }
  void setCaption(const std::string& caption) override {
    SetWindowTextW(hwnd(), Widen(caption).c_str());
  }
  int top() override { return spec_.rect.top; }
  void setTop(int twips) override {
    spec_.rect.top = twips;
    SetWindowPos(hwnd(), nullptr, left(), ChildControl::top(), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  void onCommand(int code) override {
    // Esc, Enter and BM_CLICK from outside arrive here too: a disabled or hidden button
    // does nothing.
    if (code != BN_CLICKED || !enabled() || !visible()) return;
    // Some systems notify the click before the button lets go of the mouse; a handler that
    // runs a long action or a message box must not keep the mouse captured meanwhile.
    if (GetCapture() == hwnd()) ReleaseCapture();
    Guarded(onClick);
  }

  // Told when it gets the focus, however it gets it (Tab, a click, code), for its look.
  LRESULT onMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
    const LRESULT result = ChildControl::onMessage(hwnd, message, wParam, lParam);
    if (message == WM_SETFOCUS) ShowDefaultLook(*form_, hwnd);
    return result;
  }
};

class Win32Frame final : public ChildControl<Frame> {
 public:
  Win32Frame(std::shared_ptr<Form> form, Placement where, const ControlSpec& spec)
      : ChildControl(std::move(form), where, spec) {
    create(L"Button", Widen(spec.caption), BS_GROUPBOX, 0, false);
  }

  std::string caption() override { return WindowText(hwnd()); }
  void setCaption(const std::string& caption) override {
    SetWindowTextW(hwnd(), Widen(caption).c_str());
  }
  unsigned foreColor() override { return foreSet_ ? fore_ : GetSysColor(COLOR_WINDOWTEXT); }
  void setForeColor(unsigned colour) override {
    fore_ = colour;
    foreSet_ = true;
    InvalidateRect(hwnd(), nullptr, TRUE);
  }

  // The group box asks for its caption's colours with WM_CTLCOLORSTATIC. Under a high-contrast
  // theme the system's colours win.
  HBRUSH onCtlColor(HDC dc, UINT message) override {
    if (message != WM_CTLCOLORSTATIC || !foreSet_ || HighContrastOn()) return nullptr;
    SetTextColor(dc, fore_);
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return GetSysColorBrush(COLOR_BTNFACE);
  }

  Placement inner() const {
    return Placement{where_.offsetLeft + spec_.rect.left, where_.offsetTop + spec_.rect.top,
                     hwnd()};
  }

 private:
  unsigned fore_ = 0;
  bool foreSet_ = false;
};

}  // namespace

std::unique_ptr<Button> MakeButton(std::shared_ptr<Form> form, Placement where,
                                   const ControlSpec& spec, bool isCancel) {
  return std::make_unique<Win32Button>(std::move(form), where, spec, isCancel);
}

std::unique_ptr<Frame> MakeFrame(std::shared_ptr<Form> form, Placement where,
                                 const ControlSpec& spec) {
  return std::make_unique<Win32Frame>(std::move(form), where, spec);
}

Placement InnerPlacement(Frame& frame) {
  auto* ours = dynamic_cast<Win32Frame*>(&frame);
  if (ours == nullptr) Raise(err::InvalidArgument);
  return ours->inner();
}

}  // namespace kolvar::win32
