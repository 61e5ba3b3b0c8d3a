// Tests of the window adapter itself, in this process, where Wine cannot show the system's
// side: a high-contrast theme (Wine refuses SPI_SETHIGHCONTRAST), injected at the one query
// the adapter asks, with the answer Windows documents (HCF_HIGHCONTRASTON set); the
// annotation service that names fields (Wine's refuses every annotation), replaced by a
// stand-in that takes them as Windows' does.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/win32/controls/access.h"
#include "platform/win32/controls/base.h"
#include "platform/win32/controls/window.h"
#include "platform/win32/toolkit/gui.h"
#include "platform/win32/toolkit/win32_toolkit.h"

namespace e2e {
namespace {

using kolvar::win32::SetHighContrastQuery;

bool On() {
  return true;
}
bool Off() {
  return false;
}

constexpr unsigned kLightOrange = 0x0080C0FF;
constexpr unsigned kBlack = 0x00000000;
constexpr unsigned kBlue = 0x00FF0000;

struct Search {
  kolvar::Control* control;
  HWND found;
};
BOOL CALLBACK Match(HWND child, LPARAM data) {
  auto* s = reinterpret_cast<Search*>(data);
  auto* routed = kolvar::win32::Routed::From(child);
  if (routed != nullptr && dynamic_cast<kolvar::Control*>(routed) == s->control) {
    s->found = child;
    return FALSE;
  }
  return TRUE;
}

class Adapter : public ::testing::Test {
 protected:
  void SetUp() override {
    kolvar::ControlFactory& make = kolvar::win32::Win32ControlFactory();
    window_ = make.createWindow("Adapter", 3000, 1500);
    field_ = make.createTextField(nullptr, {{60, 60, 2000, 300}, "text", 0});
    field_->setBackColor(kLightOrange);
    field_->setForeColor(kBlack);
    bar_ = make.createDrawingBox(nullptr, {{60, 600, 2000, 300}, "", 1});
    bar_->drawBox(0, 0, bar_->scaleWidth() / 2, bar_->scaleHeight(), kBlue);
    frame_ = make.createFrame(nullptr, {{60, 1000, 2000, 400}, "frame", 2});
    window_->show();
  }
  void TearDown() override { SetHighContrastQuery(nullptr); }

  // The window of one of our controls: the child whose property names it.
  HWND FindByProperty(kolvar::Control* control) {
    Search search{control, nullptr};
    EnumChildWindows(Top(), &Match, reinterpret_cast<LPARAM>(&search));
    return search.found;
  }
  HWND Top() { return kolvar::win32::ActiveForm()->hwnd; }

