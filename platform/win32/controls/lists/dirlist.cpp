// The directory list: an owner-drawn LISTBOX showing the folders from the drive root down
// to its path (open folders, each indented one step more) and then the path's subfolders
// (closed folders, one step further in, sorted without regard to case). A double click or
// Enter on an entry makes that folder the path. The process's current directory is never
// changed by it.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "platform/win32/base/long_path.h"
#include "platform/win32/base/text_convert.h"
#include "platform/win32/base/unique_handle.h"
#include "platform/win32/controls/kinds.h"
#include "platform/win32/controls/lists/shell.h"

namespace kolvar::win32 {

namespace {

bool IsDriveText(const std::wstring& p) {
  return p.size() >= 2 && p[1] == L':' &&
         ((p[0] >= L'a' && p[0] <= L'z') || (p[0] >= L'A' && p[0] <= L'Z'));
}

// "C:\" or "\\server\share\" and the names below it.
struct SplitPath {
  std::wstring root;
  std::vector<std::wstring> names;
};

SplitPath Split(const std::wstring& full) {
  SplitPath out;
  size_t pos = 0;
  if (full.rfind(L"\\\\", 0) == 0) {
    // \\server\share\ is the root of a network path.
    size_t slash = full.find(L'\\', 2);
    slash = slash == std::wstring::npos ? slash : full.find(L'\\', slash + 1);
    pos = slash == std::wstring::npos ? full.size() : slash + 1;
    out.root = full.substr(0, pos);
    if (out.root.back() != L'\\') out.root += L'\\';
  } else {
    pos = std::min<size_t>(3, full.size());
    out.root = full.substr(0, pos);
  }
  while (pos < full.size()) {
    size_t next = full.find(L'\\', pos);
    if (next == std::wstring::npos) next = full.size();
    if (next > pos) out.names.push_back(full.substr(pos, next - pos));
    pos = next + 1;
  }
  return out;
}

std::wstring Join(const std::wstring& folder, const std::wstring& name) {
  return folder.back() == L'\\' ? folder + name : folder + L'\\' + name;
}

// Full path without a trailing backslash except at a root.
std::wstring FullPath(const std::wstring& text) {
  std::wstring full(MAX_PATH, L'\0');
  DWORD n = GetFullPathNameW(text.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (n >= full.size()) {
    full.resize(n);
    n = GetFullPathNameW(text.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  }
  if (n == 0) Raise(err::PathNotFound);
  full.resize(n);
  if (IsDriveText(full))
    full[0] = static_cast<wchar_t>(full[0] & ~0x20);  // "D:\", as Windows shows it
  const size_t rootLength = Split(full).root.size();
  while (full.size() > rootLength && full.back() == L'\\') full.pop_back();
  return full;
}

std::vector<std::wstring> Subfolders(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW data;
  // A deep folder is listed through its long form, as the file calls reach it.
  const std::wstring pattern = FileCallPath(Narrow(Join(folder, L"*")));
  FindHandle find(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data,
                                   FindExSearchLimitToDirectories, nullptr, 0));
  if (!find.valid()) return names;
  do {
    const std::wstring name = data.cFileName;
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) continue;
    if ((data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0) continue;
    if (name == L"." || name == L"..") continue;
    names.push_back(name);
  } while (FindNextFileW(find.get(), &data));
  std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
    return lstrcmpiW(a.c_str(), b.c_str()) < 0;
  });
  return names;
}

class Win32DirList final : public ChildControl<DirList> {
 public:
  Win32DirList(std::shared_ptr<Form> form, Placement where, const ControlSpec& spec)
      : ChildControl(std::move(form), where, spec) {
    namedByFrame_ = true;
    create(L"ListBox", L"",
           LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY | WS_VSCROLL,
           WS_EX_CLIENTEDGE, true);
    FitItems();
    std::wstring cwd(MAX_PATH, L'\0');
    cwd.resize(GetCurrentDirectoryW(MAX_PATH, cwd.data()));
    path_ = FullPath(cwd);
    Refill();
    LookUpLater(form_->hwnd, form_->iconPx(), true, {});
  }

  std::string path() override { return Narrow(path_); }

  void setPath(const std::string& text) override {
    // No folder has a zero in its name; Windows would read only the part before it, another
    // folder (a record file can hold any byte).
    if (text.find('\0') != std::string::npos) Raise(err::BadFileName);
    if (Select(Widen(text)) && onChange) onChange();  // nested; failures go to the caller
  }

  void onCommand(int code) override {
    if (code == LBN_DBLCLK) Activate();
  }

