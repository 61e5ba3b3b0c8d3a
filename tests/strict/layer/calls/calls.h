// The layer's answers to the kernel32 calls it stands in for: each applies the rules of
// tests/strict/layer/rules and, when none refuses, makes the real call.
#pragma once

#include <windows.h>

namespace strict {

HANDLE WINAPI StrictCreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa,
                                DWORD disposition, DWORD flags, HANDLE templateFile);
BOOL WINAPI StrictCloseHandle(HANDLE handle);
BOOL WINAPI StrictDeleteFileW(LPCWSTR name);
DWORD WINAPI StrictGetFileAttributesW(LPCWSTR name);
BOOL WINAPI StrictGetFileAttributesExW(LPCWSTR name, GET_FILEEX_INFO_LEVELS level, LPVOID info);
BOOL WINAPI StrictSetFileAttributesW(LPCWSTR name, DWORD attributes);
HANDLE WINAPI StrictFindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data);
HANDLE WINAPI StrictFindFirstFileExW(LPCWSTR pattern, FINDEX_INFO_LEVELS level, LPVOID data,
                                     FINDEX_SEARCH_OPS search, LPVOID filter, DWORD flags);

BOOL WINAPI StrictCreateDirectoryW(LPCWSTR name, LPSECURITY_ATTRIBUTES sa);
BOOL WINAPI StrictRemoveDirectoryW(LPCWSTR name);
BOOL WINAPI StrictSetCurrentDirectoryW(LPCWSTR name);
BOOL WINAPI StrictMoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags);
BOOL WINAPI StrictMoveFileW(LPCWSTR from, LPCWSTR to);

BOOL WINAPI StrictSetFileInformationByHandle(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind,
                                             LPVOID info, DWORD size);

BOOL WINAPI StrictCreateProcessW(LPCWSTR application, LPWSTR commandLine,
                                 LPSECURITY_ATTRIBUTES processAttributes,
                                 LPSECURITY_ATTRIBUTES threadAttributes, BOOL inherit, DWORD flags,
                                 LPVOID environment, LPCWSTR currentDirectory,
                                 LPSTARTUPINFOW startup, LPPROCESS_INFORMATION info);

// Sets the error and returns the failure value of the call.
template <class Result>
Result Fail(DWORD error, Result failure) {
  SetLastError(error);
  return failure;
}

}  // namespace strict
