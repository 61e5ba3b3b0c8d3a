// Tests of the window adapter itself, in this process, where Wine cannot show the system's
// side: a high-contrast theme (Wine refuses SPI_SETHIGHCONTRAST), injected at the one query
// the adapter asks, with the answer Windows documents (HCF_HIGHCONTRASTON set).
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <string>

#include "platform/win32/controls/base.h"
#include "platform/win32/toolkit/gui.h"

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