  void onDrawItem(const DRAWITEMSTRUCT& item) override {
    if (item.itemID == static_cast<UINT>(-1) || item.itemID >= entries_.size()) {
      FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_WINDOW));
      return;
    }
    const Entry& e = entries_[item.itemID];
    ItemLook look;
    look.indentPx = e.depth * indentStep_;
    look.iconSize = form_->iconPx();
    look.iconKnown = iconsKnown_;
    look.icon = e.open ? openIcon_.get() : closedIcon_.get();
    look.fallback = e.open ? Glyph::FolderOpen : Glyph::FolderClosed;
    DrawListItem(item, look, e.name, !enabled());
  }

  void onLookedUp(Lookups& found) override {
    if (!found.folders || found.iconSize != form_->iconPx()) return;
    openIcon_ = std::move(found.folderOpen);
    closedIcon_ = std::move(found.folderClosed);
    iconsKnown_ = true;
    InvalidateRect(hwnd(), nullptr, FALSE);
  }

  void beforeShow() override {
    if (fillPending_) Fill();
  }

  void onDpiChanged() override {
    place();
    FitItems();
    iconsKnown_ = false;
    LookUpLater(form_->hwnd, form_->iconPx(), true, {});
  }

 private:
  struct Entry {
    std::wstring name;
    std::wstring full;
    int depth;
    bool open;
  };

  void FitItems() {
    const int height = std::max(form_->iconPx(), FontHeight(form_->hwnd, form_->font)) + 2;
    SendMessageW(hwnd(), LB_SETITEMHEIGHT, 0, height);
    indentStep_ = form_->iconPx() * 3 / 4;
  }

  // Makes text the path; true when the path changed.
  bool Select(const std::wstring& text) {
    if (text.empty()) Raise(err::PathNotFound);
    if (IsDriveText(text)) {
      const wchar_t letter = static_cast<wchar_t>(text[0] & ~0x20);
      if (!DriveExists(letter)) Raise(err::DeviceUnavailable);
    }
    // A bare "d:" is that drive's current directory, as GetFullPathNameW resolves it.
    const std::wstring full = FullPath(text);
    {
      QuietDriveErrors quiet;
      const DWORD attributes = GetFileAttributesW(FileCallPath(Narrow(full)).c_str());
      if (attributes == INVALID_FILE_ATTRIBUTES) {
        Raise(GetLastError() == ERROR_NOT_READY ? err::DiskNotReady : err::PathNotFound);
      }
      if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) Raise(err::PathNotFound);
    }
    const bool changed = full != path_;
    path_ = full;
    Refill();
    return changed;
  }

  // While the window is hidden (its start-up sets the path two or three times: the current
  // directory, the remembered folder's drive, the folder) the list is filled once, when it is
  // shown.
  void Refill() {
    if (IsWindowVisible(form_->hwnd)) {
      Fill();
    } else {
      fillPending_ = true;
    }
  }

  void Fill() {
    fillPending_ = false;
    entries_.clear();
    const SplitPath split = Split(path_);
    std::wstring rootName = split.root;
    if (IsDriveText(rootName)) rootName[0] = static_cast<wchar_t>(rootName[0] | 0x20);
    entries_.push_back(Entry{rootName, split.root, 0, true});
    std::wstring folder = split.root;
    int depth = 0;
    for (const std::wstring& name : split.names) {
      folder = Join(folder, name);
      entries_.push_back(Entry{name, folder, ++depth, true});
    }
    const size_t current = entries_.size() - 1;
    {
      QuietDriveErrors quiet;
      for (std::wstring& name : Subfolders(path_)) {
        std::wstring full = Join(path_, name);
        entries_.push_back(Entry{std::move(name), std::move(full), depth + 1, false});
      }
    }
    SendMessageW(hwnd(), WM_SETREDRAW, FALSE, 0);
    SendMessageW(hwnd(), LB_RESETCONTENT, 0, 0);
    for (const Entry& e : entries_) {
      SendMessageW(hwnd(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.name.c_str()));
    }
    SendMessageW(hwnd(), LB_SETCURSEL, current, 0);
    // Show the way down to the current folder and as many of its subfolders as fit.
    SendMessageW(hwnd(), LB_SETTOPINDEX, 0, 0);
    SendMessageW(hwnd(), LB_SETCURSEL, current, 0);
    SendMessageW(hwnd(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(hwnd(), nullptr, TRUE);
  }

  // The user chose the selected entry (double click, Enter).
  void Activate() {
    const LRESULT index = SendMessageW(hwnd(), LB_GETCURSEL, 0, 0);
    if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return;
    const std::wstring target = entries_[static_cast<size_t>(index)].full;
    bool changed = false;
    try {
      changed = Select(target);
    } catch (const PlatformError&) {
      // The folder went away since the list was filled: show what is there now.
      Fill();
      MessageBeep(MB_OK);
      return;
    }
    if (changed) Guarded(onChange);
  }

  // Enter opens the selected folder, as a double click does.
  LRESULT onMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_GETDLGCODE:
        if (wParam == VK_RETURN) {
          return CallClass(hwnd, message, wParam, lParam) | DLGC_WANTALLKEYS;
        }
        break;
      case WM_KEYDOWN:
        if (wParam == VK_RETURN) {
          Activate();
          return 0;
        }
        break;
      case WM_CHAR:
        if (wParam == L'\r') return 0;
        break;
      default:
        break;
    }
    return ChildControl::onMessage(hwnd, message, wParam, lParam);
  }

  std::wstring path_;
  std::vector<Entry> entries_;
  int indentStep_ = 12;
  bool fillPending_ = false;
  bool iconsKnown_ = false;  // the lookup of the folder icons came back
  OwnedIcon openIcon_;
  OwnedIcon closedIcon_;
};

}  // namespace

std::unique_ptr<DirList> MakeDirList(std::shared_ptr<Form> form, Placement where,
                                     const ControlSpec& spec) {
  return std::make_unique<Win32DirList>(std::move(form), where, spec);
}

}  // namespace kolvar::win32
