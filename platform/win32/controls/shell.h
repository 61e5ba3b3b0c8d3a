// Small helpers the two folder controls share: error-mode scope, shell icons, item drawing.
#pragma once

#include <windows.h>

#include <string>

#include "platform/win32/base/gui_handles.h"

namespace kolvar::win32 {

// No "insert a disk" box while a drive is being looked at; the old mode comes back after.
class QuietDriveErrors {
 public:
  QuietDriveErrors() : old_(SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX)) {}
  QuietDriveErrors(const QuietDriveErrors&) = delete;
  QuietDriveErrors& operator=(const QuietDriveErrors&) = delete;
  ~QuietDriveErrors() { SetErrorMode(old_); }

 private:
  UINT old_;
};

// The shell's small icon for a name with the given attributes, found without touching the
// disk; null when the shell has none.
OwnedIcon SmallShellIcon(const std::wstring& name, DWORD attributes, bool open);
// The shell's small icon of a drive; only drives that are always there (fixed, RAM) are
// looked at, the others get the icon of their kind without a wait on an empty drive.
OwnedIcon SmallDriveIcon(const std::wstring& root, UINT driveType);

enum class Glyph { FolderOpen, FolderClosed, Drive };
// Draws icon at (x, y) in the small icon size, or a plain glyph when icon is null.
void DrawSmallIcon(HDC dc, int x, int y, HICON icon, Glyph fallback);

// Height of the form's font in pixels.
int FontHeight(HWND hwnd, HFONT font);

// Background, icon and text of one owner-drawn list item, the way the system draws its
// own lists: highlight when selected, grey text when disabled, focus rectangle.
void DrawListItem(const DRAWITEMSTRUCT& item, int indentPx, HICON icon, Glyph fallback,
                  const std::wstring& text, bool disabled);

}  // namespace kolvar::win32
