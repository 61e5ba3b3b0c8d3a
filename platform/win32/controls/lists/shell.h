// Small helpers the two folder controls share: error-mode scope, shell icons, drive labels
// looked up away from the window's thread, item drawing.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/base/gui_handles.h"

namespace kolvar::win32 {

// No "insert a disk" box while a drive is being looked at, on this thread only (the mode of
// the process is what started programs inherit); the old mode comes back after.
class QuietDriveErrors {
 public:
  QuietDriveErrors() {
    if (!SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &old_)) old_ = 0;
  }
  QuietDriveErrors(const QuietDriveErrors&) = delete;
  QuietDriveErrors& operator=(const QuietDriveErrors&) = delete;
  ~QuietDriveErrors() { SetThreadErrorMode(old_, nullptr); }

 private:
  DWORD old_ = 0;
};

// True when drive letter (upper case) names a drive, ready or not. GetLogicalDrives alone is
// not enough: a drive mapped after the system made its list (some network drives on Windows,
// a drive mapped while the wineserver runs) is missing from it, yet can be used by its path.
// The drive's type is asked first: GetLogicalDrives asks about every letter (1.3 ms under
// Wine, against 0.4 ms for one drive's type), and the window's start-up checks several drives.
bool DriveExists(wchar_t letter);

// Icons come from the shell and labels from the drives, and both can be slow: the shell's
// first icon takes about 100 ms under Wine, an empty CD drive or a lost network drive may
// take seconds to give its label. They are therefore looked up on a thread of their own, and
// what it finds reaches the window as the message kLookedUp (lParam: a Lookups the receiver
// owns). The lists show drive letters and folder names at once and add the rest when it comes.
inline constexpr UINT kLookedUp = WM_APP + 1;

struct DriveFacts {
  wchar_t letter = L'\0';
  UINT type = DRIVE_UNKNOWN;
  std::wstring label;  // empty when the drive gives none
  OwnedIcon icon;
};

struct Lookups {
  int iconSize = 16;     // pixels; icons of another size are stale (the DPI changed)
  bool folders = false;  // the two folder icons were asked for
  OwnedIcon folderOpen;
  OwnedIcon folderClosed;
  std::vector<DriveFacts> drives;  // labels and icons of the drives asked for
};

// A drive to look up: its type, then its label and icon by that type.
struct DriveToLookUp {
  wchar_t letter;
};
// Starts the lookups on a thread of their own; the result is posted to window. Only drives
// that may have a medium are asked for a label (no floppy or other removable drive). Before
// the window is shown the lookups wait for StartWaitingLookUps: loading the shell's parts on
// another thread would contend with the window's own start (the loader lock, two cores).
void LookUpLater(HWND window, int iconSize, bool folders, std::vector<DriveToLookUp> drives);
// Starts the lookups that waited for the window to show.
void StartWaitingLookUps();

enum class Glyph { FolderOpen, FolderClosed, Drive };
// Draws icon at (x, y) at size pixels, or a plain glyph when icon is null.
void DrawIcon(HDC dc, int x, int y, int size, HICON icon, Glyph fallback);

// Height of the form's font in pixels.
int FontHeight(HWND hwnd, HFONT font);

// Background, icon and text of one owner-drawn list item, the way the system draws its
// own lists: highlight when selected, grey text when disabled, focus rectangle. iconKnown
// false leaves the icon's place empty (its lookup has not come back yet).
struct ItemLook {
  int indentPx = 0;
  int iconSize = 16;
  bool iconKnown = true;
  HICON icon = nullptr;
  Glyph fallback = Glyph::Drive;
};
void DrawListItem(const DRAWITEMSTRUCT& item, const ItemLook& look, const std::wstring& text,
                  bool disabled);

}  // namespace kolvar::win32
