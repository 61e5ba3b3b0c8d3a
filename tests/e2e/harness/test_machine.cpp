#include "tests/e2e/harness/test_machine.h"

#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cwctype>
#include <set>
#include <stdexcept>

#include "tests/e2e/harness/kolvar_process.h"
#include "tests/e2e/harness/win_text.h"

namespace e2e {
namespace {

constexpr wchar_t kWorkDir[] = L"C:\\kolvar_e2e";
constexpr wchar_t kProbeLog[] = L"C:\\kolvar_e2e\\probe.log";

// Names (upper case) of the probe copies laid out since the last reset.
std::set<std::wstring>& ProbeNames() {
  static std::set<std::wstring> names;
  return names;
}

std::wstring Upper(std::wstring text) {
  for (auto& c : text) c = static_cast<wchar_t>(std::towupper(c));
  return text;
}

std::wstring FileNameOf(const std::wstring& path) {
  return path.substr(path.find_last_of(L'\\') + 1);
}

std::wstring FromEnvironment(const wchar_t* name) {
  wchar_t buffer[2048];
  DWORD len = GetEnvironmentVariableW(name, buffer, 2048);
  if (len == 0 || len >= 2048) {
    throw std::runtime_error("environment variable " + Utf8(name) + " is not set");
  }
  return std::wstring(buffer, len);
}

void Fail(const std::string& what, const std::wstring& path) {
  throw std::runtime_error(what + " " + Utf8(path) + " (error " + std::to_string(GetLastError()) +
                           ")");
}

// Runs the removal until it succeeds or fails for a reason other than a holder. A program that
// ended lets go of its folder a moment later, not at once: a console program's console host
// keeps its current directory (the disc folder) open a little after the program itself is gone.
template <typename Removal>
bool RemovedPatiently(Removal removal) {
  for (DWORD waited = 0;; waited += 50) {
    if (removal()) return true;
    const DWORD error = GetLastError();
    if ((error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) ||
        waited >= kPatienceMs) {
      SetLastError(error);
      return false;
    }
    Sleep(50);
  }
}

bool RemoveFolderPatiently(const std::wstring& path) {
  return RemovedPatiently([&] { return RemoveDirectoryW(path.c_str()) != FALSE; });
}

bool DeletePatiently(const std::wstring& path) {
  return RemovedPatiently([&] { return DeleteFileW(path.c_str()) != FALSE; });
}

// Removes everything inside `folder`, keeping the folder itself.
void EmptyFolder(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    std::wstring path = folder + L"\\" + name;
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      EmptyFolder(path);
      if (!RemoveFolderPatiently(path)) Fail("cannot remove", path);
    } else if (!DeletePatiently(path)) {
      Fail("cannot delete", path);
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

void RemoveTree(const std::wstring& folder) {
  if (GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES) return;
  EmptyFolder(folder);
  if (!RemoveFolderPatiently(folder)) Fail("cannot remove", folder);
}

void RemoveFile(const std::wstring& path) {
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return;
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (!DeletePatiently(path)) Fail("cannot delete", path);
}

void MakeFolders(const std::wstring& folder) {
  for (size_t pos = folder.find(L'\\', 3);; pos = folder.find(L'\\', pos + 1)) {
    std::wstring level = folder.substr(0, pos);
    if (!CreateDirectoryW(level.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      Fail("cannot create", level);
    }
    if (pos == std::wstring::npos) return;
  }
}

void MakeParentFolders(const std::wstring& path) {
  size_t slash = path.find_last_of(L'\\');
  if (slash > 2) MakeFolders(path.substr(0, slash));
}

void CopyInto(const std::wstring& from, const std::wstring& to) {
  MakeParentFolders(to);
  if (!CopyFileW(from.c_str(), to.c_str(), FALSE)) Fail("cannot copy to", to);
}

bool AnyProbeRunning() {
  for (const RunningProcess& process : RunningProcesses()) {
    if (ProbeNames().count(Upper(process.exe))) return true;
  }
  return false;
}

std::string ReadAll(const std::wstring& path) {
  UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return {};
  std::string content;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file.get(), buffer, sizeof(buffer), &got, nullptr) && got > 0) {
    content.append(buffer, got);
  }
  return content;
}

}  // namespace

std::vector<RunningProcess> RunningProcesses() {
  std::vector<RunningProcess> all;
  UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot.valid()) return all;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry)) {
    all.push_back({entry.th32ProcessID, entry.th32ParentProcessID, entry.szExeFile});
  }
  return all;
}

