// Names Windows refuses or changes, and the \\?\ form that takes them literally.
#include <string>

#include "tests/strict/strict_fixture.h"

namespace strict_test {
namespace {

DWORD Create(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  DWORD written = 0;
  WriteFile(file, "x", 1, &written, nullptr);
  CloseHandle(file);
  return 0;
}

// The names in the folder, through the \\?\ form.
std::wstring Listing(const std::wstring& folder) {
  std::wstring out;
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(Verbatim(folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return out;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") out += L"[" + name + L"]";
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return out;
}

TEST_F(StrictTest, TrailingPeriodsAndSpacesAreDroppedFromAPlainName) {
  struct Case {
    const wchar_t* given;
    const wchar_t* made;
  };
  const Case cases[] = {
      {L"GAME.ZIP.", L"[GAME.ZIP]"},
      {L"GAME.ZIP . .", L"[GAME.ZIP]"},
      {L"README  ", L"[README]"},
      {L"SUB.\\A.TXT", L"[SUB]"},  // a folder's one trailing period
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.given, c.given + wcslen(c.given)));
    const std::wstring folder = folder_ + L"\\T";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring given = folder + L"\\" + c.given;
    if (given.find(L"SUB.") != std::wstring::npos) {
      ASSERT_TRUE(CreateDirectoryW((folder + L"\\SUB").c_str(), nullptr));
    }
    EXPECT_EQ(Create(given), 0u);
    EXPECT_EQ(Listing(folder), c.made);
    EXPECT_NE(GetFileAttributesW(given.c_str()), INVALID_FILE_ATTRIBUTES)
        << "found by the same name";
    DeleteFileW(Verbatim(folder + L"\\SUB\\A.TXT").c_str());
    RemoveDirectoryW(Verbatim(folder + L"\\SUB").c_str());
    DeleteFileW(Verbatim(folder + L"\\GAME.ZIP").c_str());
    DeleteFileW(Verbatim(folder + L"\\README").c_str());
    ASSERT_TRUE(RemoveDirectoryW(folder.c_str())) << GetLastError();
  }
}

TEST_F(StrictTest, TheVerbatimFormKeepsANameAsItIs) {
  EXPECT_EQ(Create(Verbatim(folder_ + L"\\GAME.ZIP.")), 0u);
  EXPECT_EQ(Listing(folder_), L"[GAME.ZIP.]");
}

TEST_F(StrictTest, ADeviceNameInAPlainPathIsTheDevice) {
  for (const wchar_t* name :
       {L"NUL", L"nul.txt", L"CON.ZIP", L"AUX", L"COM1", L"LPT9.LOG", L"PRN.x"}) {
    SCOPED_TRACE(std::string(name, name + wcslen(name)));
    const std::wstring path = folder_ + L"\\" + name;
    const std::wstring expected = name;
    // NUL takes anything; the others may not open here, but no file of that name is made.
    if (expected == L"NUL" || expected == L"nul.txt")
      EXPECT_EQ(Create(path), 0u);
    else
      Create(path);
    EXPECT_EQ(Listing(folder_), L"") << "no file made in the folder";
  }
  // The \\?\ form makes a file of that name.
  EXPECT_EQ(Create(Verbatim(folder_ + L"\\NUL.TXT")), 0u);
  EXPECT_EQ(Listing(folder_), L"[NUL.TXT]");
}

TEST_F(StrictTest, CharactersNoNameHoldsAreRefused) {
  const std::wstring bad[] = {L"A<B",
                              L"A>B",
                              L"A\"B",
                              L"A|B",
                              L"A?B",
                              L"A*B",
                              std::wstring(L"A") + wchar_t(1) + L"B",
                              std::wstring(L"A") + wchar_t(31) + L"B"};
  for (const std::wstring& name : bad) {
    SCOPED_TRACE(static_cast<int>(name[1]));
    EXPECT_EQ(Create(folder_ + L"\\" + name), static_cast<DWORD>(ERROR_INVALID_NAME));
    EXPECT_EQ(Create(Verbatim(folder_ + L"\\" + name)), static_cast<DWORD>(ERROR_INVALID_NAME))
        << "the file system refuses them in any form";
    EXPECT_EQ(ErrorOf(CreateDirectoryW((folder_ + L"\\" + name).c_str(), nullptr)),
              static_cast<DWORD>(ERROR_INVALID_NAME));
    EXPECT_EQ(GetFileAttributesW((folder_ + L"\\" + name + L"\\X").c_str()),
              INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
  }
  EXPECT_EQ(Listing(folder_), L"");
  // A search pattern's last component holds its wildcards.
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((folder_ + L"\\*.?").c_str(), &found);
  EXPECT_NE(search == INVALID_HANDLE_VALUE ? GetLastError() : 0u,
            static_cast<DWORD>(ERROR_INVALID_NAME));
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
  EXPECT_EQ(FindFirstFileW((folder_ + L"\\A|B\\*").c_str(), &found), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
}

}  // namespace
}  // namespace strict_test
