// What every control of the window adapter shares: the form it sits on (font, DPI, tab
// order, focus memory), the routing of notifications from the window procedure to the
// control, and the Control methods common to all kinds.
//
// Controls inside a group frame are children of the main window, placed at the frame's
// offset, as in a dialog template: their notifications reach the window procedure directly,
// and the logic still sees positions relative to the frame.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/controls.h"
#include "platform/errors.h"
#include "platform/win32/base/gui_handles.h"

namespace kolvar::win32 {

struct Lookups;

// One top-level window and what its controls need of it.
struct Form {
  HWND hwnd = nullptr;
  HFONT font = nullptr;  // owned by the factory; lives as long as the program
  int dpi = USER_DEFAULT_SCREEN_DPI;
  int nextId = 100;  // control ids; 1 and 2 (IDOK, IDCANCEL) stay free for dialog keys
  struct TabStop {
    int tabIndex;
    HWND hwnd;
  };
  std::vector<TabStop> tabStops;  // focusable controls, by tab index
  HWND cancelButton = nullptr;
  HWND savedFocus = nullptr;  // the control that gets the focus back on activation
  // True while code hides the control that has the focus: the focus then stays with the
  // window until code puts it somewhere (the next step of the logic does), rather than
  // jumping to the first control in tab order on its own.
  bool hidingFocused = false;

  int px(int twips) const { return MulDiv(twips, dpi, 1440); }
  // The size of a list's icons: the small icon size, at this DPI.
  int iconPx() const { return MulDiv(16, dpi, USER_DEFAULT_SCREEN_DPI); }
  int twips(int pixels) const { return MulDiv(pixels, 1440, dpi); }
};

// The form whose messages the event loop gives to IsDialogMessageW; null when none.
Form* ActiveForm();
void SetActiveForm(Form* form);

// Runs a handler of the logic from inside a window procedure: no exception gets past it; a
// failure gets the standard report, which ends the program.
void Guarded(const std::function<void()>& handler);

// Notifications the window procedure hands to the control they are about.
class Routed {
 public:
  virtual ~Routed() = default;
  virtual void onCommand(int /*code*/) {}
  virtual void onDrawItem(const DRAWITEMSTRUCT& /*item*/) {}
  // A brush for WM_CTLCOLOR*, or null for the default colours.
  virtual HBRUSH onCtlColor(HDC /*dc*/, UINT /*message*/) { return nullptr; }
  // Icons and labels looked up away from the window's thread; take what is wanted.
  virtual void onLookedUp(Lookups& /*found*/) {}
  // The form's DPI and font changed: place and size the control again.
  virtual void onDpiChanged() {}
  // The system's colours or the high-contrast setting changed (a repaint follows).
  virtual void onColoursChanged() {}
  // The window is about to be shown: put in place what was left for then.
  virtual void beforeShow() {}
  // The name screen readers give the control; empty: the system's own (a button's caption).
  virtual std::wstring accessibleName() { return std::wstring(); }
  // Every message to the control's own window, before its class handles it. This one gives
  // the control accessibleName() when a screen reader first asks for it (and again when the
  // name changed): through the system's annotation service, or, where that refuses, in the
  // answer to the question. The rest goes to the class.
  virtual LRESULT onMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  // The object of one of our controls; null for any other window (the system's own inner
  // windows, such as the list of a combo box).
  static Routed* From(HWND hwnd);

 protected:
  // The class's own handling of a message.
  static LRESULT CallClass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  std::wstring annotatedName_;  // the name last given through the annotation service
  bool annotated_ = false;      // ... and the service took it
};

// Routes the messages of a control's window to its object: one window procedure in front of
// the class's own, which finds the object in a table of this process. (A window property
// would be looked up on every message, and under Wine each look-up is a round trip to the
// wineserver, 35 us: hundreds of them before the window first shows.)
void AttachControl(HWND hwnd, Routed* control);
// The object goes; its window, if still there, keeps only its class's own handling.
void DetachControl(HWND hwnd);

// Puts hwnd into the z-order (which is the dialog tab order) by its tab index.
void PlaceInTabOrder(Form& form, HWND hwnd, int tabIndex);
// The first control in tab order that can take the focus; null when none can.
HWND FirstFocusable(const Form& form);
// Gives the focus to a control, also before the window is shown (it is kept until then).
void FocusControl(Form& form, HWND hwnd);
bool HasStyle(HWND hwnd, LONG_PTR style);
bool IsPushButton(HWND hwnd);
// The window has no default button: Enter clicks the focused push button. So the focused push
// button, and no other, shows the default button's thick border; called whenever the focus
// moves, by the user or by code (the system's dialog keys would leave the border on a button
// the focus left in code).
void ShowDefaultLook(Form& form, HWND focus);
// True while a high-contrast theme is on: the logic's own colours give way to the system's.
bool HighContrastOn();
// Replaces the system's answer to "is high contrast on", for tests of the adapter in a system
// that cannot switch it (Wine); null gives the system's answer back.
void SetHighContrastQuery(bool (*query)());
// Drops a control that goes from the form's tab order, focus memory and cancel button.
void Forget(Form& form, HWND hwnd);

struct Placement {
  int offsetLeft = 0;  // twips of the parent frame's top-left in the window's client area
  int offsetTop = 0;
  HWND frame = nullptr;  // the group frame the control sits in, if any
};

template <class Iface>
class ChildControl : public Iface, public Routed {
 public:
  ~ChildControl() override {
    Forget(*form_, hwnd());
    DetachControl(hwnd());
  }
  ChildControl(const ChildControl&) = delete;
  ChildControl& operator=(const ChildControl&) = delete;

