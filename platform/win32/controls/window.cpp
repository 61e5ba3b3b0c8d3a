#include "platform/win32/controls/window.h"

#include <vector>

#include "platform/errors.h"
#include "platform/win32/base/text_convert.h"
#include "platform/win32/controls/lists/shell.h"
#include "platform/win32/resource.h"

namespace kolvar::win32 {

namespace {

constexpr wchar_t kWindowClass[] = L"KolvarWindow";
// No WS_CLIPCHILDREN: the window paints the inside of its group frames, as a dialog does.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kExStyle = 0;

void RegisterWindowClass(WNDPROC proc) {
  static bool registered = false;
  if (registered) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  wc.lpszClassName = kWindowClass;
  if (RegisterClassExW(&wc) == 0) Raise(7);
  registered = true;
}

// A size of the system's metrics at a DPI: the system's own for that DPI where it gives them
// (Windows 10 1607 and later), else its size at the system DPI scaled.
int MetricForDpi(int metric, int dpi, int systemDpi) {
  if (dpi == systemDpi) return GetSystemMetrics(metric);
  using ForDpi = int(WINAPI*)(int, UINT);
  static const auto forDpi = reinterpret_cast<ForDpi>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetSystemMetricsForDpi")));
  if (forDpi != nullptr) return forDpi(metric, static_cast<UINT>(dpi));
  return MulDiv(GetSystemMetrics(metric), dpi, systemDpi);
}

HICON LoadProgramIcon(int sizeMetricX, int sizeMetricY, int dpi, int systemDpi) {
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_KOLVAR),
                                       IMAGE_ICON, MetricForDpi(sizeMetricX, dpi, systemDpi),
                                       MetricForDpi(sizeMetricY, dpi, systemDpi), 0));
}

// The DPI of the monitor a window is on (Windows 10 1607 and later); 0 where the system
// cannot tell, and the layout keeps the system DPI.
int SystemWindowDpi(HWND hwnd) {
  using ForWindow = UINT(WINAPI*)(HWND);
  static const auto forWindow = reinterpret_cast<ForWindow>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  return forWindow != nullptr ? static_cast<int>(forWindow(hwnd)) : 0;
}
int (*g_windowDpi)(HWND) = &SystemWindowDpi;

// Sent by the system before WM_DPICHANGED (Windows 10 1703 and later, per-monitor v2).
#ifndef WM_GETDPISCALEDSIZE
#define WM_GETDPISCALEDSIZE 0x02E4
#endif

// Applies the taskbar progress recorded since the last pump.
constexpr UINT kApplyTaskbar = WM_APP + 2;

// The outer size for a client area at a DPI; the system's metrics of that DPI where the
// system can give them (Windows 10 1607 and later), else the system DPI's.
RECT OuterRect(int clientWidthPx, int clientHeightPx, int dpi) {
  RECT r{0, 0, clientWidthPx, clientHeightPx};
  using ForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static const auto forDpi = reinterpret_cast<ForDpi>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
  if (forDpi == nullptr || !forDpi(&r, kStyle, FALSE, kExStyle, static_cast<UINT>(dpi))) {
    AdjustWindowRectEx(&r, kStyle, FALSE, kExStyle);
  }
  return r;
}

// The system's message font at a DPI: its own metrics for that DPI where it gives them,
// otherwise its metrics at the system DPI scaled.
HFONT MessageFontForDpi(int dpi, int systemDpi) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  using ForDpi = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
  static const auto forDpi = reinterpret_cast<ForDpi>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"user32.dll"), "SystemParametersInfoForDpi")));
  if (forDpi != nullptr &&
      forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(dpi))) {
    return CreateFontIndirectW(&metrics.lfMessageFont);
  }
  LOGFONTW font{};
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    font = metrics.lfMessageFont;
  } else {
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
  }
  font.lfHeight = MulDiv(font.lfHeight, dpi, systemDpi);
  font.lfWidth = MulDiv(font.lfWidth, dpi, systemDpi);
  return CreateFontIndirectW(&font);
}

