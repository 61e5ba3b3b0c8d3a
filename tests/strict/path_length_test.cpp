// Path length: each call just under its limit, at it, in the \\?\ form at it, and at it with the
// long-path setting on.
#include <functional>
#include <string>
#include <vector>

#include "tests/strict/strict_fixture.h"

namespace strict_test {
namespace {

struct Call {
  const char* name;
  std::size_t limit;  // the first length refused
  DWORD error;        // the answer there
  bool lifted;        // by the long-path setting
  const wchar_t* tail;
  // Lays out what the call needs at the path (through \\?\) and makes the call with the path as
  // given; the call's error, 0 on success.
  std::function<DWORD(const std::wstring& folder, const std::wstring& path)> run;
};

std::wstring SystemProgram(const wchar_t* name) {
  wchar_t system[MAX_PATH];
  const UINT length = GetSystemDirectoryW(system, MAX_PATH);
  return std::wstring(system, length) + L"\\" + name;
}

bool MakeFolder(const std::wstring& path) {
  return CreateDirectoryW(Verbatim(path).c_str(), nullptr);
}

bool WriteFileAt(const std::wstring& path) {
  HANDLE file = CreateFileW(Verbatim(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

DWORD Opened(HANDLE file) {
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  CloseHandle(file);
  return 0;
}

DWORD Searched(HANDLE search) {
  if (search == INVALID_HANDLE_VALUE) return GetLastError();
  FindClose(search);
  return 0;
}

DWORD Started(BOOL done, const PROCESS_INFORMATION& info) {
  if (!done) return GetLastError();
  WaitForSingleObject(info.hProcess, 20000);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return 0;
}

DWORD Start(const wchar_t* program, std::wstring line, const wchar_t* here) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  const BOOL done = CreateProcessW(program, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                                   nullptr, here, &startup, &info);
  return Started(done, info);
}

const std::vector<Call>& Calls() {
  static const std::vector<Call> calls = {
      {"CreateFileW, an existing file", MAX_PATH, ERROR_PATH_NOT_FOUND, true, L"",
       [](const std::wstring&, const std::wstring& path) {
         WriteFileAt(path);
         return Opened(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, 0, nullptr));
       }},
      {"CreateFileW, CREATE_NEW", MAX_PATH, ERROR_PATH_NOT_FOUND, true, L"",
       [](const std::wstring&, const std::wstring& path) {
         return Opened(
             CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
       }},
      {"GetFileAttributesW", MAX_PATH, ERROR_PATH_NOT_FOUND, true, L"",
       [](const std::wstring&, const std::wstring& path) {
         WriteFileAt(path);
         return GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES ? GetLastError() : 0;
       }},
      {"GetFileAttributesExW", MAX_PATH, ERROR_PATH_NOT_FOUND, true, L"",
       [](const std::wstring&, const std::wstring& path) {
         WriteFileAt(path);
         WIN32_FILE_ATTRIBUTE_DATA data{};
         return ErrorOf(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data));
       }},
      {"SetFileAttributesW", MAX_PATH, ERROR_PATH_NOT_FOUND, true, L"",
       [](const std::wstring&, const std::wstring& path) {
         WriteFileAt(path);
         return ErrorOf(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL));
       }},
      {"FindFirstFileW", MAX_PATH, ERROR_PATH_NOT_FOUND, true, L"",
       [](const std::wstring&, const std::wstring& path) {
         WriteFileAt(path);
         WIN32_FIND_DATAW found{};
         return Searched(FindFirstFileW(path.c_str(), &found));
       }},
      {"FindFirstFileExW", MAX_PATH, ERROR_PATH_NOT_FOUND, true, L"",
       [](const std::wstring&, const std::wstring& path) {
         WriteFileAt(path);
         WIN32_FIND_DATAW found{};
         return Searched(FindFirstFileExW(path.c_str(), FindExInfoBasic, &found,
                                          FindExSearchNameMatch, nullptr, 0));
       }},
      {"DeleteFileW", MAX_PATH, ERROR_PATH_NOT_FOUND, true, L"",
       [](const std::wstring&, const std::wstring& path) {
         WriteFileAt(path);
         return ErrorOf(DeleteFileW(path.c_str()));
       }},
      {"MoveFileExW, the file moved", MAX_PATH, ERROR_PATH_NOT_FOUND, true, L"",
       [](const std::wstring& folder, const std::wstring& path) {
         WriteFileAt(path);
         DeleteFileW(Verbatim(folder + L"\\moved").c_str());
         return ErrorOf(MoveFileExW(path.c_str(), (folder + L"\\moved").c_str(), 0));
       }},
      {"MoveFileExW, the new name", MAX_PATH, ERROR_PATH_NOT_FOUND, true, L"",
       [](const std::wstring& folder, const std::wstring& path) {
         WriteFileAt(folder + L"\\source");
         return ErrorOf(
             MoveFileExW((folder + L"\\source").c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING));
       }},
      {"SetFileInformationByHandle, FILE_RENAME_INFO's name", MAX_PATH, ERROR_PATH_NOT_FOUND, true,
       L"",
       [](const std::wstring& folder, const std::wstring& path) {
         WriteFileAt(folder + L"\\source");
         HANDLE file = CreateFileW(Verbatim(folder + L"\\source").c_str(), DELETE, 0, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
         if (file == INVALID_HANDLE_VALUE) return GetLastError();
         std::vector<std::uintptr_t> buffer(
             (sizeof(FILE_RENAME_INFO) + path.size() * 2) / sizeof(std::uintptr_t) + 1);
         auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
         info->ReplaceIfExists = TRUE;
         info->FileNameLength = static_cast<DWORD>(path.size() * 2);
         std::copy(path.begin(), path.end(), info->FileName);
         info->FileName[path.size()] = L'\0';
         const DWORD error = ErrorOf(SetFileInformationByHandle(
             file, FileRenameInfo, info,
             static_cast<DWORD>(buffer.size() * sizeof(std::uintptr_t))));
         CloseHandle(file);
         return error;
       }},
      {"CreateDirectoryW", MAX_PATH - 12, ERROR_FILENAME_EXCED_RANGE, true, L"",
       [](const std::wstring&, const std::wstring& path) {
         return ErrorOf(CreateDirectoryW(path.c_str(), nullptr));
       }},
      {"RemoveDirectoryW", MAX_PATH, ERROR_PATH_NOT_FOUND, true, L"",
       [](const std::wstring&, const std::wstring& path) {
         MakeFolder(path);
         return ErrorOf(RemoveDirectoryW(path.c_str()));
       }},
      // The trailing backslash the system adds counts: MAX_PATH - 2 characters without it.
      {"SetCurrentDirectoryW", MAX_PATH - 1, ERROR_FILENAME_EXCED_RANGE, false, L"",
       [](const std::wstring& folder, const std::wstring& path) {
         MakeFolder(path);
         const DWORD error = ErrorOf(SetCurrentDirectoryW(path.c_str()));
         SetCurrentDirectoryW(folder.c_str());
         return error;
       }},
      {"CreateProcessW, the current directory", MAX_PATH - 1, ERROR_DIRECTORY, false, L"",
       [](const std::wstring&, const std::wstring& path) {
         MakeFolder(path);
         const std::wstring cmd = SystemProgram(L"cmd.exe");
         return Start(cmd.c_str(), L"cmd /c exit 0", path.c_str());
       }},
      {"CreateProcessW, the program in the command line", MAX_PATH, ERROR_PATH_NOT_FOUND, false,
       L".exe",
       [](const std::wstring& folder, const std::wstring& path) {
         CopyFileW(Verbatim(SystemProgram(L"cmd.exe")).c_str(), Verbatim(path).c_str(), FALSE);
         return Start(nullptr, L"\"" + path + L"\" /c exit 0", folder.c_str());
       }},
  };
  return calls;
}

// Runs the call at a path of that length, after clearing what an earlier run left there.
DWORD RunAt(const Call& call, const std::wstring& folder, const std::wstring& path) {
  Clear(path);
  return call.run(folder, path);
}

TEST_F(StrictTest, EachPathCallRefusesAPlainPathAtItsLimit) {
  for (const Call& call : Calls()) {
    SCOPED_TRACE(call.name);
    SetLongPaths(false);
    EXPECT_EQ(RunAt(call, folder_, PathOfLength(call.limit - 1, call.tail)), 0u) << "just under";
    const std::wstring at = PathOfLength(call.limit, call.tail);
    EXPECT_EQ(RunAt(call, folder_, at), call.error) << "at the limit";
    EXPECT_EQ(RunAt(call, folder_, PathOfLength(call.limit + 300, call.tail)), call.error)
        << "far past the limit";
    SetLongPaths(true);
    EXPECT_EQ(RunAt(call, folder_, at), call.lifted ? 0u : call.error) << "with the setting on";
  }
}

TEST_F(StrictTest, TheVerbatimFormPassesTheFileCallsThrough) {
  for (const Call& call : Calls()) {
    if (!call.lifted) continue;  // a current directory or a program is limited in any form
    SCOPED_TRACE(call.name);
    EXPECT_EQ(RunAt(call, folder_, Verbatim(PathOfLength(call.limit, call.tail))), 0u);
    EXPECT_EQ(RunAt(call, folder_, Verbatim(PathOfLength(1000, call.tail))), 0u);
  }
}

// A relative path counts as the full path it makes.
TEST_F(StrictTest, ARelativePathCountsWithTheCurrentDirectory) {
  ASSERT_TRUE(SetCurrentDirectoryW(folder_.c_str()));
  const std::wstring full = PathOfLength(MAX_PATH);
  ASSERT_TRUE(MakeFile(full));
  const std::wstring relative = full.substr(folder_.size() + 1);
  EXPECT_EQ(GetFileAttributesW(relative.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  SetCurrentDirectoryW(L"C:\\");
}

// GetFullPathNameW touches no file: it lengthens any path, as callers rely on before adding
// "\\?\".
TEST_F(StrictTest, GetFullPathNameIsNotLimited) {
  const std::wstring path = PathOfLength(1000);
  wchar_t full[1100];
  EXPECT_EQ(GetFullPathNameW(path.c_str(), 1100, full, nullptr), 1000u);
}

}  // namespace
}  // namespace strict_test
