// Sources:
// - "Maximum Path Length Limitation",
//   https://learn.microsoft.com/windows/win32/fileio/maximum-file-path-limitation :
//   the maximum length of a path is MAX_PATH, 260 characters with the terminating null
//   ("D:\some 256-character path string<NUL>"), so a plain path of 260 characters or more
//   fails; relative paths count as the full path they make, "always limited to a total of
//   MAX_PATH characters"; "\\?\" paths go to the file system as they are, up to 32,767
//   characters. When creating a folder, "the directory name cannot exceed MAX_PATH minus 12"
//   (room for an 8.3 name): CreateDirectoryW refuses 248 characters and more. From Windows 10
//   1607 the limit goes for CreateFileW, CreateDirectoryW, DeleteFileW, FindFirstFile(Ex)W,
//   GetFileAttributes(Ex)W, MoveFileExW, RemoveDirectoryW, SetFileAttributesW and the rest of
//   its list only when both the registry value LongPathsEnabled is 1 and the manifest says
//   longPathAware.
// - SetCurrentDirectory,
// https://learn.microsoft.com/windows/win32/api/winbase/nf-winbase-setcurrentdirectory :
//   the final character must be a backslash and is added when missing, so the path may have
//   MAX_PATH-2 characters without it, MAX_PATH-1 with it; "Setting a current directory longer
//   than MAX_PATH causes CreateProcessW to fail". The layer keeps this limit with the setting
//   on as well: a process cannot start from a longer one, and Wine 8 overwrites its own
//   process parameters when given one.
// - CreateProcessW,
// https://learn.microsoft.com/windows/win32/api/processthreadsapi/nf-processthreadsapi-createprocessw
// :
//   "If lpApplicationName is NULL, the module name portion of lpCommandLine is limited to
//   MAX_PATH characters"; the program's path is a file path like any other.
// - System Error Codes, https://learn.microsoft.com/windows/win32/debug/system-error-codes--0-499-
// :
//   a file call refused for its length answers ERROR_PATH_NOT_FOUND (3, the path cannot be
//   followed to its end); CreateDirectoryW and SetCurrentDirectoryW answer
//   ERROR_FILENAME_EXCED_RANGE (206, "The filename or extension is too long"), a current
//   directory that CreateProcessW cannot take ERROR_DIRECTORY (267).
// GetFullPathNameW is not limited here: it touches no file, and Windows computes a full path
// of any length with it (callers lengthen a path with it before adding "\\?\").
#include "tests/strict/layer/rules/path_length.h"

#include <string>

#include "tests/strict/layer/paths.h"

namespace strict {

namespace {

bool g_longPathsOn = false;

}  // namespace

bool LongPathsOn() {
  return g_longPathsOn;
}
void SetLongPathsOn(bool on) {
  g_longPathsOn = on;
}

DWORD PathLengthError(const wchar_t* path, PathUse use) {
  if (path == nullptr || *path == L'\0' || IsDeviceNamespace(path)) return 0;
  // A \\?\ path goes to the file system as it stands; a process's current directory is
  // limited whatever its form.
  if (IsVerbatim(path) && use != PathUse::CurrentDirectory) return 0;
  const std::size_t length = FullPath(path).size();
  switch (use) {
    case PathUse::File:
      return !g_longPathsOn && length >= MAX_PATH ? ERROR_PATH_NOT_FOUND : 0;
    case PathUse::Program:
      return length >= MAX_PATH ? ERROR_PATH_NOT_FOUND : 0;
    case PathUse::NewFolder:
      return !g_longPathsOn && length >= MAX_PATH - 12 ? ERROR_FILENAME_EXCED_RANGE : 0;
    case PathUse::CurrentDirectory: {
      const std::wstring full = FullPath(path);
      const bool slash = !full.empty() && (full.back() == L'\\' || full.back() == L'/');
      return full.size() + (slash ? 0 : 1) >= MAX_PATH ? ERROR_FILENAME_EXCED_RANGE : 0;
    }
  }
  return 0;
}

}  // namespace strict