BOOL CALLBACK CollectControl(HWND child, LPARAM list) {
  if (Routed* control = Routed::From(child)) {
    reinterpret_cast<std::vector<Routed*>*>(list)->push_back(control);
  }
  return TRUE;
}

std::vector<Routed*> OurControls(HWND window) {
  std::vector<Routed*> found;
  EnumChildWindows(window, &CollectControl, reinterpret_cast<LPARAM>(&found));
  return found;
}

BOOL CALLBACK TellColoursChanged(HWND child, LPARAM) {
  SendMessageW(child, WM_SYSCOLORCHANGE, 0, 0);
  return TRUE;
}

}  // namespace

MainWindow::MainWindow(const std::string& caption, int clientWidthTwips, int clientHeightTwips,
                       HFONT font, int dpi, TaskbarButton* taskbar)
    : form_(std::make_shared<Form>()),
      clientWidthTwips_(clientWidthTwips),
      clientHeightTwips_(clientHeightTwips),
      systemDpi_(dpi),
      taskbar_(taskbar) {
  form_->font = font;
  form_->dpi = dpi;
  RegisterWindowClass(&MainWindow::Proc);
  const RECT r = OuterRect(form_->px(clientWidthTwips), form_->px(clientHeightTwips), dpi);
  HWND h = CreateWindowExW(kExStyle, kWindowClass, Widen(caption).c_str(), kStyle, CW_USEDEFAULT,
                           CW_USEDEFAULT, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                           GetModuleHandleW(nullptr), this);
  if (h == nullptr) Raise(7);
  hwnd_.reset(h);
  // The system DPI is the one of sign-in, the same for every monitor. The monitor the window
  // opened on may have another (a scale changed since, a docked laptop): the window and the
  // controls still to come take that one, as after a change of DPI.
  const int windowDpi = g_windowDpi(h);
  if (windowDpi > 0 && windowDpi != dpi) {
    UseDpi(windowDpi);
    FitToDpi(nullptr);
  }
  LoadIcons();
  SetActiveForm(form_.get());
}

void MainWindow::UseDpi(int dpi) {
  form_->dpi = dpi;
  // The old font stays alive until every control has the new one.
  OwnedFont old = std::move(dpiFont_);
  dpiFont_.reset(MessageFontForDpi(dpi, systemDpi_));
  if (dpiFont_) form_->font = dpiFont_.get();
  retiredFont_ = std::move(old);
}

void MainWindow::FitToDpi(const POINT* at) {
  const int dpi = form_->dpi;
  const RECT outer = OuterRect(form_->px(clientWidthTwips_), form_->px(clientHeightTwips_), dpi);
  RECT now{};
  GetWindowRect(hwnd(), &now);
  const POINT where = at != nullptr ? *at : POINT{now.left, now.top};
  SetWindowPos(hwnd(), nullptr, where.x, where.y, outer.right - outer.left,
               outer.bottom - outer.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // The frame the system really draws may differ from its metrics for the DPI (a system that
  // scales no frames): the client area is what must have the designed size.
  RECT client{};
  GetClientRect(hwnd(), &client);
  const int dx = form_->px(clientWidthTwips_) - client.right;
  const int dy = form_->px(clientHeightTwips_) - client.bottom;
  if (dx != 0 || dy != 0) {
    SetWindowPos(hwnd(), nullptr, 0, 0, outer.right - outer.left + dx,
                 outer.bottom - outer.top + dy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// The caption's and the taskbar's icons at the window's DPI; the old ones go once replaced.
void MainWindow::LoadIcons() {
  OwnedIcon big(LoadProgramIcon(SM_CXICON, SM_CYICON, form_->dpi, systemDpi_));
  OwnedIcon small(LoadProgramIcon(SM_CXSMICON, SM_CYSMICON, form_->dpi, systemDpi_));
  if (big) {
    SendMessageW(hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big.get()));
    bigIcon_ = std::move(big);
  }
  if (small) {
    SendMessageW(hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.get()));
    smallIcon_ = std::move(small);
  }
}

RECT WorkAreaOf(HWND window) {
  HMONITOR monitor = window != nullptr ? MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)
                                       : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (monitor != nullptr && GetMonitorInfoW(monitor, &info)) return info.rcWork;
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

void SetWindowDpiQuery(int (*query)(HWND)) {
  g_windowDpi = query != nullptr ? query : &SystemWindowDpi;
}

MainWindow::~MainWindow() {
  if (ActiveForm() == form_.get()) SetActiveForm(nullptr);
}

std::string MainWindow::caption() {
  const int length = GetWindowTextLengthW(hwnd());
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(hwnd(), text.data(), length + 1)));
  return Narrow(text);
}

