// What another program under the layer holds is seen here: its file pending deletion (another
// launcher's marked temporary file) and its open file in a folder.
#include <string>

#include "tests/strict/start/strict_start.h"
#include "tests/strict/strict_fixture.h"

namespace strict_test {
namespace {

// strict_holder.exe, started under the layer, holding the path; ended when this goes.
class Holder {
 public:
  Holder(const wchar_t* mode, const std::wstring& path) {
    SetEnvironmentVariableW(L"KOLVAR_STRICT_LAYER", Beside(L"kolvar_strict.dll").c_str());
    std::wstring line = L"strict_holder.exe " + std::wstring(mode) + L" \"" + path + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    std::wstring why;
    // Suspended until its event is made: the holder names the event by its own process number.
    started_ = strict::StartUnderLayer(Beside(L"strict_holder.exe").c_str(), line.data(), FALSE,
                                       CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr, nullptr,
                                       &startup, &info_, &why);
    SetEnvironmentVariableW(L"KOLVAR_STRICT_LAYER", nullptr);
    if (!started_) return;
    const std::wstring name = L"Local\\KolvarStrictHolder." + std::to_wstring(info_.dwProcessId);
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, name.c_str());
    ResumeThread(info_.hThread);
    HANDLE waits[] = {ready, info_.hProcess};
    ready_ = WaitForMultipleObjects(2, waits, FALSE, 20000) == WAIT_OBJECT_0;
    CloseHandle(ready);
  }
  ~Holder() {
    if (!started_) return;
    TerminateProcess(info_.hProcess, 0);
    WaitForSingleObject(info_.hProcess, 20000);
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
  }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;
  bool holding() const { return ready_; }

 private:
  PROCESS_INFORMATION info_{};
  bool started_ = false;
  bool ready_ = false;
};

DWORD CreateNew(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                            CREATE_NEW, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  CloseHandle(file);
  return 0;
}

TEST_F(StrictTest, AnotherProgramsFilePendingDeletionIsRefusedHere) {
  const std::wstring path = folder_ + L"\\KOLVAR.TMP";
  ASSERT_TRUE(MakeFile(path));
  {
    Holder other(L"mark", path);
    ASSERT_TRUE(other.holding());
    EXPECT_EQ(CreateNew(path), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(CreateNew(Verbatim(path)), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(path.c_str(), &found);
    EXPECT_NE(search, INVALID_HANDLE_VALUE) << "still listed";
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
  }
  EXPECT_FALSE(Exists(path)) << "gone with the other program";
  EXPECT_EQ(CreateNew(path), 0u);
}

TEST_F(StrictTest, AFolderHoldingAnotherProgramsOpenFileIsNotMoved) {
  const std::wstring folder = folder_ + L"\\GAMES";
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  ASSERT_TRUE(MakeFile(folder + L"\\A.ZIP"));
  {
    Holder other(L"open", folder + L"\\A.ZIP");
    ASSERT_TRUE(other.holding());
    EXPECT_EQ(ErrorOf(MoveFileExW(folder.c_str(), (folder_ + L"\\MOVED").c_str(), 0)),
              static_cast<DWORD>(ERROR_ACCESS_DENIED));
  }
  EXPECT_EQ(ErrorOf(MoveFileExW(folder.c_str(), (folder_ + L"\\MOVED").c_str(), 0)), 0u);
}

}  // namespace
}  // namespace strict_test
