// The drive list: an owner-drawn drop-down COMBOBOX with every drive of the machine as
// "c: [LABEL]" and the drive's icon. Filling it never waits on an empty removable drive:
// only fixed, network, RAM and CD drives are asked for a label, with critical-error boxes
// off; a chosen drive is checked when the logic sets it.
#include <algorithm>
#include <vector>

#include "platform/win32/base/text_convert.h"
#include "platform/win32/controls/kinds.h"
#include "platform/win32/controls/shell.h"

namespace kolvar::win32 {

namespace {

constexpr int kDroppedItems = 8;

wchar_t AsciiUpper(wchar_t c) {
  return c >= L'a' && c <= L'z' ? c - L'a' + L'A' : c;
}

std::wstring RootOf(wchar_t letter) {
  return std::wstring{letter, L':', L'\\'};
}

class Win32DriveList final : public ChildControl<DriveList> {
 public:
  Win32DriveList(std::shared_ptr<Form> form, Placement where, const ControlSpec& spec)
      : ChildControl(std::move(form), where, spec) {
    const int iconHeight = GetSystemMetrics(SM_CYSMICON);
    itemHeight_ = std::max(iconHeight, FontHeight(form_->hwnd, form_->font)) + 2;
    create(L"ComboBox", L"", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL, 0,
           true, kDroppedItems * itemHeight_ + 2);
    SendMessageW(hwnd(), CB_SETITEMHEIGHT, 0, itemHeight_);
    FitClosedHeight(form_->px(spec.rect.height));
    wchar_t cwd[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, cwd);
    current_ = AsciiUpper(cwd[0]);
    Fill();
  }

  std::string drive() override {
    const LRESULT index = SendMessageW(hwnd(), CB_GETCURSEL, 0, 0);
    if (index < 0 || static_cast<size_t>(index) >= drives_.size()) return std::string();
    return Narrow(drives_[static_cast<size_t>(index)].text);
  }

  void setDrive(const std::string& text) override {
    const std::wstring wide = Widen(text);
    const auto letter = wide.empty() ? L'\0' : AsciiUpper(wide[0]);
    if (letter < L'A' || letter > L'Z') Raise(err::DeviceUnavailable);
    if ((GetLogicalDrives() & (1u << (letter - L'A'))) == 0) Raise(err::DeviceUnavailable);
    // A drive that is not ready is selected like any other: the change handler finds out
    // when the folder list cannot follow it.
    if (IndexOf(letter) < 0) Fill();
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
    const Drive& d = drives_[item.itemID];
    DrawListItem(item, 0, d.icon.get(), Glyph::Drive, d.text, !enabled());
  }

 private:
  struct Drive {
    wchar_t letter;
    std::wstring text;
    OwnedIcon icon;
  };

  void FitClosedHeight(int targetPx) {
    // The closed box is the selection field plus the borders the system adds; measure them.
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

  void Fill() {
    QuietDriveErrors quiet;
    std::vector<Drive> found;
    const DWORD mask = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
      if ((mask & (1u << i)) == 0) continue;
      const auto letter = static_cast<wchar_t>(L'A' + i);
      const std::wstring root = RootOf(letter);
      std::wstring text{static_cast<wchar_t>(L'a' + i), L':'};
      const UINT type = GetDriveTypeW(root.c_str());
      if (type == DRIVE_FIXED || type == DRIVE_REMOTE || type == DRIVE_RAMDISK ||
          type == DRIVE_CDROM) {
        wchar_t label[MAX_PATH + 1] = {};
        if (GetVolumeInformationW(root.c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr,
                                  nullptr, 0) &&
            label[0] != L'\0') {
          text += L" [";
          text += label;
          text += L"]";
        }
      }
      found.push_back(Drive{letter, std::move(text), SmallDriveIcon(root, type)});
    }
    drives_ = std::move(found);
    SendMessageW(hwnd(), CB_RESETCONTENT, 0, 0);
    for (const Drive& d : drives_) {
      SendMessageW(hwnd(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(d.text.c_str()));
    }
    Select(current_);
  }

  int IndexOf(wchar_t letter) const {
    for (size_t i = 0; i < drives_.size(); ++i) {
      if (drives_[i].letter == letter) return static_cast<int>(i);
    }
    return -1;
  }

  // CB_SETCURSEL sends no notification, so the setter never hears its own change.
  void Select(wchar_t letter) { SendMessageW(hwnd(), CB_SETCURSEL, IndexOf(letter), 0); }

  void UserChoice() {
    const LRESULT index = SendMessageW(hwnd(), CB_GETCURSEL, 0, 0);
    if (index < 0 || static_cast<size_t>(index) >= drives_.size()) return;
    const wchar_t letter = drives_[static_cast<size_t>(index)].letter;
    if (letter == current_) return;
    current_ = letter;
    Guarded(onChange);
  }

  int itemHeight_ = 0;
  wchar_t current_ = L'C';
  std::vector<Drive> drives_;
};

}  // namespace

std::unique_ptr<DriveList> MakeDriveList(std::shared_ptr<Form> form, Placement where,
                                         const ControlSpec& spec) {
  return std::make_unique<Win32DriveList>(std::move(form), where, spec);
}

}  // namespace kolvar::win32