  std::unique_ptr<kolvar::Window> window_;
  std::unique_ptr<kolvar::TextField> field_;
  std::unique_ptr<kolvar::DrawingBox> bar_;
  std::unique_ptr<kolvar::Frame> frame_;
};

// The colours a control is painted in, as the window answers WM_CTLCOLOR* for it.
struct Painted {
  COLORREF back;
  COLORREF text;
};
Painted AskColours(HWND top, HWND control, UINT message) {
  HDC dc = CreateCompatibleDC(nullptr);
  SetBkColor(dc, RGB(1, 2, 3));
  SetTextColor(dc, RGB(4, 5, 6));
  SendMessageW(top, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
  Painted p{GetBkColor(dc), GetTextColor(dc)};
  DeleteDC(dc);
  return p;
}

// The colour of the bar's left and right half, as it paints itself.
std::pair<COLORREF, COLORREF> BarColours(HWND bar) {
  RECT r{};
  GetClientRect(bar, &r);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, r.right, r.bottom);
  HGDIOBJ old = SelectObject(dc, bitmap);
  SendMessageW(bar, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  const auto colours = std::make_pair(GetPixel(dc, r.right / 4, r.bottom / 2),
                                      GetPixel(dc, r.right * 3 / 4, r.bottom / 2));
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return colours;
}

TEST_F(Adapter, HighContrastGivesTheSystemsColours) {
  HWND field = FindByProperty(field_.get());
  HWND bar = FindByProperty(bar_.get());
  ASSERT_NE(field, nullptr);
  ASSERT_NE(bar, nullptr);
  struct Case {
    const char* name;
    bool (*query)();
    bool enabled;
    COLORREF back, text, barDone, barRest;
  };
  const COLORREF orange = kLightOrange, black = kBlack, blue = kBlue;
  const Case cases[] = {
      {"own colours, editable", &Off, true, orange, black, blue, GetSysColor(COLOR_BTNFACE)},
      {"own colours, disabled", &Off, false, orange, black, blue, GetSysColor(COLOR_BTNFACE)},
      // The system's colours for an edit field and for a read-only one.
      {"high contrast, editable", &On, true, GetSysColor(COLOR_WINDOW),
       GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_WINDOW)},
      {"high contrast, disabled", &On, false, GetSysColor(COLOR_BTNFACE),
       GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_WINDOW)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetHighContrastQuery(c.query);
    field_->setEnabled(c.enabled);
    const Painted p = AskColours(Top(), field, c.enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC);
    EXPECT_EQ(p.back, c.back);
    EXPECT_EQ(p.text, c.text);
    const auto [done, rest] = BarColours(bar);
    EXPECT_EQ(done, c.barDone);
    EXPECT_EQ(rest, c.barRest);
  }
}

// A group frame's caption in the colour the logic gave it (blue here, to tell it from the
// system's black), and in the system's under a high-contrast theme.
TEST_F(Adapter, FrameCaptionTakesItsColourUnlessHighContrast) {
  HWND frame = FindByProperty(frame_.get());
  ASSERT_NE(frame, nullptr);
  frame_->setForeColor(kBlue);
  SetHighContrastQuery(&Off);
  EXPECT_EQ(AskColours(Top(), frame, WM_CTLCOLORSTATIC).text, COLORREF{kBlue});
  EXPECT_EQ(frame_->foreColor(), kBlue);
  SetHighContrastQuery(&On);
  EXPECT_EQ(AskColours(Top(), frame, WM_CTLCOLORSTATIC).text, GetSysColor(COLOR_WINDOWTEXT));
}

LRESULT CALLBACK PassThrough(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                             DWORD_PTR) {
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

// Another part of the process (an input method, an accessibility tool) may put its own window
// procedure in front of a control's: the control still gets its messages, and its object and
// window can still go, the other procedure still in place.
TEST_F(Adapter, AControlBehindAnotherWindowProcedureStillGetsItsMessages) {
  HWND field = FindByProperty(field_.get());
  ASSERT_NE(field, nullptr);
  std::string keys;
  field_->onKeyPress = [&keys](int& key) {
    keys += static_cast<char>(key);
    if (key == 'x') key = 0;  // swallowed
  };
  ASSERT_TRUE(SetWindowSubclass(field, &PassThrough, 1, 0));
  field_->setText("");
  for (wchar_t c : {L'a', L'x', L'b'}) SendMessageW(field, WM_CHAR, c, 0);
  EXPECT_EQ(keys, "axb");
  EXPECT_EQ(field_->text(), "ab");
  EXPECT_EQ(FindByProperty(field_.get()), field);

  field_.reset();
  EXPECT_FALSE(IsWindow(field));
}

// The annotation service as a stand-in: it notes each name it is given and answers as told
// (S_OK as Windows does, E_NOTIMPL as Wine does).
struct Annotation {
  HWND hwnd;
  DWORD object;
  DWORD child;
  GUID property;
  std::wstring text;
};
std::vector<Annotation> g_annotations;
HRESULT g_annotationAnswer = S_OK;

class StandInService final : public IAccPropServices {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid != IID_IUnknown && iid != IID_IAccPropServices) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    *out = this;
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }  // lives as long as the process
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE SetHwndPropStr(HWND hwnd, DWORD object, DWORD child,
                                           MSAAPROPID property, LPCWSTR text) override {
    g_annotations.push_back({hwnd, object, child, property, text});
    return g_annotationAnswer;
  }
  HRESULT STDMETHODCALLTYPE SetPropValue(const BYTE*, DWORD, MSAAPROPID, VARIANT) override {
    return Unexpected();
  }
  HRESULT STDMETHODCALLTYPE SetPropServer(const BYTE*, DWORD, const MSAAPROPID*, int,
                                          IAccPropServer*, AnnoScope) override {
    return Unexpected();
  }
  HRESULT STDMETHODCALLTYPE ClearProps(const BYTE*, DWORD, const MSAAPROPID*, int) override {
    return Unexpected();
  }
  HRESULT STDMETHODCALLTYPE SetHwndProp(HWND, DWORD, DWORD, MSAAPROPID, VARIANT) override {
    return Unexpected();
  }
  HRESULT STDMETHODCALLTYPE SetHwndPropServer(HWND, DWORD, DWORD, const MSAAPROPID*, int,
                                              IAccPropServer*, AnnoScope) override {
    return Unexpected();
  }
  HRESULT STDMETHODCALLTYPE ClearHwndProps(HWND, DWORD, DWORD, const MSAAPROPID*, int) override {
    return Unexpected();
  }
  HRESULT STDMETHODCALLTYPE ComposeHwndIdentityString(HWND, DWORD, DWORD, BYTE**, DWORD*) override {
    return Unexpected();
  }
  HRESULT STDMETHODCALLTYPE DecomposeHwndIdentityString(const BYTE*, DWORD, HWND*, DWORD*,
                                                        DWORD*) override {
    return Unexpected();
  }
  HRESULT STDMETHODCALLTYPE SetHmenuProp(HMENU, DWORD, MSAAPROPID, VARIANT) override {
    return Unexpected();
  }
  HRESULT STDMETHODCALLTYPE SetHmenuPropStr(HMENU, DWORD, MSAAPROPID, LPCWSTR) override {
    return Unexpected();
  }
  HRESULT STDMETHODCALLTYPE SetHmenuPropServer(HMENU, DWORD, const MSAAPROPID*, int,
                                               IAccPropServer*, AnnoScope) override {
    return Unexpected();
  }
  HRESULT STDMETHODCALLTYPE ClearHmenuProps(HMENU, DWORD, const MSAAPROPID*, int) override {
    return Unexpected();
  }
  HRESULT STDMETHODCALLTYPE ComposeHmenuIdentityString(HMENU, DWORD, BYTE**, DWORD*) override {
    return Unexpected();
  }
  HRESULT STDMETHODCALLTYPE DecomposeHmenuIdentityString(const BYTE*, DWORD, HMENU*,
                                                         DWORD*) override {
    return Unexpected();
  }

