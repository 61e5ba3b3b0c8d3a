// Files: open and create, close, delete, attributes, searches.
#include <string>

#include "tests/strict/layer/calls/calls.h"
#include "tests/strict/layer/paths.h"
#include "tests/strict/layer/report.h"
#include "tests/strict/layer/rules/names.h"
#include "tests/strict/layer/rules/path_length.h"
#include "tests/strict/layer/rules/pending_delete.h"
#include "tests/strict/layer/rules/refused_changes.h"
#include "tests/strict/layer/table.h"

namespace strict {

namespace {

// The name and length rules that every path call shares: the first refusal, or 0.
DWORD PathError(const wchar_t* call, const wchar_t* path, NameUse names, PathUse use) {
  if (const DWORD error = NameError(path, names)) return Note(call, error, L"name", path);
  if (const DWORD error = PathLengthError(path, use))
    return Note(call, error, L"path length", path);
  return 0;
}

bool HasWildcard(const std::wstring& path) {
  return LastComponent(path).find_first_of(L"*?<>\"") != std::wstring::npos;
}

// A look at a file's attributes opens the file by its name, so a file pending deletion refuses
// it as it refuses CreateFileW (pending_delete.cpp); a search still lists the name.
DWORD PendingLookError(const std::wstring& path) {
  if (IsDeviceNamespace(path.c_str())) return 0;
  return PendingDeleteError(KeyOf(path.c_str()));
}

bool Writes(DWORD access, DWORD disposition) {
  return (access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA)) != 0 ||
         disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
}

}  // namespace

HANDLE WINAPI StrictCreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa,
                                DWORD disposition, DWORD flags, HANDLE templateFile) {
  if (const DWORD error = PathError(L"CreateFileW", name, NameUse::Path, PathUse::File)) {
    return Fail(error, INVALID_HANDLE_VALUE);
  }
  const std::wstring path = NameAsWindowsTakesIt(name);
  const bool device = IsDeviceNamespace(path.c_str());
  const std::wstring key = device ? std::wstring() : KeyOf(path.c_str());
  if (!device) {
    if (const DWORD error = PendingDeleteError(key)) {
      return Fail(Note(L"CreateFileW", error, L"pending deletion", path), INVALID_HANDLE_VALUE);
    }
    if (Writes(access, disposition)) {
      if (const DWORD error = RefusedChangeError(key, Change::OpenForWriting)) {
        return Fail(Note(L"CreateFileW", error, L"refused change", path), INVALID_HANDLE_VALUE);
      }
    }
  }
  HANDLE file = CreateFileW(path.c_str(), access, share, sa, disposition, flags, templateFile);
  const DWORD error = GetLastError();  // ERROR_ALREADY_EXISTS after a success tells something
  if (file != INVALID_HANDLE_VALUE && !device) {
    const DWORD attributes = GetFileAttributesW(VerbatimOf(key).c_str());
    std::uint32_t kind = kOpenFile;
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      kind |= kFolder;
    }
    if (flags & FILE_FLAG_DELETE_ON_CLOSE) kind |= kDeleteOnClose;
    AddHandle(file, key, kind);
  }
  SetLastError(error);
  return file;
}

BOOL WINAPI StrictCloseHandle(HANDLE handle) {
  NoteClosing(handle);
  return CloseHandle(handle);
}

BOOL WINAPI StrictDeleteFileW(LPCWSTR name) {
  if (const DWORD error = PathError(L"DeleteFileW", name, NameUse::Path, PathUse::File)) {
    return Fail(error, FALSE);
  }
  const std::wstring path = NameAsWindowsTakesIt(name);
  const std::wstring key = KeyOf(path.c_str());
  if (const DWORD error = PendingDeleteError(key)) {
    return Fail(Note(L"DeleteFileW", error, L"pending deletion", path), FALSE);
  }
  if (const DWORD error = RefusedChangeError(key, Change::Delete)) {
    return Fail(Note(L"DeleteFileW", error, L"refused change", path), FALSE);
  }
  const BOOL deleted = DeleteFileW(path.c_str());
  const DWORD error = GetLastError();
  if (deleted) NoteDeleted(key);
  SetLastError(error);
  return deleted;
}

DWORD WINAPI StrictGetFileAttributesW(LPCWSTR name) {
  if (const DWORD error = PathError(L"GetFileAttributesW", name, NameUse::Path, PathUse::File)) {
    return Fail(error, INVALID_FILE_ATTRIBUTES);
  }
  const std::wstring path = NameAsWindowsTakesIt(name);
  if (const DWORD error = PendingLookError(path)) {
    return Fail(Note(L"GetFileAttributesW", error, L"pending deletion", path),
                INVALID_FILE_ATTRIBUTES);
  }
  return GetFileAttributesW(path.c_str());
}

BOOL WINAPI StrictGetFileAttributesExW(LPCWSTR name, GET_FILEEX_INFO_LEVELS level, LPVOID info) {
  if (const DWORD error = PathError(L"GetFileAttributesExW", name, NameUse::Path, PathUse::File)) {
    return Fail(error, FALSE);
  }
  const std::wstring path = NameAsWindowsTakesIt(name);
  if (const DWORD error = PendingLookError(path)) {
    return Fail(Note(L"GetFileAttributesExW", error, L"pending deletion", path), FALSE);
  }
  return GetFileAttributesExW(path.c_str(), level, info);
}

BOOL WINAPI StrictSetFileAttributesW(LPCWSTR name, DWORD attributes) {
  if (const DWORD error = PathError(L"SetFileAttributesW", name, NameUse::Path, PathUse::File)) {
    return Fail(error, FALSE);
  }
  return SetFileAttributesW(NameAsWindowsTakesIt(name).c_str(), attributes);
}

HANDLE WINAPI StrictFindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
  return StrictFindFirstFileExW(pattern, FindExInfoStandard, data, FindExSearchNameMatch, nullptr,
                                0);
}

HANDLE WINAPI StrictFindFirstFileExW(LPCWSTR pattern, FINDEX_INFO_LEVELS level, LPVOID data,
                                     FINDEX_SEARCH_OPS search, LPVOID filter, DWORD flags) {
  if (const DWORD error =
          PathError(L"FindFirstFileExW", pattern, NameUse::Pattern, PathUse::File)) {
    return Fail(error, INVALID_HANDLE_VALUE);
  }
  // A pattern's last component keeps its periods: "*." means names without an extension.
  const std::wstring path = pattern != nullptr && HasWildcard(pattern)
                                ? std::wstring(pattern)
                                : NameAsWindowsTakesIt(pattern);
  return FindFirstFileExW(path.c_str(), level, data, search, filter, flags);
}

}  // namespace strict
