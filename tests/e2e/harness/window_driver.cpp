#include "tests/e2e/harness/window_driver.h"

#include <cstdint>
#include <cstring>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "tests/e2e/harness/kolvar_process.h"
#include "tests/e2e/harness/win_text.h"

namespace e2e {
namespace {

constexpr DWORD kPollMs = 50;
// A sent message to Kolvar waits at most this long; its thread answers sent messages even
// while a message box is up, so only a hung Kolvar makes it run out.
constexpr UINT kSendTimeoutMs = 5000;

LRESULT SendWithPatience(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, kSendTimeoutMs, &result)) {
    return -1;
  }
  return static_cast<LRESULT>(result);
}

BOOL CALLBACK CollectChild(HWND child, LPARAM param) {
  reinterpret_cast<std::vector<HWND>*>(param)->push_back(child);
  return TRUE;
}

int TopOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r.top;
}

// The pixels of a screen rectangle, top row first, as 0x00RRGGBB.
struct ScreenImage {
  int width = 0, height = 0;
  std::vector<DWORD> pixels;
};

std::optional<ScreenImage> CaptureScreen(const RECT& area) {
  ScreenImage image;
  image.width = area.right - area.left;
  image.height = area.bottom - area.top;
  if (image.width <= 0 || image.height <= 0) return std::nullopt;
  HDC screen = GetDC(nullptr);
  if (!screen) return std::nullopt;
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = image.width;
  info.bmiHeader.biHeight = -image.height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = memory && bitmap && bits;
  if (ok) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    ok = BitBlt(memory, 0, 0, image.width, image.height, screen, area.left, area.top, SRCCOPY);
    GdiFlush();
    if (ok) {
      const auto* first = static_cast<const DWORD*>(bits);
      image.pixels.assign(first, first + static_cast<size_t>(image.width) * image.height);
    }
    SelectObject(memory, old);
  }
  if (bitmap) DeleteObject(bitmap);
  if (memory) DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (!ok) return std::nullopt;
  return image;
}

Rgb ToRgb(DWORD pixel) {
  return Rgb{static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
             static_cast<int>(pixel & 0xFF)};
}

void PostKey(HWND target, UINT message, WPARAM key) {
  const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC))
                      << 16;
  const LPARAM upFlags = message == WM_KEYUP ? (LPARAM{3} << 30) : 0;
  PostMessageW(target, message, key, scan | 1 | upFlags);
}

}  // namespace

std::string Describe(const ControlState& state) {
  return std::string(state.enabled ? "enabled" : "disabled") + ", " +
         (state.visible ? "visible" : "hidden") + ", text \"" + Utf8(state.text) + "\"";
}

std::string Describe(const Rgb& colour) {
  return "RGB(" + std::to_string(colour.r) + ", " + std::to_string(colour.g) + ", " +
         std::to_string(colour.b) + ")";
}

std::optional<WindowDriver> WindowDriver::Find(DWORD processId, DWORD patienceMs) {
  for (DWORD waited = 0; waited <= patienceMs; waited += kPollMs) {
    if (HWND found = TopWindowOfProcess(processId, L"KolvarWindow")) {
      WindowDriver driver(found);
      if (driver.FindControls()) return driver;
    }
    Sleep(kPollMs);
  }
  return std::nullopt;
}

