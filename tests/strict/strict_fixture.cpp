#include "tests/strict/strict_fixture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace strict_test {

namespace {

using CreateFileCall = HANDLE(WINAPI*)(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD,
                                       HANDLE);

void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(Verbatim(folder + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = Verbatim(folder + L"\\" + name);
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(folder + L"\\" + name);
      } else {
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(Verbatim(folder).c_str());
}

}  // namespace

HANDLE RealCreateFile(const std::wstring& path, DWORD access, DWORD share, DWORD disposition,
                      DWORD flags) {
  static const auto real = reinterpret_cast<CreateFileCall>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CreateFileW")));
  return real(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
}

void SetLongPaths(bool on) {
  using Set = void (*)(int);
  static const auto set = reinterpret_cast<Set>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kolvar_strict.dll"), "KolvarStrictSetLongPaths")));
  ASSERT_NE(set, nullptr) << "the strict layer is not loaded";
  set(on ? 1 : 0);
}

std::wstring Beside(const wchar_t* name) {
  std::wstring path(32768, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return path.substr(0, path.find_last_of(L"\\/") + 1) + name;
}

std::wstring Verbatim(const std::wstring& path) {
  return path.rfind(L"\\\\?\\", 0) == 0 ? path : L"\\\\?\\" + path;
}

void Clear(const std::wstring& path) {
  SetFileAttributesW(Verbatim(path).c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(Verbatim(path).c_str());
  RemoveDirectoryW(Verbatim(path).c_str());
}

DWORD RenameThrough(HANDLE file, const std::wstring& to, DWORD flags, bool ex) {
  std::vector<std::uintptr_t> buffer(
      (sizeof(FILE_RENAME_INFO) + to.size() * 2) / sizeof(std::uintptr_t) + 1);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->Flags = flags;
  info->FileNameLength = static_cast<DWORD>(to.size() * 2);
  std::copy(to.begin(), to.end(), info->FileName);
  info->FileName[to.size()] = L'\0';
  // FileRenameInfoEx, not in every MinGW's headers.
  const auto kind = ex ? static_cast<FILE_INFO_BY_HANDLE_CLASS>(22) : FileRenameInfo;
  return ErrorOf(SetFileInformationByHandle(
      file, kind, info, static_cast<DWORD>(buffer.size() * sizeof(std::uintptr_t))));
}

DWORD MarkForDeletion(HANDLE file, bool on) {
  FILE_DISPOSITION_INFO mark{};
  mark.DeleteFile = on ? TRUE : FALSE;
  return ErrorOf(SetFileInformationByHandle(file, FileDispositionInfo, &mark, sizeof mark));
}

void StrictTest::SetUp() {
  SetLongPaths(false);
  wchar_t temp[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  ASSERT_GT(length, 0u);
  static int counter = 0;
  folder_ = std::wstring(temp, length) + L"kstrict-" + std::to_wstring(GetCurrentProcessId()) +
            L"-" + std::to_wstring(++counter);
  RemoveTree(folder_);  // left by an earlier run of the same process number
  ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr)) << GetLastError();
}

void StrictTest::TearDown() {
  SetLongPaths(false);
  SetCurrentDirectoryW(L"C:\\");
  RemoveTree(folder_);
}

std::wstring StrictTest::PathOfLength(std::size_t length, const wchar_t* tail) const {
  const std::wstring end(tail);
  const std::size_t fixed = folder_.size() + 1 + end.size();
  EXPECT_GT(length, fixed + 1);
  std::wstring path = folder_ + L"\\";
  // Names of at most 200 characters, so any length fits the file system's 255.
  std::size_t left = length - fixed;
  while (left > 200) {
    path += std::wstring(199, L'D');
    CreateDirectoryW(Verbatim(path).c_str(), nullptr);
    path += L"\\";
    left -= 200;
  }
  path += std::wstring(left, L'N') + end;
  EXPECT_EQ(path.size(), length);
  return path;
}

bool StrictTest::MakeFile(const std::wstring& path, const char* text) {
  HANDLE file = CreateFileW(Verbatim(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL done = WriteFile(file, text, static_cast<DWORD>(strlen(text)), &written, nullptr);
  CloseHandle(file);
  return done != FALSE;
}

bool StrictTest::Exists(const std::wstring& path) {
  return GetFileAttributesW(Verbatim(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace strict_test
