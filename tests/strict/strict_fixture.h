// What the layer's own tests stand on: a fresh folder under the temporary folder, files of an
// exact path length made through the \\?\ form (which the layer passes through), and the real
// kernel32 calls, for a handle the layer does not see (as another program's would be).
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace strict_test {

// The call's error: 0 when it succeeded, else GetLastError().
inline DWORD ErrorOf(BOOL done) {
  return done ? 0 : GetLastError();
}

// kernel32's own CreateFileW, which the layer does not stand in front of.
HANDLE RealCreateFile(const std::wstring& path, DWORD access, DWORD share, DWORD disposition,
                      DWORD flags = FILE_ATTRIBUTE_NORMAL);

// The long-path setting as the layer takes it, for the rest of the test.
void SetLongPaths(bool on);

std::wstring Verbatim(const std::wstring& path);  // "\\?\" + path, unless it has it
// The file of that name in this test program's own folder (the layer and its helpers).
std::wstring Beside(const wchar_t* name);
// Removes the file or empty folder at the path, if any.
void Clear(const std::wstring& path);

// Renames the open file through FILE_RENAME_INFO (FileRenameInfoEx when ex, where flags are
// its Flags; else flags 1 is ReplaceIfExists); the call's error.
DWORD RenameThrough(HANDLE file, const std::wstring& to, DWORD flags, bool ex = false);
// Sets or lifts the file's deletion mark (FileDispositionInfo); the call's error.
DWORD MarkForDeletion(HANDLE file, bool on);

class StrictTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A path of exactly `length` characters in the test's folder (a name padded with 'N').
  std::wstring PathOfLength(std::size_t length, const wchar_t* tail = L"") const;
  // Makes a file (through \\?\) holding the text; true on success.
  static bool MakeFile(const std::wstring& path, const char* text = "x");
  static bool Exists(const std::wstring& path);  // through \\?\, whatever the name

  std::wstring folder_;  // plain, full, no trailing backslash
};

}  // namespace strict_test
