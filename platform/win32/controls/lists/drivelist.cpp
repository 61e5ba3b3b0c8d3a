// The drive list: an owner-drawn drop-down COMBOBOX with every drive of the machine as
// "c: [LABEL]" and the drive's icon. Filling it never waits on a drive: the letters are shown
// at once, and the drives' kinds (their icons) and labels follow from a lookup on another
// thread (an empty CD drive or a lost network drive can take seconds to answer). A chosen
// drive is checked when the logic sets it.
#include <algorithm>
#include <map>
#include <vector>

#include "platform/win32/base/text_convert.h"
#include "platform/win32/controls/kinds.h"
#include "platform/win32/controls/lists/shell.h"

namespace kolvar::win32 {

namespace {

constexpr int kDroppedItems = 8;

wchar_t AsciiUpper(wchar_t c) {
  return c >= L'a' && c <= L'z' ? c - L'a' + L'A' : c;
}

class Win32DriveList final : public ChildControl<DriveList> {
 public:
  Win32DriveList(std::shared_ptr<Form> form, Placement where, const ControlSpec& spec)
      : ChildControl(std::move(form), where, spec) {
    namedByFrame_ = true;
    create(L"ComboBox", L"", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL, 0,
           true, kDroppedItems * ItemHeight() + 2);
    FitHeights();
    wchar_t cwd[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, cwd);
    current_ = AsciiUpper(cwd[0]);
    Fill();
  }

  std::string drive() override {
    const LRESULT index = SendMessageW(hwnd(), CB_GETCURSEL, 0, 0);
    if (index < 0 || static_cast<size_t>(index) >= drives_.size()) return std::string();
    return Narrow(TextOf(drives_[static_cast<size_t>(index)]));
  }

  void setDrive(const std::string& text) override {
    const std::wstring wide = Widen(text);
    const auto letter = wide.empty() ? L'\0' : AsciiUpper(wide[0]);
    if (!DriveExists(letter)) Raise(err::DeviceUnavailable);
    if (IndexOf(letter) < 0) {
      // A drive that the system's list lacks but that exists by its path is kept in the list.
      if ((GetLogicalDrives() & (1u << (letter - L'A'))) == 0) extra_ |= 1u << (letter - L'A');
      Fill();
    }
    // A drive that is not ready is selected like any other: the change handler finds out
    // when the folder list cannot follow it.
    Select(letter);
    if (letter == current_) return;
    current_ = letter;
    if (onChange) onChange();  // nested, inside the setter; failures go to its caller
  }

  void onCommand(int code) override {
    switch (code) {
      case CBN_DROPDOWN:
        Fill();  // drives come and go (network, USB)
        break;
      case CBN_SELCHANGE:
        // While the list is open, arrowing through it must not visit every drive.
        if (SendMessageW(hwnd(), CB_GETDROPPEDSTATE, 0, 0) == FALSE) UserChoice();
        break;
      case CBN_CLOSEUP:
      case CBN_SELENDOK:
        UserChoice();
        break;
      default:
        break;
    }
  }

  void onDrawItem(const DRAWITEMSTRUCT& item) override {
    if (item.itemID == static_cast<UINT>(-1) || item.itemID >= drives_.size()) {
      FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_WINDOW));
      return;
    }
    const wchar_t letter = drives_[item.itemID];
    const auto known = icons_.find(letter);
    ItemLook look;
    look.iconSize = form_->iconPx();
    look.iconKnown = known != icons_.end();
    look.icon = look.iconKnown ? known->second.get() : nullptr;
    DrawListItem(item, look, TextOf(letter), !enabled());
  }

  void onLookedUp(Lookups& found) override {
    if (found.iconSize != form_->iconPx()) return;  // asked before the DPI changed
    for (DriveFacts& facts : found.drives) {
      labels_[facts.letter] = facts.label;
      icons_[facts.letter] = std::move(facts.icon);
    }
    // The texts now carry the labels; the selection stays, and no change is notified.
    Show();
  }

  void onDpiChanged() override {
    place(kDroppedItems * ItemHeight() + 2);
    FitHeights();
    icons_.clear();
    Fill();
  }

 private:
  int ItemHeight() const {
    return std::max(form_->iconPx(), FontHeight(form_->hwnd, form_->font)) + 2;
  }

