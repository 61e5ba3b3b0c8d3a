// Renaming over a file that a handle holds open, and moving a folder that holds an open file.
#include <string>

#include "tests/strict/strict_fixture.h"

namespace strict_test {
namespace {

enum class Holder { Nobody, ThisProgram, AnotherProgram };
// (FileRenameInfoEx with POSIX semantics, which replaces a file held open, is not tried:
// Wine 8 does not know the class.)
enum class How { MoveFileEx, RenameInfo };

struct Case {
  Holder holder;
  How how;
  bool verbatim;  // the names in the \\?\ form
  DWORD expected;
};

std::string Describe(const Case& c) {
  const char* holders[] = {"nobody", "this program", "a handle the layer did not see"};
  const char* hows[] = {"MoveFileExW", "FileRenameInfo"};
  return std::string(hows[static_cast<int>(c.how)]) + " over a file held by " +
         holders[static_cast<int>(c.holder)] + (c.verbatim ? ", \\\\?\\ names" : "");
}

TEST_F(StrictTest, AFileHeldOpenIsNotReplaced) {
  const Case cases[] = {
      {Holder::Nobody, How::MoveFileEx, false, 0},
      {Holder::Nobody, How::RenameInfo, false, 0},
      {Holder::ThisProgram, How::MoveFileEx, false, ERROR_ACCESS_DENIED},
      {Holder::ThisProgram, How::RenameInfo, false, ERROR_ACCESS_DENIED},
      {Holder::ThisProgram, How::RenameInfo, true, ERROR_ACCESS_DENIED},
      {Holder::AnotherProgram, How::MoveFileEx, false, ERROR_ACCESS_DENIED},
      {Holder::AnotherProgram, How::RenameInfo, true, ERROR_ACCESS_DENIED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Describe(c));
    const std::wstring source = folder_ + L"\\NEW.TMP";
    const std::wstring target = folder_ + L"\\GAME.ZIP";
    ASSERT_TRUE(MakeFile(source, "new"));
    ASSERT_TRUE(MakeFile(target, "old"));
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE held = INVALID_HANDLE_VALUE;
    if (c.holder == Holder::ThisProgram) {
      held = CreateFileW(target.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
    } else if (c.holder == Holder::AnotherProgram) {
      held = RealCreateFile(target, GENERIC_READ, share, OPEN_EXISTING);
    }
    const std::wstring from = c.verbatim ? Verbatim(source) : source;
    const std::wstring to = c.verbatim ? Verbatim(target) : target;
    DWORD error = 0;
    if (c.how == How::MoveFileEx) {
      error = ErrorOf(MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING));
    } else {
      HANDLE file = CreateFileW(from.c_str(), DELETE, share, nullptr, OPEN_EXISTING, 0, nullptr);
      ASSERT_NE(file, INVALID_HANDLE_VALUE);
      error = RenameThrough(file, to, 1);
      CloseHandle(file);
    }
    EXPECT_EQ(error, c.expected);
    EXPECT_EQ(Exists(source), c.expected != 0) << "the new file stays where it was when refused";
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    DeleteFileW(Verbatim(source).c_str());
    DeleteFileW(Verbatim(target).c_str());
  }
}

TEST_F(StrictTest, AFolderHoldingAnOpenFileIsNotMoved) {
  const std::wstring folder = folder_ + L"\\GAMES";
  const std::wstring moved = folder_ + L"\\MOVED";
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW((folder + L"\\SUB").c_str(), nullptr));
  ASSERT_TRUE(MakeFile(folder + L"\\SUB\\A.ZIP"));
  HANDLE open =
      CreateFileW((folder + L"\\SUB\\A.ZIP").c_str(), GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(open, INVALID_HANDLE_VALUE);
  EXPECT_EQ(ErrorOf(MoveFileExW(folder.c_str(), moved.c_str(), 0)),
            static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(ErrorOf(MoveFileExW(Verbatim(folder).c_str(), Verbatim(moved).c_str(), 0)),
            static_cast<DWORD>(ERROR_ACCESS_DENIED));
  HANDLE handle =
      CreateFileW(folder.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  EXPECT_EQ(RenameThrough(handle, moved, 0), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(handle);
  EXPECT_TRUE(Exists(folder + L"\\SUB\\A.ZIP"));
  CloseHandle(open);
  EXPECT_EQ(ErrorOf(MoveFileExW(folder.c_str(), moved.c_str(), 0)), 0u)
      << "once the file is closed";
}

TEST_F(StrictTest, TheCurrentDirectoryIsNotRemovedOrMoved) {
  const std::wstring folder = folder_ + L"\\HERE";
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  ASSERT_TRUE(SetCurrentDirectoryW(folder.c_str()));
  EXPECT_EQ(ErrorOf(RemoveDirectoryW(folder.c_str())), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(ErrorOf(MoveFileExW(folder.c_str(), (folder_ + L"\\THERE").c_str(), 0)),
            static_cast<DWORD>(ERROR_ACCESS_DENIED));
  ASSERT_TRUE(SetCurrentDirectoryW(folder_.c_str()));
  EXPECT_EQ(ErrorOf(RemoveDirectoryW(folder.c_str())), 0u);
}

}  // namespace
}  // namespace strict_test
