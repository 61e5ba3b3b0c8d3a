// Kolvar's launcher window seen from another process, as a user (or a screen reader) sees it:
// the top-level window of class KolvarWindow and its standard controls, found by class,
// caption and position, read through window messages and driven by posted input. Anything
// that may open a modal message box is posted, never sent, so the driver never waits on it.
#pragma once

#include <windows.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

// What a user can tell of one control.
struct ControlState {
  bool enabled = false;
  bool visible = false;
  std::wstring text;
};
std::string Describe(const ControlState& state);

// A 24-bit colour as the screen shows it.
struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};
std::string Describe(const Rgb& colour);
// How GoogleTest prints a colour in a failure message.
inline void PrintTo(const Rgb& colour, std::ostream* out) {
  *out << Describe(colour);
}

class WindowDriver {
 public:
  // Waits for the visible main window of the process and its controls; nullopt when none
  // appears (the process may have shown a message box or ended instead).
  static std::optional<WindowDriver> Find(DWORD processId, DWORD patienceMs);

  HWND window() const { return window_; }
  // The start group (the upper frame) and the copy group (the lower one).
  HWND fraStart = nullptr, fraCopy = nullptr;
  HWND txtStart = nullptr, btnStart = nullptr;
  HWND txtCopy = nullptr, btnCopy = nullptr, btnStop = nullptr, dirCopy = nullptr,
       drvCopy = nullptr;
  HWND picBar = nullptr, btnExit = nullptr;

  std::wstring Caption() const;  // the window's title
  // The control that has the keyboard focus in the window's thread; null when none.
  HWND Focus() const;
  static ControlState StateOf(HWND control);
  static std::wstring TextOf(HWND control);  // WM_GETTEXT, also for edits of another process

  // Waits until the control shows `text` (posted input is handled asynchronously); returns
  // what it shows then.
  static std::wstring WaitForText(HWND control, const std::wstring& text);
  // Waits until the control's visibility is `visible`; true when it got there.
  static bool WaitForVisible(HWND control, bool visible, DWORD patienceMs);

  // A click, posted (BM_CLICK).
  static void Click(HWND button);
  // Types characters at the caret, one WM_CHAR each, as the keyboard would.
  static void Type(HWND edit, const std::wstring& characters);
  // Selects the whole text of an edit, so that what is typed next replaces it.
  static void SelectAll(HWND edit);
  // Types text over the whole text of an edit, as a user replaces it, and waits until the edit
  // shows it; returns what it shows then.
  static std::wstring TypeOver(HWND edit, const std::wstring& text);
  // Enter in an edit: the character 13, which the launcher takes as its action key.
  static void PressEnter(HWND edit);
  // Esc on the focused control of the window, through the launcher's dialog-key handling.
  void PressEsc() const;
  // Enter on the focused control, as the keyboard gives it (key down and up).
  void PressEnterKey() const;
  // What the system sends when the window moves to a screen of another DPI (Wine never sends
  // it): WM_DPICHANGED with the new DPI and the suggested outer rectangle. The rectangle is
  // placed at an address found free in both processes, so it is read right whether or not
  // the system copies it across. False when that memory cannot be had.
  bool SendDpiChanged(int dpi, const RECT& suggested) const;
  // The push buttons that show the default button's thick border (BS_DEFPUSHBUTTON), by name.
  std::vector<std::string> ButtonsLookingDefault() const;
  // The close box: the system command a click on it sends.
  void ClickCloseBox() const;

  // The entries of the folder tree, top to bottom, and the selected one (-1 when none).
  std::vector<std::wstring> FolderEntries() const;
  int SelectedFolderEntry() const;
  // Opens the tree entry named `name` the way a user does: a double click on it, or selecting
  // it and pressing Enter. False when no such entry is shown.
  enum class Open { DoubleClick, Enter };
  bool OpenFolderEntry(const std::wstring& name, Open how) const;

  // The colours of the control's inner area on the screen, with their pixel counts, the most
  // frequent first.
  static std::vector<std::pair<Rgb, size_t>> ColoursOf(HWND control);
  // The colour most of the control's inner area shows on the screen (the background of a
  // text field); waits until it is `expected` or the patience runs out, and returns the last
  // colour seen.
  static Rgb DominantColour(HWND control, const Rgb& expected);
  // Saves the window as it is on the screen into a 24-bit BMP file; false on failure.
  bool SaveScreenshot(const std::wstring& path) const;

 private:
  explicit WindowDriver(HWND window) : window_(window) {}
  bool FindControls();

  HWND window_ = nullptr;
};

}  // namespace e2e
