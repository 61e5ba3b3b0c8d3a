// The user's own folder for application data: the one the environment names, read without
// loading the shell, else the shell's known folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/win32/base/text_convert.h"
#include "tests/contract/contract_world.h"

namespace kolvar::contract {
namespace {

std::string ShellsFolder() {
  PWSTR path = nullptr;
  std::wstring folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &path))) folder = path;
  CoTaskMemFree(path);
  return win32::Narrow(folder);
}

// Sets LOCALAPPDATA for the length of a test (unset with nullopt) and puts it back after.
class LocalAppData {
 public:
  LocalAppData() {
    wchar_t value[32768];
    const DWORD n = GetEnvironmentVariableW(L"LOCALAPPDATA", value, 32768);
    if (n > 0 && n < 32768) was_ = std::wstring(value, n);
  }
  ~LocalAppData() { SetEnvironmentVariableW(L"LOCALAPPDATA", was_ ? was_->c_str() : nullptr); }
  void set(const std::optional<std::wstring>& value) {
    SetEnvironmentVariableW(L"LOCALAPPDATA", value ? value->c_str() : nullptr);
  }

 private:
  std::optional<std::wstring> was_;
};

TEST(Win32UserFolder, TheEnvironmentsFullPathElseTheShellsFolder) {
  std::unique_ptr<ContractWorld> world = MakeContractWorld();
  Os& os = world->os();
  LocalAppData environment;
  const std::string shells = ShellsFolder();
  ASSERT_FALSE(shells.empty());

  const std::string own = world->root() + "\\APPDATA";
  world->makeFolder(own);
  environment.set(win32::Widen(own + "\\"));
  EXPECT_EQ(os.localAppDataFolder(), own);

  const std::optional<std::wstring> notFull[] = {std::nullopt, L"", L"AppData\\Local",
                                                 L"\\Users\\T\\AppData\\Local", L"C:AppData"};
  for (const auto& value : notFull) {
    environment.set(value);
    EXPECT_EQ(os.localAppDataFolder(), shells) << (value ? win32::Narrow(*value) : "(unset)");
  }
}

}  // namespace
}  // namespace kolvar::contract