void MainWindow::setCaption(const std::string& caption) {
  SetWindowTextW(hwnd(), Widen(caption).c_str());
}

int MainWindow::outerWidth() {
  RECT r{};
  GetWindowRect(hwnd(), &r);
  return form_->twips(r.right - r.left);
}

int MainWindow::outerHeight() {
  RECT r{};
  GetWindowRect(hwnd(), &r);
  return form_->twips(r.bottom - r.top);
}

void MainWindow::move(int leftTwips, int topTwips) {
  const RECT work = WorkAreaOf(hwnd());
  SetWindowPos(hwnd(), nullptr, work.left + form_->px(leftTwips), work.top + form_->px(topTwips), 0,
               0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::show() {
  for (Routed* control : OurControls(hwnd())) control->beforeShow();
  ShowWindow(hwnd(), SW_SHOWNORMAL);
  SetForegroundWindow(hwnd());
  RestoreFocus();
  UpdateWindow(hwnd());
  StartWaitingLookUps();
}

// Recorded only; the shell hears of it at the next pump, once however often it changed.
void MainWindow::setTaskbarProgress(int percent) {
  taskbarPercent_ = percent;
  if (taskbarPending_) return;
  taskbarPending_ = PostMessageW(hwnd(), kApplyTaskbar, 0, 0) != FALSE;
  if (!taskbarPending_) ApplyTaskbarProgress();
}

void MainWindow::ApplyTaskbarProgress() {
  taskbarPending_ = false;
  if (taskbar_ != nullptr) taskbar_->show(hwnd(), taskbarPercent_);
}

LRESULT CALLBACK MainWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->form_->hwnd = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
  return self->handle(message, wParam, lParam);
}

LRESULT MainWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (Routed* control = Routed::From(item->hwndItem)) control->onDrawItem(*item);
      return TRUE;
    }
    case WM_MEASUREITEM:
      OnMeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
      if (HBRUSH brush =
              OnCtlColor(message, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam))) {
        return reinterpret_cast<LRESULT>(brush);
      }
      break;
    case kLookedUp:
      OnLookedUp(lParam);
      return 0;
    case kApplyTaskbar:
      ApplyTaskbarProgress();
      return 0;
    case WM_GETDPISCALEDSIZE:
      return OnGetDpiScaledSize(static_cast<int>(wParam), reinterpret_cast<SIZE*>(lParam)) ? TRUE
                                                                                           : FALSE;
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
    case WM_THEMECHANGED:
      // The system's controls learn of new colours from their top-level window.
      EnumChildWindows(hwnd(), &TellColoursChanged, 0);
      OnColoursChanged();
      break;
    case WM_ACTIVATE:
      OnActivate(LOWORD(wParam) != WA_INACTIVE);
      return 0;
    case WM_SETFOCUS:
      OnSetFocus();
      return 0;
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_DESTROY:
      if (ActiveForm() == form_.get()) SetActiveForm(nullptr);
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(form_->hwnd, message, wParam, lParam);  // hwnd_ is set only after creation
}