  void FitHeights() {
    SendMessageW(hwnd(), CB_SETITEMHEIGHT, 0, ItemHeight());
    // The closed box is the selection field plus the borders the system adds; measure them.
    const int targetPx = form_->px(spec_.rect.height);
    int field = targetPx - 6;
    for (int pass = 0; pass < 2 && field > 0; ++pass) {
      SendMessageW(hwnd(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
      RECT r{};
      GetWindowRect(hwnd(), &r);
      const int actual = r.bottom - r.top;
      if (actual == targetPx) return;
      field += targetPx - actual;
    }
  }

  std::wstring TextOf(wchar_t letter) const {
    std::wstring text{static_cast<wchar_t>(letter - L'A' + L'a'), L':'};
    const auto label = labels_.find(letter);
    if (label != labels_.end() && !label->second.empty()) text += L" [" + label->second + L"]";
    return text;
  }

  // The drives as the system lists them now, shown at once; their types, labels and icons
  // are asked for on another thread. Until they come, a drive shows what was found last for
  // its letter.
  void Fill() {
    std::vector<wchar_t> found;
    std::vector<DriveToLookUp> ask;
    const DWORD listed = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
      if (((listed | extra_) & (1u << i)) == 0) continue;
      const auto letter = static_cast<wchar_t>(L'A' + i);
      // An extra drive (one the system's list lacks) that went away is dropped.
      if ((listed & (1u << i)) == 0 && !DriveExists(letter)) continue;
      found.push_back(letter);
      ask.push_back(DriveToLookUp{letter});
    }
    drives_ = std::move(found);
    Show();
    LookUpLater(form_->hwnd, form_->iconPx(), false, std::move(ask));
  }

  // Puts drives_ with the labels known so far into the box.
  void Show() {
    const bool dropped = SendMessageW(hwnd(), CB_GETDROPPEDSTATE, 0, 0) != FALSE;
    const LRESULT wasIndex = SendMessageW(hwnd(), CB_GETCURSEL, 0, 0);
    const bool same =
        static_cast<size_t>(SendMessageW(hwnd(), CB_GETCOUNT, 0, 0)) == drives_.size();
    if (dropped && same) {
      // The open list keeps its items (and the user's place in it); only the texts change.
      for (size_t i = 0; i < drives_.size(); ++i) {
        const std::wstring text = TextOf(drives_[i]);
        SendMessageW(hwnd(), CB_DELETESTRING, i, 0);
        SendMessageW(hwnd(), CB_INSERTSTRING, i, reinterpret_cast<LPARAM>(text.c_str()));
      }
      SendMessageW(hwnd(), CB_SETCURSEL, wasIndex, 0);
      InvalidateRect(hwnd(), nullptr, FALSE);
      return;
    }
    SendMessageW(hwnd(), CB_RESETCONTENT, 0, 0);
    for (const wchar_t letter : drives_) {
      const std::wstring text = TextOf(letter);
      SendMessageW(hwnd(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    Select(current_);
  }

  int IndexOf(wchar_t letter) const {
    for (size_t i = 0; i < drives_.size(); ++i) {
      if (drives_[i] == letter) return static_cast<int>(i);
    }
    return -1;
  }

  // CB_SETCURSEL sends no notification, so the setter never hears its own change.
  void Select(wchar_t letter) { SendMessageW(hwnd(), CB_SETCURSEL, IndexOf(letter), 0); }

  void UserChoice() {
    const LRESULT index = SendMessageW(hwnd(), CB_GETCURSEL, 0, 0);
    if (index < 0 || static_cast<size_t>(index) >= drives_.size()) return;
    const wchar_t letter = drives_[static_cast<size_t>(index)];
    if (letter == current_) return;
    current_ = letter;
    Guarded(onChange);
  }

  wchar_t current_ = L'C';
  DWORD extra_ = 0;              // drives set by the logic that the system's list lacks
  std::vector<wchar_t> drives_;  // the letters shown, in order
  std::map<wchar_t, std::wstring> labels_;
  std::map<wchar_t, OwnedIcon> icons_;
};

}  // namespace

std::unique_ptr<DriveList> MakeDriveList(std::shared_ptr<Form> form, Placement where,
                                         const ControlSpec& spec) {
  return std::make_unique<Win32DriveList>(std::move(form), where, spec);
}

}  // namespace kolvar::win32
