// Where Windows enters KolvarCheck.exe: the arguments, the walk over the disc, the tables read
// through the launcher's own services, and the report on standard output. Only reads.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "checker/check.h"
#include "checker/disc.h"
#include "checker/options.h"
#include "checker/report.h"
#include "launch/text.h"
#include "platform/errors.h"
#include "platform/services.h"
#include "platform/win32/base/text_convert.h"
#include "platform/win32/base/unique_handle.h"
#include "platform/win32/base/win32_error.h"
#include "platform/win32/os/win32_os.h"
#include "platform/win32/toolkit/win32_toolkit.h"

namespace {

using kolvar::win32::Narrow;
using kolvar::win32::Widen;

constexpr int kUsageError = 2;

// UTF-16 units per WriteConsoleW call. The console copies each call through a buffer of its
// own, and the documentation warns that a large write can fail for want of it; the report of
// a big disc is hundreds of kilobytes.
constexpr std::size_t kConsolePiece = 8192;

// One standard stream. A console gets UTF-16 through WriteConsoleW, which shows every
// character whatever the console's code page. A file or a pipe gets UTF-8 behind a byte-order
// mark, with CR LF line ends, which Notepad and the editors of every code page read right.
class Stream {
 public:
  explicit Stream(DWORD which) : handle_(GetStdHandle(which)) {
    DWORD mode = 0;
    console_ = handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE &&
               GetConsoleMode(handle_, &mode) != 0;
  }

  // False, with the system's error in lastError(), when not all of it got out.
  bool write(const std::string& text) {
    if (console_) return writeConsole(Widen(text));
    std::string bytes = kolvar::check::WithCrLf(text);
    if (!started_) bytes.insert(0, kolvar::check::kUtf8ByteOrderMark);
    started_ = true;
    return writeFile(bytes);
  }
  DWORD lastError() const { return error_; }

 private:
  bool writeConsole(const std::wstring& text) {
    for (std::size_t at = 0; at < text.size();) {
      std::size_t piece = std::min(kConsolePiece, text.size() - at);
      // A surrogate pair stays in one piece.
      if (at + piece < text.size() && IS_HIGH_SURROGATE(text[at + piece - 1])) --piece;
      DWORD done = 0;
      if (!WriteConsoleW(handle_, text.data() + at, static_cast<DWORD>(piece), &done, nullptr))
        return fail(GetLastError());
      if (done == 0) return fail(ERROR_WRITE_FAULT);
      at += done;
    }
    return true;
  }

  bool writeFile(const std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
      DWORD done = 0;
      const auto piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - at, 1 << 20));
      if (!WriteFile(handle_, bytes.data() + at, piece, &done, nullptr))
        return fail(GetLastError());
      if (done == 0) return fail(ERROR_WRITE_FAULT);
      at += done;
    }
    return true;
  }

  bool fail(DWORD error) {
    error_ = error;
    return false;
  }

  HANDLE handle_;
  bool console_ = false;
  bool started_ = false;
  DWORD error_ = 0;
};

Stream& Out() {
  static Stream stream(STD_OUTPUT_HANDLE);
  return stream;
}

Stream& Err() {
  static Stream stream(STD_ERROR_HANDLE);
  return stream;
}

// A message on standard error; nothing more can be done if that fails too.
void Complain(const std::string& text) {
  Err().write("KolvarCheck: " + text + "\n");
}

// The report or the usage text on standard output; a report that cannot be written ends the
// run like a usage error, with the reason on standard error.
int Print(const std::string& text, int exitCode) {
  if (Out().write(text)) return exitCode;
  Complain("the report cannot be written (error " + std::to_string(Out().lastError()) + ")");
  return kUsageError;
}

std::wstring FullPath(const std::wstring& path) {
  const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return path;
  std::wstring full(needed, L'\0');
  full.resize(GetFullPathNameW(path.c_str(), needed, full.data(), nullptr));
  return full;
}

// Every file below folder, relative to it, and in hidden those of them that are hidden or
// system files; links to folders are not followed, so a loop on the disc cannot trap the walk.
void Walk(const std::wstring& folder, const std::wstring& prefix, std::vector<std::string>& files,
          std::vector<std::string>& hidden) {
  WIN32_FIND_DATAW found{};
  kolvar::win32::FindHandle search(FindFirstFileW((folder + L"\\*").c_str(), &found));
  if (!search.valid()) {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_NO_MORE_FILES) return;
    kolvar::win32::RaiseWin32(code);
  }
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        Walk(folder + L"\\" + name, prefix + name + L"\\", files, hidden);
    } else {
      files.push_back(Narrow(prefix + name));
      if (found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))
        hidden.push_back(files.back());
    }
  } while (FindNextFileW(search.get(), &found));
}

int Run(const std::vector<std::string>& args) {
  kolvar::check::Options options;
  if (const std::string error = kolvar::check::ParseOptions(args, options); !error.empty()) {
    Err().write("KolvarCheck: " + error + "\n" + kolvar::check::kUsage);
    return kUsageError;
  }
  if (options.help) {
    return Print(kolvar::check::kUsage, 0);
  }
  std::wstring root = FullPath(Widen(options.root));
  while (root.size() > 3 && root.back() == L'\\') root.pop_back();
  const DWORD attributes = GetFileAttributesW(root.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    Complain(options.root + " is not a folder");
    return kUsageError;
  }
  const std::string rootText = Narrow(root);
  kolvar::check::Disc disc;
  disc.drive = options.drive;
  if (disc.drive.empty()) {
    if (rootText.size() < 2 || rootText[1] != ':') {
      Complain("the root has no drive letter; name one with --drive");
      return kUsageError;
    }
    disc.drive = kolvar::UpperAscii(rootText.substr(0, 2));
  }
  disc.winDir = kolvar::WithBackslash(options.windowsDir.empty() ? kolvar::Sys().windowsDirectory()
                                                                 : options.windowsDir);
  Walk(root.size() == 3 ? root.substr(0, 2) : root, L"", disc.files, disc.hidden);
  disc.readHead = kolvar::check::HeadReader(rootText);
  // This system's conversion, not the reader machine's that the check installs meanwhile.
  kolvar::Os& editors = kolvar::Sys();
  disc.ansiReading = [&editors](const std::string& text) { return editors.inAnsiCodePage(text); };
  kolvar::check::SortFiles(disc.files);
  disc.discTable =
      kolvar::check::LoadTable(kolvar::WithBackslash(rootText) + kolvar::Sys().appTitle() + ".ext");
  if (!options.windowsTable.empty())
    disc.winTable = kolvar::check::LoadTable(Narrow(FullPath(Widen(options.windowsTable))));

  const kolvar::check::Result result = kolvar::check::CheckDisc(disc);
  const int exitCode = result.faults.empty() ? 0 : 1;
  if (options.predictions)
    return Print(kolvar::check::FormatPredictions(result.predictions), exitCode);
  return Print(kolvar::check::FormatReport(disc, rootText, result, options.faultsOnly), exitCode);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  kolvar::win32::Win32Os os;
  kolvar::win32::Win32Toolkit toolkit;
  kolvar::InstallPlatform(os, toolkit);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(Narrow(argv[i]));
  try {
    return Run(args);
  } catch (const kolvar::PlatformError& e) {
    Complain("the disc cannot be read (error " + std::to_string(e.number()) + ")");
  } catch (const std::exception& e) {
    Complain(e.what());
  }
  return kUsageError;
}
