// The drawing box: a child window of our own class that records the boxes drawn in it and
// paints them when the system asks (the next event pump, uncovering, WM_PRINTCLIENT). Drawing
// costs no more than noting the box: a copy draws its bar a hundred times, and under Wine one
// synchronous paint costs about as much as copying a megabyte.
// It serves as the progress bar: screen readers hear of it as one, with its value, and it is
// no tab stop (it takes no input). The system announces a change of value only for its own
// progress bar control, so the box announces its own (EVENT_OBJECT_VALUECHANGE) when the
// percentage it shows changes, at paint time: at most once per paint, however many boxes came.
#include <algorithm>
#include <vector>

#include "platform/win32/controls/access.h"
#include "platform/win32/controls/kinds.h"

namespace kolvar::win32 {

namespace {

constexpr wchar_t kDrawingBoxClass[] = L"KolvarDrawingBox";

class Win32DrawingBox final : public ChildControl<DrawingBox> {
 public:
  Win32DrawingBox(std::shared_ptr<Form> form, Placement where, const ControlSpec& spec)
      : ChildControl(std::move(form), where, spec) {
    RegisterClassOnce();
    create(kDrawingBoxClass, L"", 0, WS_EX_CLIENTEDGE, false);
    Measure();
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
    const Box box{
        RECT{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1},
        colour & 0xFFFFFFu};
    // A box that covers the ones before it hides them: only what can still be seen is kept.
    boxes_.erase(std::remove_if(boxes_.begin(), boxes_.end(),
                                [&box](const Box& old) { return Covers(box.rect, old.rect); }),
                 boxes_.end());
    boxes_.push_back(box);
    // One invalidation until the next paint, however many boxes come meanwhile.
    if (!invalid_) invalid_ = InvalidateRect(hwnd(), nullptr, FALSE) != FALSE;
  }

  void clear() override {
    if (boxes_.empty()) return;
    boxes_.clear();
    if (!invalid_) invalid_ = InvalidateRect(hwnd(), nullptr, FALSE) != FALSE;
  }

  void onDpiChanged() override {
    place();
    Measure();
  }

  void onColoursChanged() override { InvalidateRect(hwnd(), nullptr, FALSE); }

  // The part of the box's width that the boxes drawn from its left edge fill, in percent.
  int Percent() const {
    int right = 0;
    for (const Box& b : boxes_) {
      if (b.rect.left <= 0) right = std::max(right, static_cast<int>(b.rect.right));
    }
    return width_ > 0 ? std::min(100, MulDiv(right, 100, width_)) : 0;
  }

 private:
  struct Box {
    RECT rect;
    COLORREF colour;
  };

  static bool Covers(const RECT& outer, const RECT& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
  }

  void Measure() {
    RECT client{};
    GetClientRect(hwnd(), &client);
    // The logic draws in pixels of the size it reads; a new size starts an empty box.
    if (client.right != width_ || client.bottom != height_) boxes_.clear();
    width_ = client.right;
    height_ = client.bottom;
  }

  static void RegisterClassOnce() {
    static bool registered = false;
    if (registered) return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // Its messages are handled in onMessage, in front of the class.
    wc.lpfnWndProc = &DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kDrawingBoxClass;
    if (RegisterClassExW(&wc) == 0) Raise(7);
    registered = true;
  }

  LRESULT onMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_ERASEBKGND:
        return 1;  // the paint covers the whole client area
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        PaintContent(dc);
        EndPaint(hwnd, &ps);
        return 0;
      }
      case WM_PRINTCLIENT:
        PaintContent(reinterpret_cast<HDC>(wParam));
        return 0;
      case WM_GETDLGCODE:
        return DLGC_STATIC;
      case WM_GETOBJECT:
        if (static_cast<LONG>(lParam) == static_cast<LONG>(OBJID_CLIENT)) {
          return AnswerProgressBar(hwnd, wParam, Percent());
        }
        return CallClass(hwnd, message, wParam, lParam);
      default:
        return CallClass(hwnd, message, wParam, lParam);
    }
  }

  // Under a high-contrast theme the bar is the system's highlight on the window colour.
  void PaintContent(HDC dc) {
    invalid_ = false;
    const int percent = Percent();
    if (percent != announced_) {
      announced_ = percent;
      NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, hwnd(), OBJID_CLIENT, CHILDID_SELF);
    }
    const bool system = HighContrastOn();
    RECT client{0, 0, width_, height_};
    FillRect(dc, &client, GetSysColorBrush(system ? COLOR_WINDOW : COLOR_BTNFACE));
    for (const Box& b : boxes_) {
      if (system) {
        FillRect(dc, &b.rect, GetSysColorBrush(COLOR_HIGHLIGHT));
      } else {
        OwnedBrush brush(CreateSolidBrush(b.colour));
        FillRect(dc, &b.rect, brush.get());
      }
    }
  }

  int width_ = 0;
  int height_ = 0;
  bool foreSet_ = false;
  bool invalid_ = false;  // a paint is due already
  int announced_ = 0;     // the percentage screen readers last heard of
  COLORREF fore_ = 0;
  std::vector<Box> boxes_;
};

}  // namespace

std::unique_ptr<DrawingBox> MakeDrawingBox(std::shared_ptr<Form> form, Placement where,
                                           const ControlSpec& spec) {
  return std::make_unique<Win32DrawingBox>(std::move(form), where, spec);
}

}  // namespace kolvar::win32
