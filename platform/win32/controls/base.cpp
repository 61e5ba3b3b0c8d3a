#include "platform/win32/controls/base.h"

#include <algorithm>
#include <unordered_map>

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

namespace {

struct Attached {
  Routed* control;  // null once the object is gone
  WNDPROC classProc;
};

// Our controls' windows, all on the window's thread.
std::unordered_map<HWND, Attached>& Table() {
  static std::unordered_map<HWND, Attached> table;
  return table;
}

LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto found = Table().find(hwnd);
  if (found == Table().end()) return DefWindowProcW(hwnd, message, wParam, lParam);
  const Attached attached = found->second;
  if (message == WM_NCDESTROY) {
    // The window's last message: it leaves the table, and its class's procedure takes its
    // place again unless somebody else has put one in front of ours since.
    Table().erase(found);
    if (GetWindowLongPtrW(hwnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&ControlProc)) {
      SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(attached.classProc));
    }
    return CallWindowProcW(attached.classProc, hwnd, message, wParam, lParam);
  }
  if (attached.control == nullptr) {
    return CallWindowProcW(attached.classProc, hwnd, message, wParam, lParam);
  }
  return attached.control->onMessage(hwnd, message, wParam, lParam);
}

}  // namespace

void AttachControl(HWND hwnd, Routed* control) {
  const auto classProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
  Table()[hwnd] = Attached{control, classProc};
  SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ControlProc));
}

void DetachControl(HWND hwnd) {
  const auto found = Table().find(hwnd);
  if (found != Table().end()) found->second.control = nullptr;
}

Routed* Routed::From(HWND hwnd) {
  const auto found = Table().find(hwnd);
  return found != Table().end() ? found->second.control : nullptr;
}

LRESULT Routed::CallClass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto found = Table().find(hwnd);
  if (found == Table().end()) return DefWindowProcW(hwnd, message, wParam, lParam);
  return CallWindowProcW(found->second.classProc, hwnd, message, wParam, lParam);
}

LRESULT Routed::onMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Every client asks the window first (UI Automation with its own object id), so the name is
  // in place before any client reads it.
  if (message == WM_GETOBJECT) {
    const std::wstring name = accessibleName();
    if (!name.empty()) {
      if (name != annotatedName_) {
        annotated_ = AnnotateName(hwnd, name);
        annotatedName_ = name;
      }
      if (!annotated_ && static_cast<LONG>(lParam) == static_cast<LONG>(OBJID_CLIENT)) {
        return AnswerWithName(hwnd, wParam, name);
      }
    }
  }
  return CallClass(hwnd, message, wParam, lParam);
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
