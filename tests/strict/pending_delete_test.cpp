// A name whose file is pending deletion: refused to every open and create, still listed.
#include <string>

#include "tests/strict/strict_fixture.h"

namespace strict_test {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

DWORD OpenError(const std::wstring& path, DWORD disposition) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                            disposition, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  CloseHandle(file);
  return 0;
}

// GetFileAttributesExW (ex) or GetFileAttributesW of the name: 0 when it answered.
DWORD LookError(const std::wstring& path, bool ex) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (ex) return ErrorOf(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data));
  return GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES ? GetLastError() : 0;
}

bool Listed(const std::wstring& folder, const std::wstring& name) {
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  bool seen = false;
  if (search == INVALID_HANDLE_VALUE) return false;
  do {
    seen = seen || name == found.cFileName;
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return seen;
}

TEST_F(StrictTest, ANamePendingDeletionIsRefusedAndStillListed) {
  const std::wstring path = folder_ + L"\\KOLVAR.TMP";
  ASSERT_TRUE(MakeFile(path));
  HANDLE marked = CreateFileW(path.c_str(), DELETE | GENERIC_WRITE, kShareAll, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(marked, INVALID_HANDLE_VALUE);
  ASSERT_EQ(MarkForDeletion(marked, true), 0u);
  for (const std::wstring& name : {path, Verbatim(path)}) {
    for (DWORD disposition : {DWORD{OPEN_EXISTING}, DWORD{CREATE_NEW}, DWORD{CREATE_ALWAYS},
                              DWORD{OPEN_ALWAYS}, DWORD{TRUNCATE_EXISTING}}) {
      SCOPED_TRACE("disposition " + std::to_string(disposition));
      EXPECT_EQ(OpenError(name, disposition), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    }
  }
  EXPECT_EQ(ErrorOf(DeleteFileW(path.c_str())), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // A look at its attributes opens it, and is refused too; the folder still lists it.
  for (const std::wstring& name : {path, Verbatim(path)}) {
    EXPECT_EQ(LookError(name, false), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(LookError(name, true), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  }
  EXPECT_TRUE(Listed(folder_, L"KOLVAR.TMP"));
  // The mark lifted, the name opens again; set again and closed, the file goes.
  ASSERT_EQ(MarkForDeletion(marked, false), 0u);
  EXPECT_EQ(OpenError(path, OPEN_EXISTING), 0u);
  EXPECT_EQ(LookError(path, true), 0u);
  ASSERT_EQ(MarkForDeletion(marked, true), 0u);
  CloseHandle(marked);
  EXPECT_FALSE(Exists(path));
  EXPECT_EQ(OpenError(path, CREATE_NEW), 0u);
}

TEST_F(StrictTest, ADeleteOnCloseFileIsPendingOnceItsHandleCloses) {
  const std::wstring path = folder_ + L"\\TEMP.BIN";
  HANDLE first = CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, kShareAll, nullptr, CREATE_NEW,
                             FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  ASSERT_NE(first, INVALID_HANDLE_VALUE);
  HANDLE second =
      CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(second, INVALID_HANDLE_VALUE);
  CloseHandle(first);
  EXPECT_EQ(OpenError(path, CREATE_NEW), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(OpenError(path, OPEN_EXISTING), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(Listed(folder_, L"TEMP.BIN"));
  CloseHandle(second);
  EXPECT_EQ(OpenError(path, CREATE_NEW), 0u) << "gone with its last handle";
}

// DeleteFileW of a file another program holds open (with FILE_SHARE_DELETE) succeeds and
// leaves the file pending deletion until that program closes it.
TEST_F(StrictTest, AFileDeletedWhileHeldIsPendingUntilItCloses) {
  const std::wstring path = folder_ + L"\\HELD.BIN";
  ASSERT_TRUE(MakeFile(path));
  HANDLE held = RealCreateFile(path, GENERIC_READ, kShareAll, OPEN_EXISTING);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(ErrorOf(DeleteFileW(path.c_str())), 0u);
  EXPECT_TRUE(Listed(folder_, L"HELD.BIN"));
  EXPECT_EQ(LookError(path, false), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(OpenError(path, CREATE_NEW), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(OpenError(path, OPEN_EXISTING), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(held);
  EXPECT_FALSE(Exists(path));
  EXPECT_EQ(OpenError(path, CREATE_NEW), 0u) << "gone with its last handle";
}

}  // namespace
}  // namespace strict_test