  bool enabled() override { return IsWindowEnabled(hwnd()) != FALSE; }
  void setEnabled(bool on) override { EnableWindow(hwnd(), on ? TRUE : FALSE); }
  bool visible() override { return HasStyle(hwnd(), WS_VISIBLE); }
  void setVisible(bool on) override {
    if (on == visible()) return;
    if (on) {
      // A control shown over another (Stop over Copy) must be the one seen and clicked.
      SetWindowPos(hwnd(), HWND_TOP, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    } else {
      const bool hadFocus = GetFocus() == hwnd();
      form_->hidingFocused = hadFocus;
      ShowWindow(hwnd(), SW_HIDE);
      form_->hidingFocused = false;
      if (hadFocus && form_->savedFocus == hwnd()) form_->savedFocus = nullptr;
      if (focusable_) PlaceInTabOrder(*form_, hwnd(), spec_.tabIndex);
    }
  }
  void setFocus() override {
    if (!enabled() || !visible()) Raise(err::InvalidArgument);
    FocusControl(*form_, hwnd());
  }

  HWND hwnd() const { return hwnd_.get(); }
  Placement offset() const { return where_; }

  void onDpiChanged() override { place(); }

  // A field or list is named by the caption of its group frame, as a label before it would.
  std::wstring accessibleName() override {
    if (!namedByFrame_ || where_.frame == nullptr) return std::wstring();
    const int length = GetWindowTextLengthW(where_.frame);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(where_.frame, text.data(), length + 1)));
    return text;
  }

 protected:
  ChildControl(std::shared_ptr<Form> form, Placement where, const ControlSpec& spec)
      : form_(std::move(form)), where_(where), spec_(spec) {}

  // focusable: takes part in tabbing (everything but frames).
  void create(const wchar_t* windowClass, const std::wstring& text, DWORD style, DWORD exStyle,
              bool focusable, int extraHeightPx = 0) {
    focusable_ = focusable;
    const int id = form_->nextId++;
    style |= WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    if (focusable) style |= WS_TABSTOP | WS_GROUP;
    HWND h = CreateWindowExW(
        exStyle, windowClass, text.c_str(), style, left(), top(), form_->px(spec_.rect.width),
        form_->px(spec_.rect.height) + extraHeightPx, form_->hwnd,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (h == nullptr) Raise(7);
    hwnd_.reset(h);
    AttachControl(h, this);
    SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(form_->font), FALSE);
    if (focusable) {
      PlaceInTabOrder(*form_, h, spec_.tabIndex);
    } else {
      SetWindowPos(h, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }

  // Font, position and size again at the form's DPI; extraHeightPx as for create.
  void place(int extraHeightPx = 0) {
    SendMessageW(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(form_->font), TRUE);
    SetWindowPos(hwnd(), nullptr, left(), top(), form_->px(spec_.rect.width),
                 form_->px(spec_.rect.height) + extraHeightPx, SWP_NOZORDER | SWP_NOACTIVATE);
  }

  int left() const { return form_->px(where_.offsetLeft + spec_.rect.left); }
  int top() const { return form_->px(where_.offsetTop + spec_.rect.top); }

  // Shared with the window, so a control may outlive it (its window then is already gone).
  std::shared_ptr<Form> form_;
  Placement where_;
  ControlSpec spec_;
  bool namedByFrame_ = false;  // set by fields and lists

 private:
  bool focusable_ = false;
  // Destroyed after the members of the derived control; nothing runs in between, and a
  // control that subclasses its window removes the subclass in its own destructor.
  OwnedWindow hwnd_;
};

}  // namespace kolvar::win32
