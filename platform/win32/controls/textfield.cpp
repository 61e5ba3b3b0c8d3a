// Single-line text fields: the system's EDIT class, subclassed so that the logic sees each
// typed character (Enter included, which the dialog keys would otherwise take) and may
// change or swallow it.
#include <windows.h>

#include <commctrl.h>

#include "platform/win32/base/text_convert.h"
#include "platform/win32/controls/kinds.h"

namespace kolvar::win32 {

namespace {

class Win32TextField final : public ChildControl<TextField> {
 public:
  Win32TextField(std::shared_ptr<Form> form, Placement where, const ControlSpec& spec)
      : ChildControl(std::move(form), where, spec) {
    namedByFrame_ = true;
    create(L"Edit", Widen(spec.caption), ES_AUTOHSCROLL | ES_LEFT, WS_EX_CLIENTEDGE, true);
  }

  std::string text() override { return WindowText(hwnd()); }
  void setText(const std::string& text) override { SetWindowTextW(hwnd(), Widen(text).c_str()); }

  unsigned backColor() override { return backSet_ ? back_ : GetSysColor(COLOR_WINDOW); }
  void setBackColor(unsigned colour) override {
    back_ = colour & 0xFFFFFFu;
    backSet_ = true;
    backBrush_.reset(CreateSolidBrush(back_));
    InvalidateRect(hwnd(), nullptr, TRUE);
  }
  unsigned foreColor() override { return foreSet_ ? fore_ : GetSysColor(COLOR_WINDOWTEXT); }
  void setForeColor(unsigned colour) override {
    fore_ = colour & 0xFFFFFFu;
    foreSet_ = true;
    InvalidateRect(hwnd(), nullptr, TRUE);
  }
  void setMaxLength(int characters) override {
    SendMessageW(hwnd(), EM_SETLIMITTEXT, static_cast<WPARAM>(characters < 0 ? 0 : characters), 0);
  }

  // WM_CTLCOLOREDIT while editable, WM_CTLCOLORSTATIC while disabled: the colours the logic
  // gave stay on in both states (the system greys the text of a disabled field).
  // Under a high-contrast theme the system's colours win.
  HBRUSH onCtlColor(HDC dc, UINT message) override {
    if ((!backSet_ && !foreSet_) || HighContrastOn()) return nullptr;
    const int sysBack = message == WM_CTLCOLOREDIT ? COLOR_WINDOW : COLOR_BTNFACE;
    SetBkColor(dc, backSet_ ? back_ : GetSysColor(sysBack));
    const bool greyed = !enabled() && !foreSet_;
    SetTextColor(dc, greyed ? GetSysColor(COLOR_GRAYTEXT) : foreColor());
    return backSet_ ? backBrush_.get() : GetSysColorBrush(sysBack);
  }

  LRESULT onMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_GETDLGCODE:
        if (wParam == VK_RETURN) {
          return CallClass(hwnd, message, wParam, lParam) | DLGC_WANTALLKEYS;
        }
        break;
      case WM_CHAR:
        if (!OnChar(wParam)) return 0;
        break;
      case WM_PAINT:
        if (PaintDisabled()) return 0;
        break;
      default:
        break;
    }
    return ChildControl::onMessage(hwnd, message, wParam, lParam);
  }

 private:
  // False when the handler swallowed the key; otherwise the key (maybe changed) goes on.
  bool OnChar(WPARAM& key) {
    if (!onKeyPress) return true;
    int code = static_cast<int>(key);
    Guarded([this, &code] { onKeyPress(code); });
    if (code == 0) return false;
    key = static_cast<WPARAM>(code);
    return true;
  }

  // The system writes the text of a disabled field in grey whatever colour WM_CTLCOLORSTATIC
  // asks for; a disabled field with a text colour of its own is therefore painted here: its
  // back colour and its text, from the first visible character, where the field would put it.
  bool PaintDisabled() {
    if (enabled() || !foreSet_ || HighContrastOn()) return false;
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd(), &paint);
    if (dc == nullptr) return false;
    RECT client{};
    GetClientRect(hwnd(), &client);
    FillRect(dc, &client, backSet_ ? backBrush_.get() : GetSysColorBrush(COLOR_BTNFACE));
    RECT textArea = client;
    SendMessageW(hwnd(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&textArea));
    const std::wstring text = Widen(WindowText(hwnd()));
    const size_t first = static_cast<size_t>(SendMessageW(hwnd(), EM_GETFIRSTVISIBLELINE, 0, 0));
    HGDIOBJ oldFont =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(hwnd(), WM_GETFONT, 0, 0)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, fore_);
    if (first < text.size()) {
      DrawTextW(dc, text.c_str() + first, static_cast<int>(text.size() - first), &textArea,
                DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP);
    }
    SelectObject(dc, oldFont);
    EndPaint(hwnd(), &paint);
    return true;
  }

  bool backSet_ = false;
  bool foreSet_ = false;
  COLORREF back_ = 0;
  COLORREF fore_ = 0;
  OwnedBrush backBrush_;
};

}  // namespace

std::unique_ptr<TextField> MakeTextField(std::shared_ptr<Form> form, Placement where,
                                         const ControlSpec& spec) {
  return std::make_unique<Win32TextField>(std::move(form), where, spec);
}

}  // namespace kolvar::win32
