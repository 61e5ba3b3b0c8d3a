// Win32Os: drives and current directories. Windows keeps one current directory per drive in
// the hidden environment variables "=C:", "=D:", ... (GetFullPathNameW and cmd.exe use them);
// the process itself has one current directory. Changing the directory of another drive
// sets only that drive's variable; changing drives saves the current directory into its
// drive's variable and moves to the other drive's remembered directory.
#include <windows.h>

#include <string>

#include "platform/errors.h"
#include "platform/win32/base/long_path.h"
#include "platform/win32/base/text_convert.h"
#include "platform/win32/base/win32_error.h"
#include "platform/win32/os/win32_os.h"

namespace kolvar::win32 {

namespace {

bool IsLetter(wchar_t c) {
  return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

wchar_t Upper(wchar_t c) {
  return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - 32) : c;
}

// The drive letter of a path that begins with one ("D:..."), upper case; 0 otherwise.
wchar_t DriveOf(const std::wstring& path) {
  return path.size() >= 2 && IsLetter(path[0]) && path[1] == L':' ? Upper(path[0]) : L'\0';
}

std::wstring VariableName(wchar_t drive) {
  return std::wstring{L'=', drive, L':'};
}

std::wstring RootOf(wchar_t drive) {
  return std::wstring{drive, L':', L'\\'};
}

std::wstring FullPath(const std::wstring& path) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD result = GetFullPathNameW(path.c_str(), size, buffer.data(), nullptr);
    if (result == 0) RaiseLastError();
    if (result < size) {
      buffer.resize(result);
      break;
    }
    buffer.resize(result);
  }
  // "D:\A\" names the same folder as "D:\A"; only a root keeps its backslash.
  if (buffer.size() > 3 && buffer.back() == L'\\') buffer.pop_back();
  return buffer;
}

// The remembered directory of a drive, or its root when none is remembered.
std::wstring RememberedDirectory(wchar_t drive) {
  const std::wstring value = EnvironmentVariable(VariableName(drive));
  return value.empty() ? RootOf(drive) : value;
}

void Remember(wchar_t drive, const std::wstring& directory) {
  SetEnvironmentVariableW(VariableName(drive).c_str(), directory.c_str());
}

// Windows refuses a current directory longer than MAX_PATH holds; Wine 8 takes it and
// overwrites the process's own parameters (its command line and image path) with it, so the
// length is checked here, before any call.
void RequireCurrentLength(const std::wstring& directory) {
  const bool backslashLast = !directory.empty() && directory.back() == L'\\';
  if (directory.size() - (backslashLast ? 1 : 0) > kMaxCurrentDirectory) {
    RaiseWin32(ERROR_FILENAME_EXCED_RANGE);
  }
}

void SetCurrent(const std::wstring& directory) {
  RequireCurrentLength(directory);
  if (!SetCurrentDirectoryW(directory.c_str())) RaiseLastError();
}

// missingNumber when the drive does not exist, 71 when it has no readable medium.
void RequireReadyDrive(wchar_t drive, int missingNumber) {
  const std::wstring root = RootOf(drive);
  const UINT type = GetDriveTypeW(root.c_str());
  if (type == DRIVE_NO_ROOT_DIR || type == DRIVE_UNKNOWN) Raise(missingNumber);
  if (!GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0)) {
    const DWORD code = GetLastError();
    const int number = ErrorNumberFor(code);
    if (number == err::DiskNotReady) Raise(number);
    // Other answers (a network drive that hides its volume data, say) leave it to the
    // directory change to say what is wrong.
  }
}

}  // namespace

std::wstring EnvironmentVariable(const std::wstring& name) {
  const DWORD needed = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
  if (needed == 0) return std::wstring();
  std::wstring value(needed, L'\0');
  const DWORD length = GetEnvironmentVariableW(name.c_str(), value.data(), needed);
  // A value that grew between the two calls counts as not set.
  if (length == 0 || length >= needed) return std::wstring();
  value.resize(length);
  return value;
}

std::wstring CurrentDirectoryW() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD result = GetCurrentDirectoryW(size, buffer.data());
    if (result == 0) RaiseLastError();
    if (result < size) {
      buffer.resize(result);
      return buffer;
    }
    buffer.resize(result);
  }
}

std::string Win32Os::currentDirectory() {
  return Narrow(CurrentDirectoryW());
}

void Win32Os::changeDrive(const std::string& text) {
  const std::wstring wide = Widen(text);
  // An empty text names no drive and leaves the current one as it is.
  if (wide.empty()) return;
  if (!IsLetter(wide[0])) Raise(err::DeviceUnavailable);
  const wchar_t drive = Upper(wide[0]);
  RequireReadyDrive(drive, err::DeviceUnavailable);

  const std::wstring current = CurrentDirectoryW();
  const wchar_t currentDrive = DriveOf(current);
  if (currentDrive == drive) return;
  if (currentDrive != L'\0') Remember(currentDrive, current);

  std::wstring target = RememberedDirectory(drive);
  try {
    SetCurrent(target);
  } catch (const PlatformError&) {
    // The remembered folder has gone (deleted meanwhile), or was set by another program at a
    // length this process refuses: the drive's root is what is left.
    target = RootOf(drive);
    SetCurrent(target);
  }
  Remember(drive, target);
}

void Win32Os::changeDirectory(const std::string& path) {
  const std::wstring wide = Widen(path);
  if (wide.empty()) Raise(err::PathNotFound);
  const wchar_t named = DriveOf(wide);
  // A folder on a drive that does not exist is a path that is not found.
  if (named != L'\0') RequireReadyDrive(named, err::PathNotFound);

  // Resolves "\", "D:", "D:sub" and relative paths the way the system does, through the
  // current directory and the "=X:" variables.
  const std::wstring full = FullPath(wide);
  const DWORD attributes = GetFileAttributesW(FileCallPath(Narrow(full)).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const int number = ErrorNumberFor(GetLastError());
    Raise(number == err::DiskNotReady ? number : err::PathNotFound);
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) Raise(err::PathNotFound);
  // Refused on any drive: another drive's directory becomes current when that drive does.
  RequireCurrentLength(full);

  const wchar_t target = DriveOf(full);
  const wchar_t currentDrive = DriveOf(CurrentDirectoryW());
  if (target != L'\0' && target != currentDrive) {
    Remember(target, full);
    return;
  }
  SetCurrent(full);
  if (target != L'\0') Remember(target, CurrentDirectoryW());
}

}  // namespace kolvar::win32