 private:
  static HRESULT Unexpected() {
    ADD_FAILURE() << "an annotation other than SetHwndPropStr";
    return E_NOTIMPL;
  }
};

HRESULT MakeStandInService(IAccPropServices** out) {
  static StandInService service;
  *out = &service;
  return S_OK;
}

// The name a screen reader would read from the object the window hands out itself.
std::wstring NameInAnswer(LRESULT answer) {
  IAccessible* object = nullptr;
  if (answer <= 0 || FAILED(ObjectFromLresult(answer, __uuidof(IAccessible), 0,
                                              reinterpret_cast<void**>(&object)))) {
    return L"<no object>";
  }
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  std::wstring out = L"<no name>";
  if (object->get_accName(self, &name) == S_OK && name != nullptr) {
    out.assign(name, SysStringLen(name));
    SysFreeString(name);
  }
  object->Release();
  return out;
}

// A field in a frame is named by the frame's caption through the annotation service, for its
// client object, once per name; the window then leaves the answer to the system's own object.
// Where the service refuses, the window answers with its own object of that name.
TEST_F(Adapter, AFieldIsNamedThroughTheAnnotationService) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  kolvar::ControlFactory& make = kolvar::win32::Win32ControlFactory();
  auto frame = make.createFrame(nullptr, {{60, 1000, 2800, 400}, "Indítandó program", 2});
  auto field = make.createTextField(frame.get(), {{100, 150, 2000, 200}, "x", 3});
  HWND hwnd = FindByProperty(field.get());
  ASSERT_NE(hwnd, nullptr);
  kolvar::win32::SetAnnotationService(&MakeStandInService);
  g_annotations.clear();
  g_annotationAnswer = S_OK;
  const auto ask = [hwnd](LONG object) {
    return SendMessageW(hwnd, WM_GETOBJECT, 0, static_cast<LPARAM>(object));
  };

