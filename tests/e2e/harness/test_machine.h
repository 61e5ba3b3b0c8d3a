// The Windows side of an end-to-end test's world, seen from inside Wine: drive D: (the cover
// disc) and drive E: are folders of the build tree that belong to the tests, C: is the prefix's
// own drive. Every test starts from a clean machine and lays out only what it needs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

// The Windows directory as the system reports it (GetWindowsDirectoryW), no trailing backslash.
std::wstring WindowsDir();

// The user's local application data folder (SHGetKnownFolderPath), no trailing backslash.
std::wstring LocalAppDataDir();

// Empties D:\ and E:\; removes Kolvar.ext, Kolvar.log and the probe copies from the Windows
// directory, the user's Kolvar folder under local application data, the folder C:\VELK_CD and
// the probe log.
void ResetMachine();

// Writes bytes as they are (tables are 8-bit text), creating missing folders.
void WriteBytes(const std::wstring& path, std::string_view bytes);
// The bytes of a file; nullopt when it cannot be opened.
std::optional<std::string> ReadBytes(const std::wstring& path);
// A file of `size` zero bytes, made at once by setting its length (for large copy sources).
void MakeLargeFile(const std::wstring& path, std::uint64_t size);
bool FolderExists(const std::wstring& path);
// The names of the files and folders directly inside `folder`, sorted; empty when it is missing.
std::vector<std::wstring> NamesIn(const std::wstring& folder);
// A table file: each line ended by CR LF.
std::string Table(const std::vector<std::string>& lines);

// Copies the built Kolvar.exe into `folder`; returns its path there.
std::wstring PutKolvar(const std::wstring& folder);
// Copies the probe to `path` (any name: SETUP.EXE, VIEW.EXE, ...).
void PutProbe(const std::wstring& path);
// Counts a probe copy that is already in place (the CD's, laid out by wine-env.sh) as one of
// ours, so that ProbeRuns waits for it like for those PutProbe lays out.
void WatchProbe(const std::wstring& path);
// The sample archive on the disc: D:\DEMO\GAME.ZIP, a disc table "ZIP %cd%:\TOOLS\UNZIP.EXE "
// followed by flags ("{CT}"), and the probe as D:\TOOLS\UNZIP.EXE.
void LayOutArchive(const std::string& flags);
// Probe copies in the Windows directory must be named like this so that ResetMachine finds them.
inline constexpr wchar_t kWinDirProbePrefix[] = L"KPROBE";

// One start of the probe: its command line and current directory, and the arguments after its
// name as CommandLineToArgvW and as the C runtime read that line.
struct ProbeRun {
  std::wstring commandLine;
  std::wstring currentDir;
  std::vector<std::wstring> args;
  std::vector<std::wstring> crtArgs;
};
// Waits until no copy of the probe is running any more, then returns every start it logged.
std::vector<ProbeRun> ProbeRuns();

// A process of the prefix as the system lists it (a Toolhelp snapshot).
struct RunningProcess {
  std::uint32_t id;
  std::uint32_t parent;
  std::wstring exe;  // the file name, as "Kolvar.exe"
};
std::vector<RunningProcess> RunningProcesses();

}  // namespace e2e