bool WindowDriver::FindControls() {
  std::vector<HWND> children;
  EnumChildWindows(window_, CollectChild, reinterpret_cast<LPARAM>(&children));
  std::vector<HWND> edits, frames;
  for (HWND child : children) {
    if (GetParent(child) != window_) continue;  // the inner windows of a control
    const std::wstring cls = ClassOf(child);
    if (cls == L"Button") {
      if ((GetWindowLongPtrW(child, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX) {
        frames.push_back(child);
        continue;
      }
      const std::wstring caption = TextOf(child);
      if (caption == L"&Start") btnStart = child;
      if (caption == L"&Másol") btnCopy = child;
      if (caption == L"&Stop") btnStop = child;
      if (caption == L"&Kilép") btnExit = child;
    } else if (cls == L"Edit") {
      edits.push_back(child);
    } else if (cls == L"ComboBox") {
      drvCopy = child;
    } else if (cls == L"ListBox") {
      dirCopy = child;
    } else if (cls == L"KolvarDrawingBox") {
      picBar = child;
    }
  }
  auto byTop = [](HWND a, HWND b) { return TopOf(a) < TopOf(b); };
  std::sort(edits.begin(), edits.end(), byTop);
  std::sort(frames.begin(), frames.end(), byTop);
  if (edits.size() != 2 || frames.size() != 2) return false;
  txtStart = edits[0];
  txtCopy = edits[1];
  fraStart = frames[0];
  fraCopy = frames[1];
  return btnStart && btnCopy && btnStop && btnExit && drvCopy && dirCopy && picBar;
}

std::wstring WindowDriver::Caption() const {
  return TextOf(window_);
}

std::wstring WindowDriver::TextOf(HWND control) {
  LRESULT length = SendWithPatience(control, WM_GETTEXTLENGTH, 0, 0);
  if (length <= 0) return {};
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  LRESULT got =
      SendWithPatience(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}

ControlState WindowDriver::StateOf(HWND control) {
  return ControlState{IsWindowEnabled(control) != FALSE, IsWindowVisible(control) != FALSE,
                      TextOf(control)};
}

std::wstring WindowDriver::WaitForText(HWND control, const std::wstring& text) {
  std::wstring seen = TextOf(control);
  for (DWORD waited = 0; seen != text && waited < kPatienceMs; waited += kPollMs) {
    Sleep(kPollMs);
    seen = TextOf(control);
  }
  return seen;
}

bool WindowDriver::WaitForVisible(HWND control, bool visible, DWORD patienceMs) {
  for (DWORD waited = 0;; ++waited) {
    if ((IsWindowVisible(control) != FALSE) == visible) return true;
    if (!IsWindow(control) || waited >= patienceMs) return false;
    Sleep(1);
  }
}

void WindowDriver::Click(HWND button) {
  PostMessageW(button, BM_CLICK, 0, 0);
}

void WindowDriver::Type(HWND edit, const std::wstring& characters) {
  for (wchar_t c : characters) PostMessageW(edit, WM_CHAR, c, 1);
}

void WindowDriver::SelectAll(HWND edit) {
  SendWithPatience(edit, EM_SETSEL, 0, -1);
}

std::wstring WindowDriver::TypeOver(HWND edit, const std::wstring& text) {
  SelectAll(edit);
  Type(edit, text);
  return WaitForText(edit, text);
}

void WindowDriver::PressEnter(HWND edit) {
  PostMessageW(edit, WM_CHAR, L'\r', 1);
}

HWND WindowDriver::Focus() const {
  GUITHREADINFO info = {};
  info.cbSize = sizeof(info);
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window_, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

void WindowDriver::PressEsc() const {
  HWND target = Focus();
  if (target == nullptr) target = window_;
  PostKey(target, WM_KEYDOWN, VK_ESCAPE);
  PostKey(target, WM_KEYUP, VK_ESCAPE);
}

void WindowDriver::PressEnterKey() const {
  HWND target = Focus();
  if (target == nullptr) target = window_;
  PostKey(target, WM_KEYDOWN, VK_RETURN);
  PostKey(target, WM_KEYUP, VK_RETURN);
}

std::vector<std::string> WindowDriver::ButtonsLookingDefault() const {
  const std::pair<const char*, HWND> buttons[] = {
      {"btnStart", btnStart}, {"btnCopy", btnCopy}, {"btnStop", btnStop}, {"btnExit", btnExit}};
  std::vector<std::string> found;
  for (const auto& [name, button] : buttons) {
    if ((GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
      found.push_back(name);
    }
  }
  return found;
}

namespace {

// The lowest 64 KiB-aligned address, at or above `from`, that is free in this process and in
// `process` for `size` bytes; nullptr when the two address maps share no such place.
void* FreeInBoth(HANDLE process, SIZE_T size, const char* from) {
  constexpr uintptr_t kGranule = 64 * 1024;
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  auto at = reinterpret_cast<uintptr_t>(
      std::max(from, static_cast<const char*>(info.lpMinimumApplicationAddress)));
  const auto end = reinterpret_cast<uintptr_t>(info.lpMaximumApplicationAddress);
  while (at < end) {
    at = (at + kGranule - 1) & ~(kGranule - 1);
    MEMORY_BASIC_INFORMATION here{}, there{};
    if (VirtualQuery(reinterpret_cast<void*>(at), &here, sizeof here) == 0 ||
        VirtualQueryEx(process, reinterpret_cast<void*>(at), &there, sizeof there) == 0) {
      return nullptr;
    }
    const uintptr_t hereEnd = reinterpret_cast<uintptr_t>(here.BaseAddress) + here.RegionSize;
    const uintptr_t thereEnd = reinterpret_cast<uintptr_t>(there.BaseAddress) + there.RegionSize;
    if (here.State == MEM_FREE && there.State == MEM_FREE && hereEnd - at >= size &&
        thereEnd - at >= size) {
      return reinterpret_cast<void*>(at);
    }
    // Past whichever region is in the way.
    at = here.State != MEM_FREE    ? hereEnd
         : there.State != MEM_FREE ? thereEnd
                                   : std::min(hereEnd, thereEnd);
  }
  return nullptr;
}

}  // namespace

bool WindowDriver::SendDpiChanged(int dpi, const RECT& suggested) const {
  DWORD processId = 0;
  GetWindowThreadProcessId(window_, &processId);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE | PROCESS_QUERY_INFORMATION,
                               FALSE, processId);
  if (process == nullptr) return false;
  bool sent = false;
  // An address free in both address maps; either process may take it meanwhile (its other
  // threads allocate too), so a few places are tried, each above the last.
  const char* from = nullptr;
  for (int attempt = 0; attempt < 16 && !sent; ++attempt) {
    void* place = FreeInBoth(process, sizeof suggested, from);
    if (place == nullptr) break;
    from = static_cast<const char*>(place) + 64 * 1024;
    void* there =
        VirtualAllocEx(process, place, sizeof suggested, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    void* here = VirtualAlloc(place, sizeof suggested, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    SIZE_T written = 0;
    if (there == place && here == place &&
        WriteProcessMemory(process, there, &suggested, sizeof suggested, &written) &&
        written == sizeof suggested) {
      std::memcpy(here, &suggested, sizeof suggested);
      DWORD_PTR result = 0;
      sent = SendMessageTimeoutW(window_, 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(dpi, dpi),
                                 reinterpret_cast<LPARAM>(here), SMTO_NORMAL, 10000, &result) != 0;
    }
    if (here != nullptr) VirtualFree(here, 0, MEM_RELEASE);
    if (there != nullptr) VirtualFreeEx(process, there, 0, MEM_RELEASE);
  }
  CloseHandle(process);
  return sent;
}

void WindowDriver::ClickCloseBox() const {
  PostMessageW(window_, WM_SYSCOMMAND, SC_CLOSE, 0);
}

std::vector<std::wstring> WindowDriver::FolderEntries() const {
  std::vector<std::wstring> entries;
  const LRESULT count = SendWithPatience(dirCopy, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT length = SendWithPatience(dirCopy, LB_GETTEXTLEN, i, 0);
    std::wstring text(length > 0 ? static_cast<size_t>(length) + 1 : 1, L'\0');
    const LRESULT got =
        SendWithPatience(dirCopy, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    entries.push_back(std::move(text));
  }
  return entries;
}

int WindowDriver::SelectedFolderEntry() const {
  return static_cast<int>(SendWithPatience(dirCopy, LB_GETCURSEL, 0, 0));
}

bool WindowDriver::OpenFolderEntry(const std::wstring& name, Open how) const {
  const std::vector<std::wstring> entries = FolderEntries();
  auto found = std::find(entries.begin(), entries.end(), name);
  if (found == entries.end()) return false;
  const int index = static_cast<int>(found - entries.begin());
  if (how == Open::Enter) {
    SendWithPatience(dirCopy, LB_SETCURSEL, index, 0);
    PostKey(dirCopy, WM_KEYDOWN, VK_RETURN);
    PostKey(dirCopy, WM_KEYUP, VK_RETURN);
    return true;
  }
  // A double click: press, release, the second press that the system reports as a double
  // click, release; in the middle of the entry's row.
  const int top = static_cast<int>(SendWithPatience(dirCopy, LB_GETTOPINDEX, 0, 0));
  const int height = static_cast<int>(SendWithPatience(dirCopy, LB_GETITEMHEIGHT, 0, 0));
  RECT client{};
  GetClientRect(dirCopy, &client);
  const int y = (index - top) * height + height / 2;
  if (index < top || height <= 0 || y >= client.bottom) return false;
  const LPARAM at = MAKELPARAM(client.right / 3, y);
  PostMessageW(dirCopy, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(dirCopy, WM_LBUTTONUP, 0, at);
  PostMessageW(dirCopy, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  PostMessageW(dirCopy, WM_LBUTTONUP, 0, at);
  return true;
}

std::vector<std::pair<Rgb, size_t>> WindowDriver::ColoursOf(HWND control) {
  RECT client{};
  GetClientRect(control, &client);
  POINT corner{0, 0};
  ClientToScreen(control, &corner);
  OffsetRect(&client, corner.x, corner.y);
  std::vector<std::pair<Rgb, size_t>> colours;
  auto image = CaptureScreen(client);
  if (!image) return colours;
  std::map<DWORD, size_t> counts;
  for (DWORD pixel : image->pixels) ++counts[pixel & 0xFFFFFF];
  for (const auto& [pixel, count] : counts) colours.emplace_back(ToRgb(pixel), count);
  std::stable_sort(colours.begin(), colours.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  return colours;
}

Rgb WindowDriver::DominantColour(HWND control, const Rgb& expected) {
  Rgb seen;
  for (DWORD waited = 0; waited <= kPatienceMs; waited += kPollMs) {
    const auto colours = ColoursOf(control);
    if (!colours.empty()) {
      seen = colours.front().first;
      if (seen == expected) return seen;
    }
    Sleep(kPollMs);
  }
  return seen;
}

bool WindowDriver::SaveScreenshot(const std::wstring& path) const {
  RECT area{};
  if (!GetWindowRect(window_, &area)) return false;
  auto image = CaptureScreen(area);
  if (!image) return false;
  // A bottom-up 24-bit BMP, rows padded to four bytes.
  const DWORD rowBytes = (static_cast<DWORD>(image->width) * 3 + 3) & ~3u;
  const DWORD dataBytes = rowBytes * static_cast<DWORD>(image->height);
  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER header = {};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof(file) + sizeof(header);
  file.bfSize = file.bfOffBits + dataBytes;
  header.biSize = sizeof(header);
  header.biWidth = image->width;
  header.biHeight = image->height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  header.biSizeImage = dataBytes;
  std::string bytes(reinterpret_cast<const char*>(&file), sizeof(file));
  bytes.append(reinterpret_cast<const char*>(&header), sizeof(header));
  for (int row = image->height - 1; row >= 0; --row) {
    std::string line(rowBytes, '\0');
    for (int x = 0; x < image->width; ++x) {
      const DWORD pixel = image->pixels[static_cast<size_t>(row) * image->width + x];
      line[x * 3] = static_cast<char>(pixel & 0xFF);
      line[x * 3 + 1] = static_cast<char>((pixel >> 8) & 0xFF);
      line[x * 3 + 2] = static_cast<char>((pixel >> 16) & 0xFF);
    }
    bytes += line;
  }
  UniqueHandle out(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!out.valid()) return false;
  DWORD written = 0;
  return WriteFile(out.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

}  // namespace e2e
