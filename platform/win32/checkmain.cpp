// Where Windows enters KolvarCheck.exe: the arguments, the walk over the disc, the tables read
// through the launcher's own services, and the report on standard output. Only reads.
#include <windows.h>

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
#include "platform/win32/base/win32_error.h"
#include "platform/win32/os/win32_os.h"
#include "platform/win32/toolkit/win32_toolkit.h"

namespace {

using kolvar::win32::Narrow;
using kolvar::win32::Widen;

constexpr int kUsageError = 2;

// A console gets UTF-16 (WriteConsoleW shows every character); a pipe or file gets UTF-8.
void Write(DWORD which, const std::string& text) {
  HANDLE out = GetStdHandle(which);
  DWORD mode = 0, done = 0;
  if (GetConsoleMode(out, &mode)) {
    const std::wstring wide = Widen(text);
    WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &done, nullptr);
  } else {
    WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
  }
}

std::wstring FullPath(const std::wstring& path) {
  const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return path;
  std::wstring full(needed, L'\0');
  full.resize(GetFullPathNameW(path.c_str(), needed, full.data(), nullptr));
  return full;
}

struct FindCloser {
  HANDLE handle;
  ~FindCloser() {
    if (handle != INVALID_HANDLE_VALUE) FindClose(handle);
  }
};

// Every file below folder, relative to it, and which of them are hidden or system; links to
// folders are not followed, so a loop on the disc cannot trap the walk.
void Walk(const std::wstring& folder, const std::wstring& prefix, kolvar::check::Disc& disc) {
  WIN32_FIND_DATAW found{};
  FindCloser search{FindFirstFileW((folder + L"\\*").c_str(), &found)};
  if (search.handle == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_NO_MORE_FILES) return;
    kolvar::win32::RaiseWin32(code);
  }
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        Walk(folder + L"\\" + name, prefix + name + L"\\", disc);
    } else {
      disc.files.push_back(Narrow(prefix + name));
      if (found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))
        disc.hidden.push_back(disc.files.back());
    }
  } while (FindNextFileW(search.handle, &found));
}

int Run(const std::vector<std::string>& args) {
  kolvar::check::Options options;
  if (const std::string error = kolvar::check::ParseOptions(args, options); !error.empty()) {
    Write(STD_ERROR_HANDLE, "KolvarCheck: " + error + "\n" + kolvar::check::kUsage);
    return kUsageError;
  }
  if (options.help) {
    Write(STD_OUTPUT_HANDLE, kolvar::check::kUsage);
    return 0;
  }
  std::wstring root = FullPath(Widen(options.root));
  while (root.size() > 3 && root.back() == L'\\') root.pop_back();
  const DWORD attributes = GetFileAttributesW(root.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    Write(STD_ERROR_HANDLE, "KolvarCheck: " + options.root + " is not a folder\n");
    return kUsageError;
  }
  const std::string rootText = Narrow(root);
  kolvar::check::Disc disc;
  disc.drive = options.drive;
  if (disc.drive.empty()) {
    if (rootText.size() < 2 || rootText[1] != ':') {
      Write(STD_ERROR_HANDLE, "KolvarCheck: the root has no drive letter; name one with --drive\n");
      return kUsageError;
    }
    disc.drive = kolvar::UpperAscii(rootText.substr(0, 2));
  }
  disc.winDir = kolvar::WithBackslash(options.windowsDir.empty() ? kolvar::Sys().windowsDirectory()
                                                                 : options.windowsDir);
  Walk(root.size() == 3 ? root.substr(0, 2) : root, L"", disc);
  disc.readHead = kolvar::check::HeadReader(rootText);
  kolvar::check::SortFiles(disc.files);
  disc.discTable =
      kolvar::check::LoadTable(kolvar::WithBackslash(rootText) + kolvar::Sys().appTitle() + ".ext");
  if (!options.windowsTable.empty())
    disc.winTable = kolvar::check::LoadTable(Narrow(FullPath(Widen(options.windowsTable))));

  const kolvar::check::Result result = kolvar::check::CheckDisc(disc);
  Write(STD_OUTPUT_HANDLE, kolvar::check::FormatReport(disc, rootText, result));
  return result.faults.empty() ? 0 : 1;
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
    Write(STD_ERROR_HANDLE,
          "KolvarCheck: the disc cannot be read (error " + std::to_string(e.number()) + ")\n");
  } catch (const std::exception& e) {
    Write(STD_ERROR_HANDLE, std::string("KolvarCheck: ") + e.what() + "\n");
  }
  return kUsageError;
}