void MainWindow::OnLookedUp(LPARAM found) {
  std::unique_ptr<Lookups> owned(reinterpret_cast<Lookups*>(found));
  if (!owned) return;
  for (Routed* control : OurControls(hwnd())) control->onLookedUp(*owned);
}

void MainWindow::OnDpiChanged(int dpi, const RECT* suggested) {
  if (dpi <= 0 || dpi == form_->dpi) return;
  UseDpi(dpi);
  const POINT at = suggested != nullptr ? POINT{suggested->left, suggested->top} : POINT{};
  FitToDpi(suggested != nullptr ? &at : nullptr);
  for (Routed* control : OurControls(hwnd())) control->onDpiChanged();
  retiredFont_.reset();
  LoadIcons();
  RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// The layout at the new DPI is the designed client area at that DPI inside the frame of that
// DPI; without this answer the system would scale the present outer size, frame included.
bool MainWindow::OnGetDpiScaledSize(int dpi, SIZE* size) {
  if (dpi <= 0 || size == nullptr) return false;
  const RECT outer =
      OuterRect(MulDiv(clientWidthTwips_, dpi, 1440), MulDiv(clientHeightTwips_, dpi, 1440), dpi);
  size->cx = outer.right - outer.left;
  size->cy = outer.bottom - outer.top;
  return true;
}

void MainWindow::OnColoursChanged() {
  for (Routed* control : OurControls(hwnd())) control->onColoursChanged();
  RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void MainWindow::OnCommand(int id, int code, HWND control) {
  if (control != nullptr) {
    // The kinds number their notifications apart (3 and 4 mean one thing to a list and
    // another to a combo box), so ask who has the focus now.
    if ((code == EN_SETFOCUS || code == LBN_SETFOCUS || code == CBN_SETFOCUS) &&
        GetFocus() == control) {
      ShowDefaultLook(*form_, control);
    }
    if (Routed* target = Routed::From(control)) target->onCommand(code);
    return;
  }
  // Dialog keys from IsDialogMessageW: Esc is the cancel button's click (the button checks
  // that it is enabled); Enter clicks the focused push button, as there is no default one.
  HWND target = nullptr;
  if (id == IDCANCEL) target = form_->cancelButton;
  if (id == IDOK) {
    HWND focus = GetFocus();
    if (focus != nullptr && GetParent(focus) == hwnd() && IsPushButton(focus)) target = focus;
  }
  if (Routed* button = Routed::From(target)) button->onCommand(BN_CLICKED);
}

void MainWindow::OnActivate(bool active) {
  if (!active) {
    HWND focus = GetFocus();
    if (focus != nullptr && IsChild(hwnd(), focus)) form_->savedFocus = focus;
    return;
  }
  RestoreFocus();
}

void MainWindow::OnSetFocus() {
  if (form_->hidingFocused) return;
  RestoreFocus();
}

void MainWindow::RestoreFocus() {
  HWND target = form_->savedFocus;
  if (target == nullptr || !IsWindowEnabled(target) || !IsWindowVisible(target)) {
    target = FirstFocusable(*form_);
  }
  if (target != nullptr) {
    form_->savedFocus = target;
    SetFocus(target);
  }
}

void MainWindow::OnClose() {
  if (onClose) {
    Guarded(onClose);
  } else {
    DestroyWindow(hwnd());
  }
}

void MainWindow::OnMeasureItem(MEASUREITEMSTRUCT& item) {
  // Owner-drawn lists ask while they are being created; they set their real item height
  // themselves right after, so a close guess is enough here.
  item.itemHeight = static_cast<UINT>(GetSystemMetrics(SM_CYSMICON) + 2);
}

HBRUSH MainWindow::OnCtlColor(UINT message, HDC dc, HWND control) {
  Routed* target = Routed::From(control);
  return target != nullptr ? target->onCtlColor(dc, message) : nullptr;
}

}  // namespace kolvar::win32
