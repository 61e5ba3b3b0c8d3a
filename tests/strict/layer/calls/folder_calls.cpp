// Folders, the current directory and moves by name.
#include <string>

#include "tests/strict/layer/calls/calls.h"
#include "tests/strict/layer/paths.h"
#include "tests/strict/layer/report.h"
#include "tests/strict/layer/rules/names.h"
#include "tests/strict/layer/rules/open_files.h"
#include "tests/strict/layer/rules/path_length.h"
#include "tests/strict/layer/rules/pending_delete.h"
#include "tests/strict/layer/rules/refused_changes.h"

namespace strict {

namespace {

DWORD PathError(const wchar_t* call, const wchar_t* path, PathUse use) {
  if (const DWORD error = NameError(path, NameUse::Path)) return Note(call, error, L"name", path);
  if (const DWORD error = PathLengthError(path, use))
    return Note(call, error, L"path length", path);
  return 0;
}

bool IsCurrentDirectoryOrAbove(const std::wstring& key) {
  wchar_t here[MAX_PATH * 4];
  const DWORD length = GetCurrentDirectoryW(MAX_PATH * 4, here);
  if (length == 0 || length >= MAX_PATH * 4) return false;
  for (const std::wstring& folder : KeyAndFolders(KeyOf(here))) {
    if (folder == key) return true;
  }
  return false;
}

}  // namespace

BOOL WINAPI StrictCreateDirectoryW(LPCWSTR name, LPSECURITY_ATTRIBUTES sa) {
  if (const DWORD error = PathError(L"CreateDirectoryW", name, PathUse::NewFolder)) {
    return Fail(error, FALSE);
  }
  const std::wstring path = NameAsWindowsTakesIt(name);
  if (const DWORD error = PendingDeleteError(KeyOf(path.c_str()))) {
    return Fail(Note(L"CreateDirectoryW", error, L"pending deletion", path), FALSE);
  }
  return CreateDirectoryW(path.c_str(), sa);
}

BOOL WINAPI StrictRemoveDirectoryW(LPCWSTR name) {
  if (const DWORD error = PathError(L"RemoveDirectoryW", name, PathUse::File)) {
    return Fail(error, FALSE);
  }
  const std::wstring path = NameAsWindowsTakesIt(name);
  const std::wstring key = KeyOf(path.c_str());
  if (const DWORD error = PendingDeleteError(key)) {
    return Fail(Note(L"RemoveDirectoryW", error, L"pending deletion", path), FALSE);
  }
  // A folder holding an open file is not empty: the system's own answer says so. The current
  // directory is locked even when empty.
  if (IsCurrentDirectoryOrAbove(key)) {
    return Fail(Note(L"RemoveDirectoryW", ERROR_SHARING_VIOLATION, L"folder in use", path), FALSE);
  }
  return RemoveDirectoryW(path.c_str());
}

BOOL WINAPI StrictSetCurrentDirectoryW(LPCWSTR name) {
  if (const DWORD error = PathError(L"SetCurrentDirectoryW", name, PathUse::CurrentDirectory)) {
    return Fail(error, FALSE);
  }
  return SetCurrentDirectoryW(NameAsWindowsTakesIt(name).c_str());
}

BOOL WINAPI StrictMoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags) {
  if (const DWORD error = PathError(L"MoveFileExW", from, PathUse::File)) return Fail(error, FALSE);
  if (to == nullptr) return MoveFileExW(from, to, flags);  // a deletion at the next start
  if (const DWORD error = PathError(L"MoveFileExW", to, PathUse::File)) return Fail(error, FALSE);
  const std::wstring source = NameAsWindowsTakesIt(from);
  const std::wstring target = NameAsWindowsTakesIt(to);
  const std::wstring sourceKey = KeyOf(source.c_str());
  const std::wstring targetKey = KeyOf(target.c_str());
  for (const std::wstring* key : {&sourceKey, &targetKey}) {
    if (const DWORD error = PendingDeleteError(*key)) {
      return Fail(Note(L"MoveFileExW", error, L"pending deletion", *key), FALSE);
    }
  }
  if (const DWORD error = FolderInUseError(sourceKey)) {
    return Fail(Note(L"MoveFileExW", error, L"folder in use", source), FALSE);
  }
  if ((flags & MOVEFILE_REPLACE_EXISTING) && targetKey != sourceKey) {
    if (const DWORD error = RefusedChangeError(targetKey, Change::Replace)) {
      return Fail(Note(L"MoveFileExW", error, L"refused change", target), FALSE);
    }
    if (const DWORD error = ReplaceOpenFileError(targetKey)) {
      return Fail(Note(L"MoveFileExW", error, L"replace open file", target), FALSE);
    }
  }
  return MoveFileExW(source.c_str(), target.c_str(), flags);
}

BOOL WINAPI StrictMoveFileW(LPCWSTR from, LPCWSTR to) {
  return StrictMoveFileExW(from, to, MOVEFILE_COPY_ALLOWED);
}

}  // namespace strict
