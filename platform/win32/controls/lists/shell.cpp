#include "platform/win32/controls/lists/shell.h"

#include <algorithm>
#include <memory>
#include <thread>
#include <utility>

namespace kolvar::win32 {

bool DriveExists(wchar_t letter) {
  if (letter < L'A' || letter > L'Z') return false;
  const wchar_t root[] = {letter, L':', L'\\', L'\0'};
  const UINT type = GetDriveTypeW(root);
  if (type != DRIVE_NO_ROOT_DIR && type != DRIVE_UNKNOWN) return true;
  return (GetLogicalDrives() & (1u << (letter - L'A'))) != 0;
}

namespace {

// The shell's own icons of folders and drives, by their numbers in shell32.dll's resources,
// loaded at the size the lists draw. Asking the shell itself (SHGetFileInfo) would build its
// whole icon cache, several megabytes, for the handful of icons the lists show.
enum ShellIconId : WORD {
  kFolderClosed = 4,
  kFolderOpen = 5,
  kRemovableDrive = 7,
  kFixedDrive = 8,
  kNetworkDrive = 9,
  kCdDrive = 11,
  kRamDrive = 12,
};

OwnedIcon ShellIcon(HMODULE shell, WORD id, int iconSize) {
  if (shell == nullptr) return OwnedIcon();
  return OwnedIcon(static_cast<HICON>(
      LoadImageW(shell, MAKEINTRESOURCEW(id), IMAGE_ICON, iconSize, iconSize, 0)));
}

WORD DriveIconId(UINT type) {
  switch (type) {
    case DRIVE_REMOVABLE:
      return kRemovableDrive;
    case DRIVE_REMOTE:
      return kNetworkDrive;
    case DRIVE_CDROM:
      return kCdDrive;
    case DRIVE_RAMDISK:
      return kRamDrive;
    default:
      return kFixedDrive;
  }
}

bool MayHaveLabel(UINT type) {
  return type == DRIVE_FIXED || type == DRIVE_REMOTE || type == DRIVE_RAMDISK ||
         type == DRIVE_CDROM;
}

void LookUp(Lookups& out, const std::vector<DriveToLookUp>& drives) {
  // Only the resources of shell32.dll are read: no code of it runs.
  struct Module {
    HMODULE handle = LoadLibraryExW(L"shell32.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ~Module() {
      if (handle != nullptr) FreeLibrary(handle);
    }
  } shell;
  if (out.folders) {
    out.folderOpen = ShellIcon(shell.handle, kFolderOpen, out.iconSize);
    out.folderClosed = ShellIcon(shell.handle, kFolderClosed, out.iconSize);
  }
  QuietDriveErrors quiet;
  for (const DriveToLookUp& d : drives) {
    const std::wstring root{d.letter, L':', L'\\'};
    DriveFacts facts;
    facts.letter = d.letter;
    facts.type = GetDriveTypeW(root.c_str());
    if (MayHaveLabel(facts.type)) {
      wchar_t label[MAX_PATH + 1] = {};
      if (GetVolumeInformationW(root.c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr,
                                nullptr, 0)) {
        facts.label = label;
      }
    }
    facts.icon = ShellIcon(shell.handle, DriveIconId(facts.type), out.iconSize);
    out.drives.push_back(std::move(facts));
  }
}

}  // namespace

namespace {

struct Request {
  HWND window;
  int iconSize;
  bool folders;
  std::vector<DriveToLookUp> drives;
};

std::vector<Request>& Waiting() {
  static std::vector<Request> waiting;
  return waiting;
}

// One thread looks up every request in turn.
void Start(std::vector<Request> requests) {
  auto work = [requests = std::move(requests)] {
    for (const Request& request : requests) {
      auto result = std::make_unique<Lookups>();
      result->iconSize = request.iconSize;
      result->folders = request.folders;
      LookUp(*result, request.drives);
      // The window may be gone by now (the program ends): then the result is simply dropped.
      if (PostMessageW(request.window, kLookedUp, 0, reinterpret_cast<LPARAM>(result.get()))) {
        result.release();
      }
    }
  };
  try {
    std::thread(std::move(work)).detach();
  } catch (...) {
    // No thread to be had: the lists keep their letters and plain glyphs.
  }
}

}  // namespace

void LookUpLater(HWND window, int iconSize, bool folders, std::vector<DriveToLookUp> drives) {
  Request request{window, iconSize, folders, std::move(drives)};
  if (IsWindowVisible(window)) {
    std::vector<Request> one;
    one.push_back(std::move(request));
    Start(std::move(one));
  } else {
    Waiting().push_back(std::move(request));
  }
}

void StartWaitingLookUps() {
  std::vector<Request> waiting = std::move(Waiting());
  Waiting().clear();
  if (!waiting.empty()) Start(std::move(waiting));
}

namespace {

void DrawGlyph(HDC dc, int x, int y, int size, Glyph glyph) {
  const int u = std::max(1, size / 16);  // one "pixel" of a 16 x 16 drawing
  auto box = [&](int l, int t, int r, int b, COLORREF fill) {
    OwnedBrush brush(CreateSolidBrush(fill));
    RECT rc{x + l * u, y + t * u, x + r * u, y + b * u};
    FillRect(dc, &rc, brush.get());
    FrameRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  };
  switch (glyph) {
    case Glyph::FolderClosed:
      box(1, 3, 7, 5, RGB(230, 190, 80));
      box(1, 4, 15, 14, RGB(250, 215, 110));
      break;
    case Glyph::FolderOpen:
      box(1, 3, 7, 5, RGB(230, 190, 80));
      box(1, 4, 14, 14, RGB(230, 190, 80));
      box(3, 7, 16, 14, RGB(255, 230, 150));
      break;
    case Glyph::Drive:
      box(1, 6, 15, 12, RGB(200, 200, 200));
      box(11, 8, 13, 10, RGB(0, 190, 0));
      break;
  }
}

}  // namespace

void DrawIcon(HDC dc, int x, int y, int size, HICON icon, Glyph fallback) {
  if (icon != nullptr && DrawIconEx(dc, x, y, icon, size, size, 0, nullptr, DI_NORMAL)) return;
  DrawGlyph(dc, x, y, size, fallback);
}

int FontHeight(HWND hwnd, HFONT font) {
  WindowDc dc(hwnd);
  SelectInDc use(dc.get(), font);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc.get(), &tm);
  return tm.tmHeight;
}

void DrawListItem(const DRAWITEMSTRUCT& item, const ItemLook& look, const std::wstring& text,
                  bool disabled) {
  HDC dc = item.hDC;
  RECT rc = item.rcItem;
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  const int back = selected ? (disabled ? COLOR_BTNFACE : COLOR_HIGHLIGHT) : COLOR_WINDOW;
  FillRect(dc, &rc, GetSysColorBrush(back));
  const int x = rc.left + 2 + look.indentPx;
  if (look.iconKnown) {
    DrawIcon(dc, x, rc.top + (rc.bottom - rc.top - look.iconSize) / 2, look.iconSize, look.icon,
             look.fallback);
  }
  RECT textRect{x + look.iconSize + look.iconSize / 4, rc.top, rc.right - 2, rc.bottom};
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(disabled ? COLOR_GRAYTEXT
                                        : (selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT)));
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  if ((item.itemState & ODS_FOCUS) != 0 && (item.itemState & ODS_NOFOCUSRECT) == 0) {
    DrawFocusRect(dc, &rc);
  }
}

}  // namespace kolvar::win32
