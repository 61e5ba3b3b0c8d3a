// Win32Os: what the launcher knows about its own process, and starting and ending programs.
#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/win32/base/long_path.h"
#include "platform/win32/base/text_convert.h"
#include "platform/win32/base/unique_handle.h"
#include "platform/win32/base/win32_error.h"
#include "platform/win32/os/command_line.h"
#include "platform/win32/os/start_calls.h"
#include "platform/win32/os/win32_os.h"

namespace kolvar::win32 {

namespace {

// Full path of the running executable, however long it is.
std::wstring ModulePath() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD written = GetModuleFileNameW(nullptr, buffer.data(), size);
    if (written == 0) RaiseLastError();
    // A full buffer means the name was cut (XP does not even set the error code).
    if (written < size) {
      buffer.resize(written);
      return buffer;
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

Win32Os::Win32Os() {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

std::string Win32Os::windowsDirectory() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const UINT size = static_cast<UINT>(buffer.size());
    const UINT result = GetWindowsDirectoryW(buffer.data(), size);
    if (result == 0) RaiseLastError();
    // Below the size: the number of characters written. Otherwise: the size it needs.
    if (result < size) {
      buffer.resize(result);
      return Narrow(buffer);
    }
    buffer.resize(result + 1);
  }
}

std::string Win32Os::ownFolder() {
  std::wstring path = ModulePath();
  const std::size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return Narrow(path);
  path.resize(slash);
  // A drive root keeps its backslash ("D:\"), every other folder goes without.
  if (path.size() == 2 && path[1] == L':') path += L'\\';
  return Narrow(path);
}

std::string Win32Os::fileDescription() {
  const std::wstring module = ModulePath();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(module.c_str(), &ignored);
  if (size == 0) return {};
  std::vector<unsigned char> block(size);
  if (!GetFileVersionInfoW(module.c_str(), 0, size, block.data())) return {};

  struct Translation {
    WORD language;
    WORD codePage;
  };
  std::vector<std::wstring> keys;
  Translation* translations = nullptr;
  UINT bytes = 0;
  if (VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                     reinterpret_cast<void**>(&translations), &bytes)) {
    for (UINT i = 0; i < bytes / sizeof(Translation); ++i) {
      wchar_t key[64];
      wsprintfW(key, L"\\StringFileInfo\\%04x%04x\\FileDescription", translations[i].language,
                translations[i].codePage);
      keys.emplace_back(key);
    }
  }
  keys.emplace_back(L"\\StringFileInfo\\040904b0\\FileDescription");
  for (const std::wstring& key : keys) {
    wchar_t* text = nullptr;
    UINT length = 0;
    if (VerQueryValueW(block.data(), key.c_str(), reinterpret_cast<void**>(&text), &length) &&
        text != nullptr) {
      // The length may count the terminating zero; the text ends at the first one.
      std::wstring description(text, length);
      const std::size_t end = description.find(L'\0');
      if (end != std::wstring::npos) description.resize(end);
      return Narrow(description);
    }
  }
  return {};
}

std::string Win32Os::commandLine() {
  const wchar_t* p = GetCommandLineW();
  // The program's name, quoted or up to the first blank, by the rules the start-up code uses.
  if (*p == L'"') {
    ++p;
    while (*p != L'\0' && *p != L'"') ++p;
    if (*p == L'"') ++p;
  } else {
    while (*p != L'\0' && *p != L' ' && *p != L'\t') ++p;
  }
  while (*p == L' ' || *p == L'\t') ++p;
  return Narrow(p);
}

namespace {

std::wstring SystemFolder(UINT(WINAPI* query)(LPWSTR, UINT)) {
  wchar_t buffer[MAX_PATH];
  const UINT length = query(buffer, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::wstring(buffer, length) : std::wstring();
}

std::wstring PathVariable() {
  const DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
  if (size == 0) return {};
  std::wstring path(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(L"PATH", path.data(), size);
  path.resize(length < size ? length : 0);
  return path;
}

std::vector<std::wstring> SystemProgramSearchFolders() {
  std::wstring own = ModulePath();
  own.resize(own.find_last_of(L"\\/") + 1);  // npos + 1: no folder at all
  return ProgramSearchFolders(own, CurrentDirectoryW(), SystemFolder(&GetSystemDirectoryW),
                              SystemFolder(&GetWindowsDirectoryW), PathVariable());
}

}  // namespace

StartCalls& SystemStartCalls() {
  static StartCalls calls{&CreateProcessW, &ShellExecuteExW, &IsWow64Process, &GetFileAttributesW,
                          &SystemProgramSearchFolders};
  return calls;
}

namespace {

bool IsFile(const std::wstring& path) {
  const DWORD attributes = SystemStartCalls().fileAttributes(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring FullPath(const std::wstring& path) {
  std::wstring full = FullPathName(path);
  return full.empty() ? path : full;
}

// The full path of the file CreateProcess starts for a program file: a relative name, with a
// folder in it or not, is looked for in the system's search order; a name with a drive, the
// root or a leading dot is taken as written. Empty when there is no such file.
std::wstring FindProgram(const std::wstring& file) {
  if (!SearchedInFolders(file)) return IsFile(file) ? FullPath(file) : std::wstring();
  for (const std::wstring& folder : SystemStartCalls().programSearchFolders()) {
    if (folder.empty()) continue;
    const std::wstring candidate = folder + (folder.back() == L'\\' ? L"" : L"\\") + file;
    if (IsFile(candidate)) return FullPath(candidate);
  }
  return {};
}

// The system's default error mode for as long as it lives. The shell may create the process
// itself, and a started program must show the system's messages (a missing DLL, no disk in
// the drive) that Kolvar keeps quiet for its own work.
class DefaultErrorMode {
 public:
  DefaultErrorMode() : saved_(SetErrorMode(0)) {}
  DefaultErrorMode(const DefaultErrorMode&) = delete;
  DefaultErrorMode& operator=(const DefaultErrorMode&) = delete;
  ~DefaultErrorMode() { SetErrorMode(saved_); }

 private:
  UINT saved_;
};

// COM for the shell's handlers, as ShellExecuteEx asks; undone only when this call did it.
class ComForShell {
 public:
  ComForShell()
      : initialised_(
            SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {
  }
  ComForShell(const ComForShell&) = delete;
  ComForShell& operator=(const ComForShell&) = delete;
  ~ComForShell() {
    if (initialised_) CoUninitialize();
  }

 private:
  bool initialised_;
};

// A program that asks for administrator rights (its manifest, or the system's installer
// detection for a setup program) is refused by CreateProcess; the shell starts it after the
// elevation prompt. The shell searches for a program otherwise than CreateProcess does (App
// Paths, no launcher's folder first), so it gets the full path of the file CreateProcess
// found. Program, parameters and working folder go separately; the window is shown normally
// and nothing waits for the program.
void StartElevated(std::wstring_view line) {
  std::wstring found;
  const CommandParts parts = ProgramAsFound(line, &FindProgram, &found);
  const std::wstring file = found.empty() ? ProgramFile(parts.program) : found;
  const std::wstring directory = CurrentDirectoryW();
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof(info);
  // NOASYNC: the launcher ends right after this call. FLAG_NO_UI: a failure comes back here
  // and is reported in the launcher's own words.
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.hwnd = GetActiveWindow();  // the prompt belongs to the launcher's window, if any
  info.lpVerb = L"runas";
  info.lpFile = file.c_str();
  info.lpParameters = parts.parameters.empty() ? nullptr : parts.parameters.c_str();
  info.lpDirectory = directory.c_str();
  info.nShow = SW_SHOWNORMAL;
  DWORD code = ERROR_SUCCESS;
  {
    ComForShell com;
    DefaultErrorMode errorMode;
    if (!SystemStartCalls().shellExecuteEx(&info)) code = GetLastError();
  }
  // The user said no at the elevation prompt: that is the user's choice, not a failure.
  if (code == ERROR_SUCCESS || code == ERROR_CANCELLED) return;
  Raise(StartErrorNumberFor(code));
}

}  // namespace

void Win32Os::startProgram(const std::string& commandLine) {
  StartCalls& calls = SystemStartCalls();
  const std::wstring original = Widen(commandLine);
  std::wstring line = original;
  const CommandParts parts = SplitCommandLine(line);
  // A 32-bit launcher on 64-bit Windows starts the system's own 64-bit programs, not the
  // 32-bit copies the system would put in their place. A program that an old 32-bit installer
  // put into "system32" lives only in the 32-bit folder: it keeps its name.
  BOOL wow64 = FALSE;
  if (calls.isWow64Process(GetCurrentProcess(), &wow64) && wow64) {
    const std::wstring native = NativeSystemProgram(parts.program, Widen(windowsDirectory()), true);
    if (native != parts.program && IsFile(ProgramFile(native))) {
      line = (parts.quoted ? L"\"" + native + L"\"" : native) + line.substr(parts.programEnd);
    }
  }

  // CreateProcessW may write into the command line, so it gets its own copy.
  std::wstring mutableLine = line;
  // Windows refuses a command line over 32,767 characters with its terminating zero; Wine
  // would start the program with the line cut short, that is with another file's name.
  constexpr std::size_t kMaxCommandLine = 32767 - 1;
  if (mutableLine.size() > kMaxCommandLine) RaiseWin32(ERROR_FILENAME_EXCED_RANGE);
  // A zero would end the command early (a table file can hold any byte).
  if (mutableLine.find(L'\0') != std::wstring::npos) RaiseWin32(ERROR_INVALID_NAME);
  mutableLine.push_back(L'\0');
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process{};
  // The program gets the system's default error mode, not the launcher's quiet one.
  if (!calls.createProcess(nullptr, mutableLine.data(), nullptr, nullptr, FALSE,
                           CREATE_DEFAULT_ERROR_MODE, nullptr, nullptr, &startup, &process)) {
    const DWORD code = GetLastError();
    if (code != kElevationRequired) Raise(StartErrorNumberFor(code));
    // The elevated process is made by a 64-bit service, which knows no Sysnative: the shell
    // gets the program's own system32 name.
    StartElevated(original);
    return;
  }
  UniqueHandle processHandle(process.hProcess);
  UniqueHandle threadHandle(process.hThread);
}

void Win32Os::endProgram(int exitCode) {
  // Open files belong to objects on the stack or in the window; the system closes their
  // handles with the process.
  ExitProcess(static_cast<UINT>(exitCode));
}

std::uint64_t Win32Os::tickCount() {
  return GetTickCount64();
}

}  // namespace kolvar::win32
