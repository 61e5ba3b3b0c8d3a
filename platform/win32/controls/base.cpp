#include "platform/win32/controls/base.h"

#include <algorithm>

#include "platform/services.h"
#include "platform/win32/controls/access.h"

namespace kolvar::win32 {

namespace {
Form* g_activeForm = nullptr;
// Error number for a failure that carries none (an unexpected exception type).
constexpr int kInternalError = 51;
}  // namespace

Form* ActiveForm() {
  return g_activeForm;
}
void SetActiveForm(Form* form) {
  g_activeForm = form;
}

void Guarded(const std::function<void()>& handler) {
  if (!handler) return;
  bool unexpected = false;
  try {
    RunGuarded(handler);
  } catch (...) {
    unexpected = true;  // a type RunGuarded does not know
  }
  if (!unexpected) return;
  try {
    ReportUnhandled(kInternalError);
  } catch (...) {
  }
  ExitProcess(1);
}

LRESULT CALLBACK AccessProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                            DWORD_PTR data) {
  if (message == WM_NCDESTROY) RemoveWindowSubclass(hwnd, &AccessProc, id);
  if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == static_cast<LONG>(OBJID_CLIENT)) {
    const std::wstring name = reinterpret_cast<Routed*>(data)->accessibleName();
    if (!name.empty()) return AnswerWithName(hwnd, wParam, name);
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

bool HasStyle(HWND hwnd, LONG_PTR style) {
  return (GetWindowLongPtrW(hwnd, GWL_STYLE) & style) == style;
}

void PlaceInTabOrder(Form& form, HWND hwnd, int tabIndex) {
  auto& stops = form.tabStops;
  stops.erase(std::remove_if(stops.begin(), stops.end(),
                             [hwnd](const Form::TabStop& s) { return s.hwnd == hwnd; }),
              stops.end());
  auto at = std::upper_bound(stops.begin(), stops.end(), tabIndex,
                             [](int index, const Form::TabStop& s) { return index < s.tabIndex; });
  HWND after = at == stops.begin() ? HWND_TOP : std::prev(at)->hwnd;
  stops.insert(at, Form::TabStop{tabIndex, hwnd});
  SetWindowPos(hwnd, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

HWND FirstFocusable(const Form& form) {
  for (const auto& stop : form.tabStops) {
    if (IsWindowEnabled(stop.hwnd) && HasStyle(stop.hwnd, WS_VISIBLE)) return stop.hwnd;
  }
  return nullptr;
}

void Forget(Form& form, HWND hwnd) {
  auto& stops = form.tabStops;
  stops.erase(std::remove_if(stops.begin(), stops.end(),
                             [hwnd](const Form::TabStop& s) { return s.hwnd == hwnd; }),
              stops.end());
  if (form.savedFocus == hwnd) form.savedFocus = nullptr;
  if (form.cancelButton == hwnd) form.cancelButton = nullptr;
}

void FocusControl(Form& form, HWND hwnd) {
  form.savedFocus = hwnd;
  // Before show() the window is hidden: the control gets the focus when it is activated.
  if (IsWindowVisible(form.hwnd)) SetFocus(hwnd);
  ShowDefaultLook(form, hwnd);
}

bool IsPushButton(HWND hwnd) {
  wchar_t cls[16] = {};
  GetClassNameW(hwnd, cls, 16);
  if (lstrcmpiW(cls, L"Button") != 0) return false;
  const LONG_PTR type = GetWindowLongPtrW(hwnd, GWL_STYLE) & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

void ShowDefaultLook(Form& form, HWND focus) {
  for (const auto& stop : form.tabStops) {
    if (!IsPushButton(stop.hwnd)) continue;
    const LONG_PTR want = stop.hwnd == focus ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    if ((GetWindowLongPtrW(stop.hwnd, GWL_STYLE) & BS_TYPEMASK) != want) {
      SendMessageW(stop.hwnd, BM_SETSTYLE, static_cast<WPARAM>(want), TRUE);
    }
  }
}

namespace {
bool SystemHighContrast() {
  HIGHCONTRASTW hc{};
  hc.cbSize = sizeof hc;
  return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof hc, &hc, 0) &&
         (hc.dwFlags & HCF_HIGHCONTRASTON) != 0;
}
bool (*g_highContrast)() = &SystemHighContrast;
}  // namespace

bool HighContrastOn() {
  return g_highContrast();
}

void SetHighContrastQuery(bool (*query)()) {
  g_highContrast = query != nullptr ? query : &SystemHighContrast;
}

}  // namespace kolvar::win32