  // UI Automation asks with its own object id first; the name is in place from then on.
  constexpr LONG kUiaRootObjectId = -25;
  ask(kUiaRootObjectId);
  ASSERT_EQ(g_annotations.size(), 1u);
  const Annotation& a = g_annotations[0];
  EXPECT_EQ(a.hwnd, hwnd);
  EXPECT_EQ(a.object, static_cast<DWORD>(OBJID_CLIENT));
  EXPECT_EQ(a.child, static_cast<DWORD>(CHILDID_SELF));
  EXPECT_TRUE(IsEqualGUID(a.property, PROPID_ACC_NAME));
  EXPECT_EQ(a.text, L"Indítandó program");
  EXPECT_EQ(ask(OBJID_CLIENT), 0) << "an object of our own in place of the system's";
  EXPECT_EQ(g_annotations.size(), 1u) << "the same name given again";

  frame->setCaption("Másolás útvonala");
  EXPECT_EQ(ask(OBJID_CLIENT), 0);
  ASSERT_EQ(g_annotations.size(), 2u);
  EXPECT_EQ(g_annotations[1].text, L"Másolás útvonala");

  // Refused, as by Wine's service: the name comes in the window's own answer.
  g_annotationAnswer = E_NOTIMPL;
  frame->setCaption("Indítandó program");
  EXPECT_EQ(NameInAnswer(ask(OBJID_CLIENT)), L"Indítandó program");
  EXPECT_EQ(g_annotations.size(), 3u);
  EXPECT_EQ(NameInAnswer(ask(OBJID_CLIENT)), L"Indítandó program");
  EXPECT_EQ(g_annotations.size(), 3u) << "a refusal is not asked again for the same name";

  kolvar::win32::SetAnnotationService(nullptr);
  field.reset();
  frame.reset();
  CoUninitialize();
}

// A window opened on a monitor whose DPI is not the system's: laid out at the monitor's DPI
// from the start, its caption icons at that DPI's sizes, and loaded again at a change of DPI.
int g_monitorDpi = 0;
int MonitorDpi(HWND) {
  return g_monitorDpi;
}

SIZE IconSize(HWND window, WPARAM which) {
  const auto icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, which, 0));
  ICONINFO info{};
  if (icon == nullptr || !GetIconInfo(icon, &info)) return SIZE{};
  BITMAP bitmap{};
  GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
  return SIZE{bitmap.bmWidth, info.hbmColor != nullptr ? bitmap.bmHeight : bitmap.bmHeight / 2};
}

int FontHeight(HWND control) {
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
  return font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
}

class AdapterDpi : public ::testing::Test {
 protected:
  void TearDown() override { kolvar::win32::SetWindowDpiQuery(nullptr); }
};

