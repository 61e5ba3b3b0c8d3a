// Kolvar started from the root of the disc (D:\Kolvar.exe, current directory C:\) on one file,
// with its launcher window found: the common start of the window and action tests.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "tests/e2e/harness/kolvar_process.h"
#include "tests/e2e/harness/test_machine.h"
#include "tests/e2e/harness/win_text.h"
#include "tests/e2e/harness/window_driver.h"

namespace e2e {

inline constexpr wchar_t kLauncherCurrentDir[] = L"C:\\";
inline constexpr DWORD kExitDone = 0;

// A test that starts from a clean machine with Kolvar.exe in the root of the disc.
class FreshDiscTest : public ::testing::Test {
 protected:
  void SetUp() override { FreshDisc(); }
  // Called again by each row of a table.
  void FreshDisc() {
    ResetMachine();
    kolvar_ = PutKolvar(L"D:\\");
  }
  std::wstring kolvar_;
};

class WindowSession {
 public:
  // `argument` is the path of the disc file; the disc and its tables are laid out already.
  WindowSession(const std::wstring& kolvar, const std::wstring& argument)
      : process_(kolvar, L" " + argument, kLauncherCurrentDir) {
    if (process_.started()) window_ = WindowDriver::Find(process_.processId(), kPatienceMs);
  }

  // Empty, with the reason in the message, when the window did not come up.
  ::testing::AssertionResult Up() {
    if (!process_.started()) {
      return ::testing::AssertionFailure() << "CreateProcess failed: " << process_.startError();
    }
    if (window_) return ::testing::AssertionSuccess();
    if (auto box = process_.WaitForMessageBox(0)) {
      return ::testing::AssertionFailure() << "no window but a " << Describe(*box);
    }
    return ::testing::AssertionFailure() << "the launcher window did not come up";
  }

  KolvarProcess& process() { return process_; }
  WindowDriver& window() { return *window_; }

 private:
  KolvarProcess process_;
  std::optional<WindowDriver> window_;
};

// Kolvar ends by itself with this exit code, showing no message box on the way.
inline void ExpectEndWithoutBox(KolvarProcess& process, DWORD exitCode) {
  Ending end = process.WaitForEnd();
  ASSERT_FALSE(end.box) << "unexpected " << Describe(*end.box);
  ASSERT_TRUE(end.exitCode) << "Kolvar did not end";
  EXPECT_EQ(*end.exitCode, exitCode);
}

}  // namespace e2e
