// The contract tests' machine on Windows (or Wine): the real services on fresh folders under
// the temporary folder. The second drive is the one KOLVAR_CONTRACT_OTHER_DRIVE names ("K:");
// without it the tests that need two drives are skipped.
#include <windows.h>

#include <sstream>
#include <string>

#include "platform/win32/base/text_convert.h"
#include "platform/win32/os/win32_os.h"
#include "tests/contract/contract_world.h"

namespace kolvar::contract {

namespace {

using win32::Narrow;
using win32::Widen;

std::wstring CurrentDirectory() {
  wchar_t buffer[MAX_PATH * 4];
  const DWORD length = GetCurrentDirectoryW(MAX_PATH * 4, buffer);
  return std::wstring(buffer, length);
}

std::wstring DriveVariable(wchar_t drive) {
  return std::wstring{L'=', drive, L':'};
}

// The world lays out and looks at files as a test's own hands, past what the system under
// test may take: a path of MAX_PATH - 12 characters or more goes in the \\?\ form, which
// Windows (and the strict layer these tests run under) takes at any length.
std::wstring Wide(const std::string& path) {
  std::wstring wide = Widen(path);
  if (wide.size() < MAX_PATH - 12 || wide.size() < 3 || wide[1] != L':') return wide;
  return L"\\\\?\\" + wide;
}

std::wstring Wide(const std::wstring& wide) {
  return Wide(Narrow(wide));
}

// Removes a folder and everything in it, attributes notwithstanding.
void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(Wide(folder + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_NORMAL);
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        DeleteFileW(Wide(path).c_str());
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(Wide(folder).c_str());
}

std::wstring UniqueName() {
  static int counter = 0;
  return L"kolvar-contract-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(++counter);
}

class Win32World : public ContractWorld {
 public:
  Win32World() : saved_(CurrentDirectory()) {
    wchar_t temp[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    root_ = std::wstring(temp, length) + UniqueName();
    CreateDirectoryW(root_.c_str(), nullptr);
    SetCurrentDirectoryW(root_.c_str());
    SetEnvironmentVariableW(DriveVariable(root_[0]).c_str(), root_.c_str());

    wchar_t drive[8] = {};
    if (GetEnvironmentVariableW(L"KOLVAR_CONTRACT_OTHER_DRIVE", drive, 8) > 0) {
      const wchar_t letter = drive[0] >= L'a' && drive[0] <= L'z' ? drive[0] - 32 : drive[0];
      const std::wstring driveRoot{letter, L':', L'\\'};
      if (GetDriveTypeW(driveRoot.c_str()) != DRIVE_NO_ROOT_DIR) {
        other_ = driveRoot + UniqueName();
        CreateDirectoryW(other_.c_str(), nullptr);
        // The drive starts at its root, as after a fresh start.
        SetEnvironmentVariableW(DriveVariable(letter).c_str(), nullptr);
      }
    }
  }

  ~Win32World() override {
    SetCurrentDirectoryW(saved_.c_str());
    RemoveTree(root_);
    if (!other_.empty()) RemoveTree(other_);
  }

  Os& os() override { return os_; }
  std::string root() override { return Narrow(root_); }
  std::string otherRoot() override { return Narrow(other_); }

  char missingDrive() override {
    const DWORD present = GetLogicalDrives();
    for (int letter = 'Y'; letter >= 'D'; --letter) {
      if ((present & (1u << (letter - 'A'))) == 0) return static_cast<char>(letter);
    }
    return 0;
  }
  // Wine cannot take a medium out of a drive, and neither can a test on Windows.
  char notReadyDrive() override { return 0; }

  void makeFile(const std::string& path, const std::string& bytes, bool hidden,
                bool system) override {
    const std::wstring wide = Wide(path);
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    DWORD attributes = 0;
    if (hidden) attributes |= FILE_ATTRIBUTE_HIDDEN;
    if (system) attributes |= FILE_ATTRIBUTE_SYSTEM;
    if (attributes != 0) SetFileAttributesW(wide.c_str(), attributes);
  }

  void makeFolder(const std::string& path) override {
    CreateDirectoryW(Wide(path).c_str(), nullptr);
  }

  void makeReadOnly(const std::string& path) override {
    const std::wstring wide = Wide(path);
    SetFileAttributesW(wide.c_str(), GetFileAttributesW(wide.c_str()) | FILE_ATTRIBUTE_READONLY);
  }

  // Whether the folder lists the name: a file pending deletion (a new file while it is
  // written) is there, though Windows refuses a look at its attributes.
  bool exists(const std::string& path) override {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(Wide(path).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
  }

  bool isFolder(const std::string& path) override {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  }

  std::string content(const std::string& path) override {
    HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) {
      bytes.append(buffer, got);
    }
    CloseHandle(file);
    return bytes;
  }

  std::string dump() override {
    std::ostringstream out;
    out << "current directory " << Narrow(CurrentDirectory()) << "\n";
    dumpFolder(root_, out);
    if (!other_.empty()) dumpFolder(other_, out);
    return out.str();
  }

 private:
  void dumpFolder(const std::wstring& folder, std::ostringstream& out) {
    out << Narrow(folder) << "\\\n";
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(Wide(folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        dumpFolder(folder + L"\\" + name, out);
      } else {
        out << Narrow(folder + L"\\" + name) << " attributes " << found.dwFileAttributes << "\n";
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }

  win32::Win32Os os_;
  std::wstring saved_;
  std::wstring root_;
  std::wstring other_;
};

}  // namespace

std::unique_ptr<ContractWorld> MakeContractWorld() {
  return std::make_unique<Win32World>();
}

}  // namespace kolvar::contract
