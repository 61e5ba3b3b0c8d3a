// The launcher's top-level window: fixed single border, close box, no minimize or maximize
// box, client area given in twips, the program's icon. It forwards the notifications of
// its controls to them and keeps the focus of the control that had it across activation.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "platform/controls.h"
#include "platform/win32/base/gui_handles.h"
#include "platform/win32/controls/base.h"
#include "platform/win32/controls/taskbar_button.h"

namespace kolvar::win32 {

class MainWindow final : public Window {
 public:
  // taskbar: where the progress is shown on the window's taskbar button; null for nowhere. It
  // must outlive the window.
  MainWindow(const std::string& caption, int clientWidthTwips, int clientHeightTwips, HFONT font,
             int dpi, TaskbarButton* taskbar);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;
  ~MainWindow() override;

  std::string caption() override;
  void setCaption(const std::string& caption) override;
  int outerWidth() override;
  int outerHeight() override;
  // From the top-left corner of the work area of the window's monitor, at the window's DPI.
  void move(int leftTwips, int topTwips) override;
  void show() override;
  void setTaskbarProgress(int percent) override;

  const std::shared_ptr<Form>& form() { return form_; }
  HWND hwnd() const { return hwnd_.get(); }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

  void OnCommand(int id, int code, HWND control);
  void OnLookedUp(LPARAM found);
  void OnDpiChanged(int dpi, const RECT* suggested);
  // The outer size the window will take at dpi, asked before a change of DPI.
  bool OnGetDpiScaledSize(int dpi, SIZE* size);
  // The form's DPI and font become those of dpi; the font they replace is kept in
  // retiredFont_ until every control has the new one.
  void UseDpi(int dpi);
  // The window's size for the designed client area at the form's DPI, at `at` if given.
  void FitToDpi(const POINT* at);
  void LoadIcons();
  void OnColoursChanged();
  void ApplyTaskbarProgress();
  void OnActivate(bool active);
  void OnSetFocus();
  void OnClose();
  void OnMeasureItem(MEASUREITEMSTRUCT& item);
  HBRUSH OnCtlColor(UINT message, HDC dc, HWND control);
  void RestoreFocus();

  std::shared_ptr<Form> form_;
  const int clientWidthTwips_;
  const int clientHeightTwips_;
  const int systemDpi_;  // the DPI of the font given at creation
  OwnedFont dpiFont_;    // the font made for another DPI, once the DPI changed
  OwnedFont retiredFont_;
  int taskbarPercent_ = -1;
  bool taskbarPending_ = false;
  OwnedIcon bigIcon_;
  OwnedIcon smallIcon_;
  TaskbarButton* const taskbar_;
  OwnedWindow hwnd_;
};

// The work area of the monitor a window is on (the monitor less the taskbar and docked bars),
// in pixels of the virtual screen; for no window, the primary monitor's.
RECT WorkAreaOf(HWND window);

// The DPI of the monitor a window is on, as the window asks it when it is created; tests
// inject a DPI other than the system's here. Null puts the system's query back.
void SetWindowDpiQuery(int (*query)(HWND));

}  // namespace kolvar::win32
