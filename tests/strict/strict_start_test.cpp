// The start the tests use: with the layer, or not at all.
#include <string>

#include "tests/strict/start/strict_start.h"
#include "tests/strict/strict_fixture.h"

namespace strict_test {
namespace {

struct Started {
  bool ok = false;
  DWORD exitCode = 0;
  std::wstring why;
};

Started StartCmd(const wchar_t* layer) {
  if (layer != nullptr)
    SetEnvironmentVariableW(L"KOLVAR_STRICT_LAYER", layer);
  else
    SetEnvironmentVariableW(L"KOLVAR_STRICT_LAYER", nullptr);
  wchar_t system[MAX_PATH];
  const std::wstring cmd =
      std::wstring(system, GetSystemDirectoryW(system, MAX_PATH)) + L"\\cmd.exe";
  std::wstring line = L"cmd.exe /c exit 3";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  Started out;
  out.ok = strict::StartUnderLayer(cmd.c_str(), line.data(), FALSE, CREATE_NO_WINDOW, nullptr,
                                   nullptr, &startup, &info, &out.why);
  if (out.ok) {
    WaitForSingleObject(info.hProcess, 20000);
    GetExitCodeProcess(info.hProcess, &out.exitCode);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
  }
  SetEnvironmentVariableW(L"KOLVAR_STRICT_LAYER", nullptr);
  return out;
}

TEST_F(StrictTest, AProgramStartsWithTheLayerOrNotAtAll) {
  const Started with = StartCmd(Beside(L"kolvar_strict.dll").c_str());
  EXPECT_TRUE(with.ok) << std::string(with.why.begin(), with.why.end());
  EXPECT_EQ(with.exitCode, 3u);
  const std::wstring notALayer = folder_ + L"\\fake.dll";
  ASSERT_TRUE(MakeFile(notALayer, "not a DLL"));
  for (const wchar_t* layer :
       {static_cast<const wchar_t*>(nullptr), notALayer.c_str(), L"C:\\none\\x.dll"}) {
    const Started without = StartCmd(layer);
    EXPECT_FALSE(without.ok);
    EXPECT_FALSE(without.why.empty());
  }
}

}  // namespace
}  // namespace strict_test
