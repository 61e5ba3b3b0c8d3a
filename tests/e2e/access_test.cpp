// End-to-end tests of what screen readers hear of the launcher window: the names, roles and
// values its controls give through the accessibility interfaces (oleacc), read from another
// process as a screen reader reads them.
#include <gtest/gtest.h>
#include <windows.h>

#include <objbase.h>
#include <oleacc.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/harness/kolvar_process.h"
#include "tests/e2e/harness/test_machine.h"
#include "tests/e2e/harness/win_text.h"
#include "tests/e2e/harness/window_driver.h"
#include "tests/e2e/harness/window_session.h"

namespace e2e {
namespace {

// What the accessible object of a window says of itself.
struct Heard {
  std::optional<std::wstring> name;
  long role = 0;
  std::optional<std::wstring> value;
  bool found = false;
  HRESULT error = S_OK;  // why there is no object
  HRESULT nameError = S_OK;
  HRESULT valueError = S_OK;
};

std::optional<std::wstring> Take(HRESULT hr, BSTR text) {
  if (hr != S_OK || text == nullptr) return std::nullopt;
  std::wstring out(text, SysStringLen(text));
  SysFreeString(text);
  return out;
}

Heard Listen(HWND control) {
  Heard heard;
  IAccessible* object = nullptr;
  heard.error =
      AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                 reinterpret_cast<void**>(&object));
  if (FAILED(heard.error) || object == nullptr) return heard;
  heard.found = true;
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR text = nullptr;
  const HRESULT nameResult = object->get_accName(self, &text);
  heard.nameError = nameResult;
  heard.name = Take(nameResult, text);
  VARIANT role;
  VariantInit(&role);
  if (object->get_accRole(self, &role) == S_OK && role.vt == VT_I4) heard.role = role.lVal;
  VariantClear(&role);
  text = nullptr;
  heard.valueError = object->get_accValue(self, &text);
  heard.value = Take(heard.valueError, text);
  object->Release();
  return heard;
}

// Windows ships IAccessible's marshaling registered, so a screen reader in another process can
// talk to an object the window hands out; Wine's prefix lacks the type library entry the
// marshaler needs. Registering oleacc's own type library gives what Windows has.
::testing::AssertionResult RegisterAccessibilityMarshaling() {
  ITypeLib* library = nullptr;
  const HRESULT hr = LoadTypeLibEx(L"oleacc.dll", REGKIND_REGISTER, &library);
  if (FAILED(hr)) {
    return ::testing::AssertionFailure() << "oleacc's type library: error 0x" << std::hex << hr;
  }
  library->Release();
  return ::testing::AssertionSuccess();
}

class Access : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ASSERT_TRUE(RegisterAccessibilityMarshaling());
    ResetMachine();
    kolvar_ = PutKolvar(L"D:\\");
  }
  void TearDown() override { CoUninitialize(); }

  std::wstring kolvar_;
};

