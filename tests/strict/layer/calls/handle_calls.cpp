// Changes through a handle: rename and deletion mark (SetFileInformationByHandle).
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/strict/layer/calls/calls.h"
#include "tests/strict/layer/paths.h"
#include "tests/strict/layer/report.h"
#include "tests/strict/layer/rules/names.h"
#include "tests/strict/layer/rules/open_files.h"
#include "tests/strict/layer/rules/path_length.h"
#include "tests/strict/layer/rules/pending_delete.h"
#include "tests/strict/layer/rules/refused_changes.h"
#include "tests/strict/layer/table.h"

namespace strict {

namespace {

// Not in every MinGW's headers.
constexpr int kFileDispositionInfoEx = 21;
constexpr int kFileRenameInfoEx = 22;
constexpr DWORD kDispositionDelete = 0x1;
constexpr DWORD kDispositionPosix = 0x2;
constexpr DWORD kDispositionIgnoreReadOnly = 0x10;
constexpr DWORD kRenameReplace = 0x1;
constexpr DWORD kRenamePosix = 0x2;

BOOL Rename(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, const FILE_RENAME_INFO* info) {
  const wchar_t* call = L"SetFileInformationByHandle(rename)";
  const std::wstring name(info->FileName, info->FileNameLength / sizeof(wchar_t));
  const DWORD flags = kind == static_cast<FILE_INFO_BY_HANDLE_CLASS>(kFileRenameInfoEx)
                          ? info->Flags
                          : (info->ReplaceIfExists ? kRenameReplace : 0);
  if (info->RootDirectory != nullptr) {
    return SetFileInformationByHandle(
        file, kind, const_cast<FILE_RENAME_INFO*>(info),
        static_cast<DWORD>(sizeof(FILE_RENAME_INFO) + name.size() * 2));
  }
  if (const DWORD error = NameError(name.c_str(), NameUse::Path)) {
    return Fail(Note(call, error, L"name", name), FALSE);
  }
  if (const DWORD error = PathLengthError(name.c_str(), PathUse::File)) {
    return Fail(Note(call, error, L"path length", name), FALSE);
  }
  const std::wstring target = NameAsWindowsTakesIt(name.c_str());
  const std::wstring targetKey = KeyOf(target.c_str());
  const std::wstring sourceKey = KeyOfHandle(file);
  if (const DWORD error = PendingDeleteError(targetKey)) {
    return Fail(Note(call, error, L"pending deletion", target), FALSE);
  }
  if (!sourceKey.empty()) {
    if (const DWORD error = FolderInUseError(sourceKey)) {
      return Fail(Note(call, error, L"folder in use", sourceKey), FALSE);
    }
  }
  if ((flags & kRenameReplace) && targetKey != sourceKey) {
    if (const DWORD error = RefusedChangeError(targetKey, Change::Replace)) {
      return Fail(Note(call, error, L"refused change", target), FALSE);
    }
    if (!(flags & kRenamePosix)) {
      if (const DWORD error = ReplaceOpenFileError(targetKey)) {
        return Fail(Note(call, error, L"replace open file", target), FALSE);
      }
    }
  }
  // The name as Windows takes it, in a structure of its own (the name ends it).
  std::vector<std::uintptr_t> buffer(
      (sizeof(FILE_RENAME_INFO) + (target.size() + 1) * sizeof(wchar_t)) / sizeof(std::uintptr_t) +
      1);
  auto* copy = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  *copy = *info;
  copy->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
  std::copy(target.begin(), target.end(), copy->FileName);
  copy->FileName[target.size()] = L'\0';
  const BOOL done = SetFileInformationByHandle(
      file, kind, copy, static_cast<DWORD>(buffer.size() * sizeof(std::uintptr_t)));
  const DWORD error = GetLastError();
  if (done) RenameHandle(file, targetKey);
  SetLastError(error);
  return done;
}

BOOL Mark(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID info, DWORD size, bool deleteIt,
          bool ignoreReadOnly) {
  const std::wstring key = KeyOfHandle(file);
  if (deleteIt && !key.empty()) {
    if (const DWORD error = RefusedChangeError(key, Change::Delete)) {
      const bool readOnlyOnly = ignoreReadOnly && !IsRunningImage(key);
      if (!readOnlyOnly)
        return Fail(Note(L"SetFileInformationByHandle(delete)", error, L"refused change", key),
                    FALSE);
    }
  }
  const BOOL done = SetFileInformationByHandle(file, kind, info, size);
  const DWORD error = GetLastError();
  if (done) NoteDispositionSet(file, deleteIt);
  SetLastError(error);
  return done;
}

}  // namespace

BOOL WINAPI StrictSetFileInformationByHandle(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind,
                                             LPVOID info, DWORD size) {
  if (info == nullptr) return SetFileInformationByHandle(file, kind, info, size);
  if (kind == FileRenameInfo || kind == static_cast<FILE_INFO_BY_HANDLE_CLASS>(kFileRenameInfoEx)) {
    if (size < sizeof(FILE_RENAME_INFO)) return SetFileInformationByHandle(file, kind, info, size);
    return Rename(file, kind, static_cast<const FILE_RENAME_INFO*>(info));
  }
  if (kind == FileDispositionInfo) {
    const bool deleteIt = static_cast<const FILE_DISPOSITION_INFO*>(info)->DeleteFile != FALSE;
    return Mark(file, kind, info, size, deleteIt, false);
  }
  if (kind == static_cast<FILE_INFO_BY_HANDLE_CLASS>(kFileDispositionInfoEx) &&
      size >= sizeof(DWORD)) {
    const DWORD flags = *static_cast<const DWORD*>(info);
    const bool deleteIt = (flags & kDispositionDelete) && !(flags & kDispositionPosix);
    return Mark(file, kind, info, size, deleteIt, (flags & kDispositionIgnoreReadOnly) != 0);
  }
  return SetFileInformationByHandle(file, kind, info, size);
}

}  // namespace strict
