// The drawing box: a child window of our own class that keeps what was drawn in a memory
// bitmap, so a repaint (uncovering, WM_PRINTCLIENT) shows the bar again.
#include <algorithm>

#include "platform/win32/controls/kinds.h"

namespace kolvar::win32 {

namespace {

constexpr wchar_t kDrawingBoxClass[] = L"KolvarDrawingBox";

class Win32DrawingBox final : public ChildControl<DrawingBox> {
 public:
  Win32DrawingBox(std::shared_ptr<Form> form, Placement where, const ControlSpec& spec)
      : ChildControl(std::move(form), where, spec) {
    RegisterClassOnce();
    create(kDrawingBoxClass, L"", 0, WS_EX_CLIENTEDGE, true);
    RECT client{};
    GetClientRect(hwnd(), &client);
    width_ = client.right;
    height_ = client.bottom;
    WindowDc screen(hwnd());
    canvas_.reset(CreateCompatibleBitmap(screen.get(), std::max(width_, 1), std::max(height_, 1)));
    dc_.reset(CreateCompatibleDC(screen.get()));
    if (!canvas_ || !dc_) Raise(7);
    SelectObject(dc_.get(), canvas_.get());
    FillRect(dc_.get(), &client, GetSysColorBrush(COLOR_BTNFACE));
  }

  int scaleWidth() override { return width_; }
  int scaleHeight() override { return height_; }
  unsigned foreColor() override { return foreSet_ ? fore_ : GetSysColor(COLOR_BTNTEXT); }
  void setForeColor(unsigned colour) override {
    fore_ = colour & 0xFFFFFFu;
    foreSet_ = true;
  }

  // Both corners belong to the box, as in a filled line drawn from corner to corner.
  void drawBox(int x1, int y1, int x2, int y2, unsigned colour) override {
    RECT box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1};
    OwnedBrush brush(CreateSolidBrush(colour & 0xFFFFFFu));
    FillRect(dc_.get(), &box, brush.get());
    // Shown at once: during a copy no other paint happens until the next pump.
    InvalidateRect(hwnd(), &box, FALSE);
    UpdateWindow(hwnd());
  }

 private:
  static void RegisterClassOnce() {
    static bool registered = false;
    if (registered) return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &Win32DrawingBox::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kDrawingBoxClass;
    if (RegisterClassExW(&wc) == 0) Raise(7);
    registered = true;
  }

  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = dynamic_cast<Win32DrawingBox*>(Routed::From(hwnd));
    switch (message) {
      case WM_ERASEBKGND:
        return 1;  // the canvas covers the whole client area
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (self != nullptr) self->PaintContent(dc);
        EndPaint(hwnd, &ps);
        return 0;
      }
      case WM_PRINTCLIENT:
        if (self != nullptr) self->PaintContent(reinterpret_cast<HDC>(wParam));
        return 0;
      case WM_GETDLGCODE:
        return DLGC_STATIC;
      default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
  }

  void PaintContent(HDC dc) { BitBlt(dc, 0, 0, width_, height_, dc_.get(), 0, 0, SRCCOPY); }

  int width_ = 0;
  int height_ = 0;
  bool foreSet_ = false;
  COLORREF fore_ = 0;
  OwnedBitmap canvas_;
  OwnedMemoryDc dc_;  // after canvas_: the DC goes first, then the bitmap selected into it
};

}  // namespace

std::unique_ptr<DrawingBox> MakeDrawingBox(std::shared_ptr<Form> form, Placement where,
                                           const ControlSpec& spec) {
  return std::make_unique<Win32DrawingBox>(std::move(form), where, spec);
}

}  // namespace kolvar::win32
