// Read-only files and the files of running programs: not written, replaced or deleted.
#include <string>

#include "tests/strict/strict_fixture.h"

namespace strict_test {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

void MakeFileIn(const std::wstring& path) {
  HANDLE file =
      CreateFileW(Verbatim(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

DWORD OpenForWriting(const std::wstring& path, DWORD disposition) {
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, disposition, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  CloseHandle(file);
  return 0;
}

DWORD RenameOnto(const std::wstring& source, const std::wstring& target) {
  HANDLE file = CreateFileW(source.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  const DWORD error = RenameThrough(file, target, 1);
  CloseHandle(file);
  return error;
}

DWORD MarkToDelete(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  const DWORD error = MarkForDeletion(file, true);
  if (error == 0) MarkForDeletion(file, false);
  CloseHandle(file);
  return error;
}

// Each change to the file, by each call, with the answer Windows gives.
struct Change {
  const char* name;
  DWORD (*run)(const std::wstring& folder, const std::wstring& file);
};

const Change kChanges[] = {
    {"CreateFileW GENERIC_WRITE",
     [](const std::wstring&, const std::wstring& f) { return OpenForWriting(f, OPEN_EXISTING); }},
    {"CreateFileW CREATE_ALWAYS",
     [](const std::wstring&, const std::wstring& f) { return OpenForWriting(f, CREATE_ALWAYS); }},
    {"DeleteFileW",
     [](const std::wstring&, const std::wstring& f) { return ErrorOf(DeleteFileW(f.c_str())); }},
    {"FileDispositionInfo",
     [](const std::wstring&, const std::wstring& f) { return MarkToDelete(f); }},
    {"MoveFileExW onto it",
     [](const std::wstring& folder, const std::wstring& f) {
       MakeFileIn(folder + L"\\NEW.TMP");
       return ErrorOf(
           MoveFileExW((folder + L"\\NEW.TMP").c_str(), f.c_str(), MOVEFILE_REPLACE_EXISTING));
     }},
    {"FileRenameInfo onto it",
     [](const std::wstring& folder, const std::wstring& f) {
       MakeFileIn(folder + L"\\NEW.TMP");
       return RenameOnto(folder + L"\\NEW.TMP", f);
     }},
};

TEST_F(StrictTest, AReadOnlyFileIsNotWrittenReplacedOrDeleted) {
  const std::wstring path = folder_ + L"\\README.TXT";
  for (const Change& change : kChanges) {
    for (bool verbatim : {false, true}) {
      SCOPED_TRACE(std::string(change.name) + (verbatim ? ", \\\\?\\ form" : ""));
      ASSERT_TRUE(MakeFile(path, "kept"));
      ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
      EXPECT_EQ(change.run(folder_, verbatim ? Verbatim(path) : path),
                static_cast<DWORD>(ERROR_ACCESS_DENIED));
      EXPECT_TRUE(Exists(path));
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      // Without the attribute, the same change goes through.
      EXPECT_EQ(change.run(folder_, path), 0u);
      DeleteFileW(Verbatim(path).c_str());
      DeleteFileW(Verbatim(folder_ + L"\\NEW.TMP").c_str());
    }
  }
}

TEST_F(StrictTest, ARunningProgramsFileIsNotWrittenReplacedOrDeleted) {
  wchar_t system[MAX_PATH];
  const UINT length = GetSystemDirectoryW(system, MAX_PATH);
  const std::wstring program = folder_ + L"\\RUNNING.EXE";
  for (const Change& change : kChanges) {
    SCOPED_TRACE(change.name);
    ASSERT_TRUE(
        CopyFileW((std::wstring(system, length) + L"\\cmd.exe").c_str(), program.c_str(), FALSE));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    std::wstring line = L"RUNNING.EXE /c exit 0";
    // Suspended, it runs as long as the test needs it to.
    ASSERT_TRUE(CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE,
                               CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr, folder_.c_str(),
                               &startup, &info));
    const DWORD expected = std::string(change.name).rfind("CreateFileW", 0) == 0
                               ? ERROR_SHARING_VIOLATION
                               : ERROR_ACCESS_DENIED;
    EXPECT_EQ(change.run(folder_, program), expected);
    EXPECT_TRUE(Exists(program));
    TerminateProcess(info.hProcess, 0);
    WaitForSingleObject(info.hProcess, 20000);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    EXPECT_EQ(change.run(folder_, program), 0u) << "once the program has ended";
    DeleteFileW(Verbatim(program).c_str());
    DeleteFileW(Verbatim(folder_ + L"\\NEW.TMP").c_str());
  }
}

// (Opened without truncating: a layer that let it through changes nothing.)
TEST_F(StrictTest, ThisProgramsOwnFileIsNotWritten) {
  wchar_t self[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
  ASSERT_GT(length, 0u);
  EXPECT_EQ(OpenForWriting(std::wstring(self, length), OPEN_EXISTING),
            static_cast<DWORD>(ERROR_SHARING_VIOLATION));
}

}  // namespace
}  // namespace strict_test
