#include "platform/win32/controls/base.h"

#include <algorithm>

#include "platform/services.h"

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
}

}  // namespace kolvar::win32
