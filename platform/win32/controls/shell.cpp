#include "platform/win32/controls/shell.h"

#include <shellapi.h>

#include <algorithm>

namespace kolvar::win32 {

OwnedIcon SmallShellIcon(const std::wstring& name, DWORD attributes, bool open) {
  SHFILEINFOW info{};
  UINT flags = SHGFI_ICON | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES;
  if (open) flags |= SHGFI_OPENICON;
  if (SHGetFileInfoW(name.c_str(), attributes, &info, sizeof info, flags) == 0) return OwnedIcon();
  return OwnedIcon(info.hIcon);
}

OwnedIcon SmallDriveIcon(const std::wstring& root, UINT driveType) {
  SHFILEINFOW info{};
  UINT flags = SHGFI_ICON | SHGFI_SMALLICON;
  if (driveType != DRIVE_FIXED && driveType != DRIVE_RAMDISK) flags |= SHGFI_USEFILEATTRIBUTES;
  if (SHGetFileInfoW(root.c_str(), FILE_ATTRIBUTE_DIRECTORY, &info, sizeof info, flags) == 0) {
    return OwnedIcon();
  }
  return OwnedIcon(info.hIcon);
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

void DrawSmallIcon(HDC dc, int x, int y, HICON icon, Glyph fallback) {
  const int cx = GetSystemMetrics(SM_CXSMICON);
  const int cy = GetSystemMetrics(SM_CYSMICON);
  if (icon != nullptr && DrawIconEx(dc, x, y, icon, cx, cy, 0, nullptr, DI_NORMAL)) return;
  DrawGlyph(dc, x, y, std::min(cx, cy), fallback);
}

int FontHeight(HWND hwnd, HFONT font) {
  WindowDc dc(hwnd);
  SelectInDc use(dc.get(), font);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc.get(), &tm);
  return tm.tmHeight;
}

void DrawListItem(const DRAWITEMSTRUCT& item, int indentPx, HICON icon, Glyph fallback,
                  const std::wstring& text, bool disabled) {
  HDC dc = item.hDC;
  RECT rc = item.rcItem;
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  const int back = selected ? (disabled ? COLOR_BTNFACE : COLOR_HIGHLIGHT) : COLOR_WINDOW;
  FillRect(dc, &rc, GetSysColorBrush(back));
  const int iconSize = GetSystemMetrics(SM_CYSMICON);
  const int x = rc.left + 2 + indentPx;
  DrawSmallIcon(dc, x, rc.top + (rc.bottom - rc.top - iconSize) / 2, icon, fallback);
  RECT textRect{x + GetSystemMetrics(SM_CXSMICON) + 4, rc.top, rc.right - 2, rc.bottom};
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