TEST_F(AdapterDpi, TheFirstLayoutTakesTheMonitorsDpi) {
  HDC screen = GetDC(nullptr);
  const int systemDpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  kolvar::ControlFactory& make = kolvar::win32::Win32ControlFactory();
  int systemFont = 0;
  {
    g_monitorDpi = systemDpi;
    kolvar::win32::SetWindowDpiQuery(&MonitorDpi);
    auto window = make.createWindow("Adapter", 3000, 1500);
    auto field = make.createTextField(nullptr, {{60, 60, 2000, 300}, "x", 0});
    Search search{field.get(), nullptr};
    EnumChildWindows(kolvar::win32::ActiveForm()->hwnd, &Match, reinterpret_cast<LPARAM>(&search));
    ASSERT_NE(search.found, nullptr);
    systemFont = FontHeight(search.found);
    EXPECT_EQ(IconSize(kolvar::win32::ActiveForm()->hwnd, ICON_SMALL).cx,
              GetSystemMetrics(SM_CXSMICON));
  }
  ASSERT_GT(systemFont, 0);

  g_monitorDpi = systemDpi * 3 / 2;
  auto window = make.createWindow("Adapter", 3000, 1500);
  HWND top = kolvar::win32::ActiveForm()->hwnd;
  auto field = make.createTextField(nullptr, {{60, 60, 2000, 300}, "x", 0});
  Search search{field.get(), nullptr};
  EnumChildWindows(top, &Match, reinterpret_cast<LPARAM>(&search));
  ASSERT_NE(search.found, nullptr);

  RECT client{};
  GetClientRect(top, &client);
  EXPECT_EQ(client.right, MulDiv(3000, g_monitorDpi, 1440));
  EXPECT_EQ(client.bottom, MulDiv(1500, g_monitorDpi, 1440));
  RECT box{};
  GetWindowRect(search.found, &box);
  EXPECT_EQ(box.right - box.left, MulDiv(2000, g_monitorDpi, 1440));
  EXPECT_EQ(box.bottom - box.top, MulDiv(300, g_monitorDpi, 1440));
  EXPECT_GT(FontHeight(search.found), systemFont) << "the message font at the monitor's DPI";
  // Icons of the sizes of that DPI (the system's metrics scaled where it gives none for a DPI).
  const int small = MulDiv(GetSystemMetrics(SM_CXSMICON), g_monitorDpi, systemDpi);
  EXPECT_NEAR(IconSize(top, ICON_SMALL).cx, small, 1);
  EXPECT_NEAR(IconSize(top, ICON_BIG).cx,
              MulDiv(GetSystemMetrics(SM_CXICON), g_monitorDpi, systemDpi), 2);

  // Moved to a monitor of twice the system's DPI: the icons are loaded again at its sizes.
  const int twice = 2 * systemDpi;
  RECT suggested{10, 10, 900, 600};
  SendMessageW(top, WM_DPICHANGED, MAKEWPARAM(twice, twice), reinterpret_cast<LPARAM>(&suggested));
  GetClientRect(top, &client);
  EXPECT_EQ(client.right, MulDiv(3000, twice, 1440));
  EXPECT_NEAR(IconSize(top, ICON_SMALL).cx, 2 * GetSystemMetrics(SM_CXSMICON), 1);
  EXPECT_NEAR(IconSize(top, ICON_BIG).cx, 2 * GetSystemMetrics(SM_CXICON), 2);
}

// The launcher's centring (the logic's formula) over the toolkit's screen size and the window's
// own size and move(): the window's centre is the centre of its monitor's work area, at the
// system's DPI and where the monitor has twice that.
TEST_F(AdapterDpi, TheWindowIsCentredOnItsMonitorsWorkArea) {
  HDC screen = GetDC(nullptr);
  const int systemDpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  kolvar::win32::SetWindowDpiQuery(&MonitorDpi);
  kolvar::win32::Win32Toolkit ui;
  for (int dpi : {systemDpi, 2 * systemDpi}) {
    SCOPED_TRACE(dpi);
    g_monitorDpi = dpi;
    auto window = ui.controls().createWindow("Adapter", 6450, 4020);
    HWND top = kolvar::win32::ActiveForm()->hwnd;
    const int topTwips = (ui.screenHeightTwips() - window->outerHeight()) / 2;
    const int leftTwips = (ui.screenWidthTwips() - window->outerWidth()) / 2;
    window->move(leftTwips, topTwips);

    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(top, MONITOR_DEFAULTTONEAREST), &monitor));
    const RECT work = monitor.rcWork;
    RECT placed{};
    GetWindowRect(top, &placed);
    EXPECT_NEAR(placed.left + placed.right, work.left + work.right, 2);
    EXPECT_NEAR(placed.top + placed.bottom, work.top + work.bottom, 2);
    EXPECT_GE(placed.left, work.left);
    EXPECT_LE(placed.right, work.right);
    EXPECT_GE(placed.top, work.top);
    EXPECT_LE(placed.bottom, work.bottom);
  }
}