std::wstring WindowsDir() {
  wchar_t buffer[MAX_PATH];
  UINT len = GetWindowsDirectoryW(buffer, MAX_PATH);
  std::wstring dir(buffer, len);
  if (!dir.empty() && dir.back() == L'\\') dir.pop_back();
  return dir;
}

void LayOutArchive(const std::string& flags) {
  WriteBytes(L"D:\\DEMO\\GAME.ZIP", "PK archive");
  WriteBytes(L"D:\\Kolvar.ext", Table({"ZIP %cd%:\\TOOLS\\UNZIP.EXE " + flags}));
  PutProbe(L"D:\\TOOLS\\UNZIP.EXE");
}

std::wstring LocalAppDataDir() {
  PWSTR path = nullptr;
  std::wstring dir;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &path))) dir = path;
  CoTaskMemFree(path);
  if (dir.empty()) throw std::runtime_error("no local application data folder");
  return dir;
}

void ResetMachine() {
  EmptyFolder(L"D:");
  EmptyFolder(L"E:");
  std::wstring windir = WindowsDir();
  RemoveFile(windir + L"\\Kolvar.ext");
  RemoveFile(windir + L"\\Kolvar.log");
  RemoveTree(LocalAppDataDir() + L"\\Kolvar");
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((windir + L"\\" + kWinDirProbePrefix + L"*.EXE").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do RemoveFile(windir + L"\\" + found.cFileName);
    while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveTree(L"C:\\VELK_CD");
  MakeFolders(kWorkDir);
  RemoveFile(kProbeLog);
  ProbeNames().clear();
  SetEnvironmentVariableW(L"KOLVAR_PROBE_LOG", kProbeLog);
}

void WriteBytes(const std::wstring& path, std::string_view bytes) {
  MakeParentFolders(path);
  UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) Fail("cannot write", path);
  DWORD written = 0;
  if (!WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
      written != bytes.size()) {
    Fail("cannot write", path);
  }
}

std::optional<std::string> ReadBytes(const std::wstring& path) {
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return std::nullopt;
  return ReadAll(path);
}

void MakeLargeFile(const std::wstring& path, std::uint64_t size) {
  MakeParentFolders(path);
  UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER length;
  length.QuadPart = static_cast<LONGLONG>(size);
  if (!file.valid() || !SetFilePointerEx(file.get(), length, nullptr, FILE_BEGIN) ||
      !SetEndOfFile(file.get())) {
    Fail("cannot make", path);
  }
}

bool FolderExists(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::wstring> NamesIn(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

std::string Table(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

std::wstring PutKolvar(const std::wstring& folder) {
  std::wstring path = (folder.back() == L'\\' ? folder : folder + L"\\") + L"Kolvar.exe";
  CopyInto(FromEnvironment(L"KOLVAR_E2E_KOLVAR"), path);
  return path;
}

void PutProbe(const std::wstring& path) {
  CopyInto(FromEnvironment(L"KOLVAR_E2E_PROBE"), path);
  ProbeNames().insert(Upper(FileNameOf(path)));
}

void WatchProbe(const std::wstring& path) {
  ProbeNames().insert(Upper(FileNameOf(path)));
}

std::vector<ProbeRun> ProbeRuns() {
  for (DWORD waited = 0; AnyProbeRunning() && waited < kPatienceMs; waited += 50) Sleep(50);
  std::string log = ReadAll(kProbeLog);
  std::vector<ProbeRun> runs;
  const std::string cmdKey = "cmdline=", cwdKey = "\r\ncwd=";
  for (size_t pos = 0; (pos = log.find(cmdKey, pos)) != std::string::npos;) {
    size_t cwdAt = log.find(cwdKey, pos);
    size_t end = cwdAt == std::string::npos ? cwdAt : log.find("\r\n", cwdAt + cwdKey.size());
    if (end == std::string::npos) break;
    runs.push_back({Wide(log.substr(pos + cmdKey.size(), cwdAt - pos - cmdKey.size())),
                    Wide(log.substr(cwdAt + cwdKey.size(), end - cwdAt - cwdKey.size())),
                    {},
                    {}});
    // The argument lines that follow, up to the next record.
    for (pos = end + 2; pos < log.size() && log.compare(pos, cmdKey.size(), cmdKey) != 0;) {
      const size_t lineEnd = std::min(log.find("\r\n", pos), log.size());
      const std::string line = log.substr(pos, lineEnd - pos);
      if (line.rfind("arg=", 0) == 0) runs.back().args.push_back(Wide(line.substr(4)));
      if (line.rfind("crt=", 0) == 0) runs.back().crtArgs.push_back(Wide(line.substr(4)));
      pos = lineEnd + 2;
    }
  }
  return runs;
}

}  // namespace e2e
