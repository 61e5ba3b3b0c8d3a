// What tests/e2e/watchdog_check.sh runs to see the watchdog at work: a test that never ends,
// with a launcher window up. The script judges what the watchdog then says and leaves; gtest
// leaves DISABLED_ tests out of every other run.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "tests/e2e/harness/kolvar_process.h"
#include "tests/e2e/harness/test_machine.h"
#include "tests/e2e/harness/window_session.h"

namespace e2e {
namespace {

TEST(Watchdog, DISABLED_HangsWithAWindowUp) {
  ResetMachine();
  const std::wstring kolvar = PutKolvar(L"D:\\");
  LayOutArchive("{CT}");
  WindowSession session(kolvar, L"D:\\DEMO\\GAME.ZIP");
  ASSERT_TRUE(session.Up());
  UniqueHandle never(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  WaitForSingleObject(never.get(), INFINITE);
}

}  // namespace
}  // namespace e2e