// Every field, list and button is named: fields and lists by the caption of their group
// frame (also when the logic changes it), buttons by their own caption. The progress box is
// a progress bar with a value, and no tab stop.
TEST_F(Access, EveryControlHasAName) {
  LayOutArchive("{CT}");
  WindowSession session(kolvar_, L"D:\\DEMO\\GAME.ZIP");
  ASSERT_TRUE(session.Up());
  WindowDriver& w = session.window();

  const std::wstring copyCaption = L"Másolás/kicsomagolás útvonala [path]";
  struct Case {
    const char* control;
    HWND hwnd;
    std::wstring name;
  };
  const Case cases[] = {
      {"txtStart", w.txtStart, L"Indítandó program"},
      {"btnStart", w.btnStart, L"Start"},
      {"txtCopy", w.txtCopy, copyCaption},
      {"btnCopy", w.btnCopy, L"Másol"},
      {"dirCopy", w.dirCopy, copyCaption},
      {"drvCopy", w.drvCopy, copyCaption},
      {"btnExit", w.btnExit, L"Kilép"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    const Heard heard = Listen(c.hwnd);
    ASSERT_TRUE(heard.found) << "no accessible object: error 0x" << std::hex << heard.error;
    ASSERT_TRUE(heard.name) << "no name: 0x" << std::hex << heard.nameError;
    // The system's object may keep the access key's "&" in a button's name.
    std::wstring name = *heard.name;
    if (const size_t amp = name.find(L'&'); amp != std::wstring::npos) name.erase(amp, 1);
    EXPECT_EQ(Utf8(name), Utf8(c.name));
  }

  const Heard bar = Listen(w.picBar);
  ASSERT_TRUE(bar.found) << "picBar: no accessible object: error 0x" << std::hex << bar.error;
  EXPECT_EQ(bar.role, ROLE_SYSTEM_PROGRESSBAR) << "picBar";
  EXPECT_EQ(bar.value, std::optional<std::wstring>(L"0%"))
      << "picBar: 0x" << std::hex << bar.valueError;
  EXPECT_EQ(GetWindowLongPtrW(w.picBar, GWL_STYLE) & WS_TABSTOP, 0) << "picBar is a tab stop";

  WindowDriver::Click(w.btnExit);
  ExpectEndWithoutBox(session.process(), kExitDone);
}

// A field keeps what the system's own object tells of it: its text as its value, its role, and
// the name of its frame.
TEST_F(Access, AFieldKeepsTheSystemsValueAndRole) {
  LayOutArchive("{CT}");
  WindowSession session(kolvar_, L"D:\\DEMO\\GAME.ZIP");
  ASSERT_TRUE(session.Up());
  WindowDriver& w = session.window();
  for (const std::wstring& typed : {std::wstring(), std::wstring(L"C:\\Új mappa")}) {
    if (!typed.empty()) {
      SendMessageW(w.txtCopy, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
    }
    for (HWND field : {w.txtStart, w.txtCopy}) {
      const std::wstring text = WindowDriver::TextOf(field);
      const Heard heard = Listen(field);
      ASSERT_TRUE(heard.found) << "no accessible object: error 0x" << std::hex << heard.error;
      EXPECT_TRUE(heard.name && !heard.name->empty()) << "no name";
      EXPECT_EQ(heard.role, ROLE_SYSTEM_TEXT);
      EXPECT_EQ(Utf8(heard.value.value_or(L"<none>")), Utf8(text))
          << "0x" << std::hex << heard.valueError;
    }
  }
  EXPECT_EQ(Utf8(Listen(w.txtCopy).value.value_or(L"")), Utf8(L"C:\\Új mappa"));
  WindowDriver::Click(w.btnExit);
  ExpectEndWithoutBox(session.process(), kExitDone);
}

// What a screen reader's hook hears: a change of value of the progress bar, for its client
// object, while the copy runs.
struct ValueChange {
  HWND hwnd;
  LONG object;
  LONG child;
};
std::vector<ValueChange> g_changes;

void CALLBACK OnWinEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD,
                         DWORD) {
  if (event == EVENT_OBJECT_VALUECHANGE) g_changes.push_back({hwnd, object, child});
}

TEST_F(Access, TheProgressBarAnnouncesItsValue) {
  constexpr std::uint64_t kLarge = 400ull << 20;  // still copying while the events come
  MakeLargeFile(L"D:\\DEMO\\BIG.DAT", kLarge);
  WindowSession session(kolvar_, L"D:\\DEMO\\BIG.DAT");
  ASSERT_TRUE(session.Up());
  WindowDriver& w = session.window();
  g_changes.clear();
  HWINEVENTHOOK hook =
      SetWinEventHook(EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr, &OnWinEvent,
                      session.process().processId(), 0, WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);
  WindowDriver::Click(w.btnCopy);
  ASSERT_TRUE(WindowDriver::WaitForVisible(w.btnStop, true, kPatienceMs)) << "no copy running";
  // Out-of-context events come through this thread's message queue.
  const auto fromBar = [&w] {
    int count = 0;
    for (const ValueChange& c : g_changes) count += c.hwnd == w.picBar;
    return count;
  };
  for (DWORD waited = 0; fromBar() < 2 && waited < kPatienceMs; waited += 20) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(20);
  }
  UnhookWinEvent(hook);
  EXPECT_GE(fromBar(), 2) << "value changes heard from the bar";
  for (const ValueChange& c : g_changes) {
    if (c.hwnd != w.picBar) continue;
    EXPECT_EQ(c.object, OBJID_CLIENT);
    EXPECT_EQ(c.child, CHILDID_SELF);
  }
  const Heard bar = Listen(w.picBar);
  EXPECT_NE(bar.value.value_or(L"0%"), L"0%") << "announced, yet the value stayed";
  WindowDriver::Click(w.btnStop);
  Ending end = session.process().WaitForEnd();
  ASSERT_TRUE(end.box) << "the copy ended before Stop";
  session.process().Answer(*end.box, IDOK);
  ExpectEndWithoutBox(session.process(), kExitDone);
}

// During a copy the progress bar's value follows the copy, as a screen reader reads it.
TEST_F(Access, TheProgressBarTellsHowFarTheCopyIs) {
  constexpr std::uint64_t kLarge = 400ull << 20;  // still copying while the value is read
  MakeLargeFile(L"D:\\DEMO\\BIG.DAT", kLarge);
  WindowSession session(kolvar_, L"D:\\DEMO\\BIG.DAT");
  ASSERT_TRUE(session.Up());
  WindowDriver& w = session.window();
  WindowDriver::Click(w.btnCopy);
  ASSERT_TRUE(WindowDriver::WaitForVisible(w.btnStop, true, kPatienceMs)) << "no copy running";
  int percent = 0;
  std::wstring value;
  for (DWORD waited = 0; percent == 0 && waited < kPatienceMs; waited += 20) {
    const Heard heard = Listen(w.picBar);
    EXPECT_EQ(heard.role, ROLE_SYSTEM_PROGRESSBAR);
    value = heard.value.value_or(L"");
    if (value.size() >= 2 && value.back() == L'%') percent = std::stoi(value);
    if (percent == 0) Sleep(20);
  }
  EXPECT_GT(percent, 0) << "the value stayed \"" << Utf8(value) << "\"";
  EXPECT_LE(percent, 100);
  EXPECT_EQ(Utf8(value), std::to_string(percent) + "%");
  WindowDriver::Click(w.btnStop);
  Ending end = session.process().WaitForEnd();
  ASSERT_TRUE(end.box) << "the copy ended before Stop";
  session.process().Answer(*end.box, IDOK);
  ExpectEndWithoutBox(session.process(), kExitDone);
}

}  // namespace
}  // namespace e2e