// Before a change of DPI the system asks the size the window will take there: the designed
// client area at that DPI inside the system's frame for that DPI (Windows scales the frame of a
// per-monitor window; Wine draws it at the system's size, so the window it then takes is not
// compared here).
TEST_F(AdapterDpi, TheSizeAskedBeforeADpiChangeIsTheLayoutsSize) {
  using ForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  const auto adjustForDpi = reinterpret_cast<ForDpi>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
  if (adjustForDpi == nullptr) GTEST_SKIP() << "no AdjustWindowRectExForDpi in this system";
  HDC screen = GetDC(nullptr);
  const int systemDpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  auto window = kolvar::win32::Win32ControlFactory().createWindow("Adapter", 6450, 4020);
  HWND top = kolvar::win32::ActiveForm()->hwnd;
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(top, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(top, GWL_EXSTYLE));
  for (int dpi : {2 * systemDpi, systemDpi * 5 / 4, systemDpi}) {
    SCOPED_TRACE(dpi);
    RECT before{};
    GetWindowRect(top, &before);
    SIZE asked{before.right - before.left, before.bottom - before.top};
    EXPECT_TRUE(SendMessageW(top, 0x02E4 /* WM_GETDPISCALEDSIZE */, static_cast<WPARAM>(dpi),
                             reinterpret_cast<LPARAM>(&asked)));
    RECT layout{0, 0, MulDiv(6450, dpi, 1440), MulDiv(4020, dpi, 1440)};
    ASSERT_TRUE(adjustForDpi(&layout, style & ~WS_VISIBLE, FALSE, exStyle, static_cast<UINT>(dpi)));
    EXPECT_EQ(asked.cx, layout.right - layout.left);
    EXPECT_EQ(asked.cy, layout.bottom - layout.top);

    // The change that follows lays the window out at that DPI.
    RECT suggested{before.left, before.top, before.left + asked.cx, before.top + asked.cy};
    SendMessageW(top, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    RECT client{};
    GetClientRect(top, &client);
    EXPECT_EQ(client.right, MulDiv(6450, dpi, 1440));
    EXPECT_EQ(client.bottom, MulDiv(4020, dpi, 1440));
  }
}

// A cleared bar paints its background alone, with a paint due for it.
TEST_F(Adapter, AClearedBarShowsItsBackgroundAlone) {
  HWND bar = FindByProperty(bar_.get());
  ASSERT_NE(bar, nullptr);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  ASSERT_EQ(BarColours(bar), std::make_pair(static_cast<COLORREF>(kBlue), face));
  UpdateWindow(bar);
  ASSERT_FALSE(GetUpdateRect(bar, nullptr, FALSE));
  bar_->clear();
  EXPECT_TRUE(GetUpdateRect(bar, nullptr, FALSE)) << "the bar is not repainted";
  EXPECT_EQ(BarColours(bar), std::make_pair(face, face));
}

// A change of the system's colours (a theme switched on or off) repaints the window.
TEST_F(Adapter, ColourChangeRepaints) {
  HWND bar = FindByProperty(bar_.get());
  ASSERT_NE(bar, nullptr);
  for (UINT message : {static_cast<UINT>(WM_SYSCOLORCHANGE), static_cast<UINT>(WM_SETTINGCHANGE)}) {
    SCOPED_TRACE(message);
    ValidateRect(bar, nullptr);
    ValidateRect(Top(), nullptr);
    ASSERT_FALSE(GetUpdateRect(bar, nullptr, FALSE));
    SendMessageW(Top(), message, 0, 0);
    EXPECT_TRUE(GetUpdateRect(bar, nullptr, FALSE)) << "the bar is not repainted";
    EXPECT_TRUE(GetUpdateRect(Top(), nullptr, FALSE)) << "the window is not repainted";
  }
}

}  // namespace
}  // namespace e2e
