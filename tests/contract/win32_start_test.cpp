// Starting programs on Windows where Wine cannot show the system's answer: the system's calls
// are replaced by stand-ins that give the documented answers (740 for a program that needs
// administrator rights, 1223 when the user refuses the elevation prompt, a 32-bit process on
// 64-bit Windows), and the tests check what the launcher hands the system. Also the table of
// Win32 error codes.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/win32/base/text_convert.h"
#include "platform/win32/base/win32_error.h"
#include "platform/win32/os/command_line.h"
#include "platform/win32/os/start_calls.h"
#include "platform/win32/os/win32_os.h"
#include "tests/contract/contract_world.h"

namespace kolvar::contract {
namespace {

using win32::Widen;

// What the stand-ins were asked, and what they answer.
struct SystemSide {
  // CreateProcessW
  DWORD createError = ERROR_SUCCESS;  // the error it fails with; success when 0
  int creates = 0;
  bool programNamedApart = false;
  std::wstring commandLine;
  DWORD creationFlags = 0;
  DWORD startupFlags = 0;
  WORD show = 0;
  // ShellExecuteExW
  DWORD shellError = ERROR_SUCCESS;
  int shells = 0;
  ULONG mask = 0;
  std::wstring verb, file, parameters, directory;
  bool parametersGiven = false;
  int shellShow = 0;
  UINT errorModeDuringShell = 0;
  // IsWow64Process
  BOOL wow64 = FALSE;
  // GetFileAttributesW: files that exist besides the real ones (what Sysnative shows)
  std::vector<std::wstring> files;
  // The search order for a program without a folder; the system's own when empty
  std::vector<std::wstring> searchFolders;
};

SystemSide side;

std::wstring Text(const wchar_t* text) {
  return text == nullptr ? L"" : text;
}

BOOL WINAPI StandInCreateProcess(LPCWSTR application, LPWSTR commandLine, LPSECURITY_ATTRIBUTES,
                                 LPSECURITY_ATTRIBUTES, BOOL, DWORD flags, LPVOID, LPCWSTR,
                                 LPSTARTUPINFOW startup, LPPROCESS_INFORMATION process) {
  ++side.creates;
  side.programNamedApart = application != nullptr;
  side.commandLine = Text(commandLine);
  side.creationFlags = flags;
  side.startupFlags = startup->dwFlags;
  side.show = startup->wShowWindow;
  if (side.createError != ERROR_SUCCESS) {
    SetLastError(side.createError);
    return FALSE;
  }
  *process = PROCESS_INFORMATION{};
  return TRUE;
}

BOOL WINAPI StandInShellExecute(SHELLEXECUTEINFOW* info) {
  ++side.shells;
  side.mask = info->fMask;
  side.verb = Text(info->lpVerb);
  side.file = Text(info->lpFile);
  side.parametersGiven = info->lpParameters != nullptr;
  side.parameters = Text(info->lpParameters);
  side.directory = Text(info->lpDirectory);
  side.shellShow = info->nShow;
  side.errorModeDuringShell = GetErrorMode();
  if (side.shellError != ERROR_SUCCESS) {
    SetLastError(side.shellError);
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI StandInIsWow64Process(HANDLE, PBOOL wow64) {
  *wow64 = side.wow64;
  return TRUE;
}

win32::StartCalls systemCalls = win32::SystemStartCalls();

DWORD WINAPI StandInFileAttributes(LPCWSTR path) {
  if (std::find(side.files.begin(), side.files.end(), path) != side.files.end()) {
    return FILE_ATTRIBUTE_NORMAL;
  }
  return GetFileAttributesW(path);
}

std::vector<std::wstring> StandInSearchFolders() {
  return side.searchFolders.empty() ? systemCalls.programSearchFolders() : side.searchFolders;
}

std::wstring WindowsDirectory() {
  wchar_t buffer[MAX_PATH];
  return std::wstring(buffer, GetWindowsDirectoryW(buffer, MAX_PATH));
}

class StartSeam : public ::testing::Test {
 protected:
  StartSeam() : saved_(win32::SystemStartCalls()) {
    side = SystemSide{};
    win32::SystemStartCalls() =
        win32::StartCalls{&StandInCreateProcess, &StandInShellExecute, &StandInIsWow64Process,
                          &StandInFileAttributes, &StandInSearchFolders};
  }
  ~StartSeam() override { win32::SystemStartCalls() = saved_; }

  // The launcher's current directory, as the start steps left it.
  std::wstring Current() { return Widen(os.currentDirectory()); }

  std::unique_ptr<ContractWorld> world = MakeContractWorld();
  Os& os = world->os();

 private:
  win32::StartCalls saved_;
};

TEST_F(StartSeam, AProgramGetsTheSystemsDefaultErrorModeAndANormalWindow) {
  const UINT quiet = GetErrorMode();
  EXPECT_NE(quiet & SEM_FAILCRITICALERRORS, 0u) << "the launcher keeps quiet for its own work";
  EXPECT_EQ(ErrorOf([&] { os.startProgram("C:\\X\\A.EXE  /S \"x y\" "); }), 0);
  EXPECT_EQ(side.creates, 1);
  EXPECT_FALSE(side.programNamedApart);
  EXPECT_EQ(side.commandLine, L"C:\\X\\A.EXE  /S \"x y\" ");
  EXPECT_NE(side.creationFlags & CREATE_DEFAULT_ERROR_MODE, 0u);
  EXPECT_NE(side.startupFlags & STARTF_USESHOWWINDOW, 0u);
  EXPECT_EQ(side.show, SW_SHOWNORMAL);
  EXPECT_EQ(side.shells, 0);
  EXPECT_EQ(GetErrorMode(), quiet);
}

// A program that needs administrator rights starts through the shell, which shows the
// elevation prompt: program, parameters and folder apart, shown normally, nothing waits.
TEST_F(StartSeam, AProgramThatNeedsAdministratorRightsStartsThroughTheShell) {
  const struct {
    std::wstring line;
    std::wstring file;
    std::wstring parameters;
  } cases[] = {
      {L"D:\\DISK1\\SETUP.EXE", L"D:\\DISK1\\SETUP.EXE", L""},
      {L"D:\\DISK1\\SETUP.EXE /S  /D=C:\\A B ", L"D:\\DISK1\\SETUP.EXE", L"/S  /D=C:\\A B "},
      {L"D:\\UNZIP.EXE D:\\ARC\\A.ZIP  C:\\VELK_CD ", L"D:\\UNZIP.EXE",
       L"D:\\ARC\\A.ZIP  C:\\VELK_CD "},
      {L"D:\\X.EXE\t \"a b\"", L"D:\\X.EXE", L"\"a b\""},
      {L"\"D:\\MY DISC\\SETUP.EXE\" /S", L"D:\\MY DISC\\SETUP.EXE", L"/S"},
      {L"\"D:\\MY DISC\\SETUP.EXE\"/S", L"D:\\MY DISC\\SETUP.EXE", L"/S"},
      {L"\"D:\\MY DISC\\SETUP.EXE", L"D:\\MY DISC\\SETUP.EXE", L""},
      // The system adds ".exe" to a name without an extension; so does the launcher.
      {L"D:\\V1.2\\SETUP /S", L"D:\\V1.2\\SETUP.exe", L"/S"},
      {L"D:\\MY DISC\\SETUP.EXE", L"D:\\MY.exe", L"DISC\\SETUP.EXE"},
  };
  const UINT quiet = GetErrorMode();
  for (const auto& c : cases) {
    SCOPED_TRACE(win32::Narrow(c.line));
    side = SystemSide{};
    side.createError = win32::kElevationRequired;
    EXPECT_EQ(ErrorOf([&] { os.startProgram(win32::Narrow(c.line)); }), 0);
    EXPECT_EQ(side.creates, 1);
    ASSERT_EQ(side.shells, 1);
    EXPECT_EQ(side.verb, L"runas");
    EXPECT_EQ(side.file, c.file);
    EXPECT_EQ(side.parameters, c.parameters);
    EXPECT_EQ(side.parametersGiven, !c.parameters.empty());
    EXPECT_EQ(side.directory, Current());
    EXPECT_EQ(side.shellShow, SW_SHOWNORMAL);
    EXPECT_EQ(side.mask & (SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI),
              static_cast<ULONG>(SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI));
    EXPECT_EQ(side.mask & SEE_MASK_NOCLOSEPROCESS, 0u) << "nothing waits for the program";
    EXPECT_EQ(side.errorModeDuringShell, 0u) << "the program gets the default error mode";
    EXPECT_EQ(GetErrorMode(), quiet);
  }
}

// The folder the start steps made current is the program's working folder.
TEST_F(StartSeam, TheElevatedProgramStartsInTheCurrentFolder) {
  world->makeFolder(world->root() + "\\DISK1");
  world->makeFile(world->root() + "\\DISK1\\SETUP.EXE", "MZ");
  os.changeDirectory(world->root() + "\\DISK1");
  side.createError = win32::kElevationRequired;
  os.startProgram("SETUP.EXE");
  EXPECT_EQ(side.directory, Widen(world->root() + "\\DISK1"));
  EXPECT_EQ(side.file, Widen(world->root() + "\\DISK1\\SETUP.EXE"));
}

// A program named without a folder is the one CreateProcess found: the first of the search
// folders that holds it, handed to the shell with its full path. The shell's own search would
// look elsewhere first (App Paths, never the launcher's folder).
TEST_F(StartSeam, TheElevatedProgramIsTheOneFoundInTheSystemsSearchOrder) {
  const std::string root = world->root();
  const char* const names[] = {"OWN", "CURRENT", "SYSTEM32", "SYSTEM", "WINDOWS", "PATH1", "PATH2"};
  for (const char* name : names) {
    world->makeFolder(root + "\\" + name);
    side.searchFolders.push_back(Widen(root + "\\" + name));
  }
  side.searchFolders[0] += L"\\";  // the launcher's folder comes with its backslash
  const struct {
    std::vector<std::string> holders;  // the folders that hold SETUP.EXE
    std::string found;
  } cases[] = {
      {{"PATH2"}, "PATH2"},
      {{"PATH1", "PATH2"}, "PATH1"},
      {{"WINDOWS", "PATH1"}, "WINDOWS"},
      {{"SYSTEM", "WINDOWS"}, "SYSTEM"},
      {{"SYSTEM32", "SYSTEM"}, "SYSTEM32"},
      {{"CURRENT", "SYSTEM32"}, "CURRENT"},
      {{"OWN", "CURRENT", "PATH2"}, "OWN"},
  };
  const std::vector<std::wstring> folders = side.searchFolders;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.found);
    for (const std::string& holder : c.holders)
      world->makeFile(root + "\\" + holder + "\\SETUP.EXE", "MZ");
    for (const char* line : {"SETUP /S", "SETUP.EXE /S", "\"SETUP.EXE\" /S"}) {
      side = SystemSide{};
      side.searchFolders = folders;
      side.createError = win32::kElevationRequired;
      os.startProgram(line);
      // "SETUP" is looked for as "SETUP.exe", as the system adds the extension.
      const std::wstring expected = Widen(root + "\\" + c.found + "\\SETUP.EXE");
      EXPECT_EQ(_wcsicmp(side.file.c_str(), expected.c_str()), 0)
          << line << ": " << win32::Narrow(side.file);
      EXPECT_EQ(side.parameters, L"/S");
    }
    for (const std::string& holder : c.holders) {
      ASSERT_TRUE(DeleteFileW(Widen(root + "\\" + holder + "\\SETUP.EXE").c_str()));
    }
  }
  // A relative name with a folder is searched for in the same order ("SUB\\SETUP.EXE" in each
  // search folder); one that begins with ".\\" or "..\\" is the file in the current folder
  // or none, and so is one with a drive or a leading backslash as written.
  world->makeFolder(root + "\\PATH1\\SUB");
  world->makeFile(root + "\\PATH1\\SUB\\SETUP.EXE", "MZ");
  os.changeDirectory(root);
  const auto elevated = [&](const std::string& line) {
    side = SystemSide{};
    side.searchFolders = folders;
    side.createError = win32::kElevationRequired;
    os.startProgram(line);
    return win32::Narrow(side.file);
  };
  EXPECT_EQ(elevated("SUB\\SETUP.EXE /S"), root + "\\PATH1\\SUB\\SETUP.EXE");
  EXPECT_EQ(elevated(".\\SUB\\SETUP.EXE /S"), ".\\SUB\\SETUP.EXE");  // not found: as written
  world->makeFolder(root + "\\SUB");
  world->makeFile(root + "\\SUB\\SETUP.EXE", "MZ");
  EXPECT_EQ(elevated(".\\SUB\\SETUP.EXE /S"), root + "\\SUB\\SETUP.EXE");
  world->makeFolder(root + "\\OWN\\SUB");
  world->makeFile(root + "\\OWN\\SUB\\SETUP.EXE", "MZ");
  EXPECT_EQ(elevated("SUB\\SETUP.EXE /S"), root + "\\OWN\\SUB\\SETUP.EXE");
  const std::string rooted = root.substr(2) + "\\PATH1\\SUB\\SETUP.EXE";  // no drive
  EXPECT_EQ(elevated(rooted + " /S"), root + "\\PATH1\\SUB\\SETUP.EXE");
  EXPECT_EQ(elevated("\\SUB\\SETUP.EXE /S"), "\\SUB\\SETUP.EXE");  // the drive's root: none
}

// Without a stand-in the search order is the system's own, as CreateProcess documents it.
TEST(ProgramSearchFolders, TheSystemsOrder) {
  const std::vector<std::wstring> folders = win32::SystemStartCalls().programSearchFolders();
  ASSERT_GE(folders.size(), 5u);
  wchar_t module[MAX_PATH];
  const std::wstring own(module, GetModuleFileNameW(nullptr, module, MAX_PATH));
  EXPECT_EQ(folders[0], own.substr(0, own.find_last_of(L'\\') + 1));
  wchar_t current[MAX_PATH];
  EXPECT_EQ(folders[1], std::wstring(current, GetCurrentDirectoryW(MAX_PATH, current)));
  wchar_t system[MAX_PATH];
  EXPECT_EQ(folders[2], std::wstring(system, GetSystemDirectoryW(system, MAX_PATH)));
  EXPECT_EQ(folders[3], WindowsDirectory() + L"\\System");
  EXPECT_EQ(folders[4], WindowsDirectory());

  const std::vector<std::wstring> split = win32::ProgramSearchFolders(
      L"D:\\", L"E:\\X", L"C:\\W\\system32", L"C:\\W\\", L"C:\\A;;D:\\B C\\;");
  const std::vector<std::wstring> expected = {
      L"D:\\", L"E:\\X", L"C:\\W\\system32", L"C:\\W\\System", L"C:\\W\\", L"C:\\A", L"D:\\B C\\"};
  EXPECT_EQ(split, expected);
}

// An unquoted program with blanks in it is the program the system found, piece by piece.
TEST_F(StartSeam, TheShellGetsTheProgramTheSystemFound) {
  const std::string root = world->root();
  world->makeFolder(root + "\\MY DISC");
  world->makeFile(root + "\\MY DISC\\SETUP.EXE", "MZ");
  side.createError = win32::kElevationRequired;
  os.startProgram(root + "\\MY DISC\\SETUP.EXE  /S ");
  EXPECT_EQ(side.file, Widen(root + "\\MY DISC\\SETUP.EXE"));
  EXPECT_EQ(side.parameters, L"/S ");

  world->makeFile(root + "\\MY.EXE", "MZ");  // the system tries this one first
  side = SystemSide{};
  side.createError = win32::kElevationRequired;
  os.startProgram(root + "\\MY DISC\\SETUP.EXE  /S ");
  EXPECT_EQ(side.file, Widen(root + "\\MY.exe"));
  EXPECT_EQ(side.parameters, L"DISC\\SETUP.EXE  /S ");
}

TEST_F(StartSeam, WhatTheElevationEndsIn) {
  const struct {
    DWORD shellError;
    int number;  // 0: the start returns as after a successful start
  } cases[] = {
      {ERROR_SUCCESS, 0},
      {ERROR_CANCELLED, 0},  // the user refused the prompt: no report
      {ERROR_FILE_NOT_FOUND, err::FileNotFound},
      {ERROR_PATH_NOT_FOUND, err::FileNotFound},
      {ERROR_ACCESS_DENIED, err::PermissionDenied},
      {ERROR_ACCESS_DISABLED_BY_POLICY, err::PermissionDenied},
  };
  for (const auto& c : cases) {
    side = SystemSide{};
    side.createError = win32::kElevationRequired;
    side.shellError = c.shellError;
    EXPECT_EQ(ErrorOf([&] { os.startProgram("D:\\SETUP.EXE /S"); }), c.number) << c.shellError;
    EXPECT_EQ(side.shells, 1);
  }
}

TEST_F(StartSeam, OtherRefusalsAreReportedWithoutTheShell) {
  const struct {
    DWORD createError;
    int number;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, err::FileNotFound},
      {ERROR_PATH_NOT_FOUND, err::FileNotFound},  // the program's folder is missing
      {ERROR_ACCESS_DENIED, err::PermissionDenied},
      {ERROR_BAD_EXE_FORMAT, err::BadFileName},
      {ERROR_EXE_MACHINE_TYPE_MISMATCH, err::BadFileName},
      {ERROR_NOT_READY, err::DiskNotReady},
      {ERROR_CANCELLED, err::DeviceIo},  // reported: only the shell's prompt is the user's choice
  };
  for (const auto& c : cases) {
    side = SystemSide{};
    side.createError = c.createError;
    EXPECT_EQ(ErrorOf([&] { os.startProgram("D:\\X\\A.EXE"); }), c.number) << c.createError;
    EXPECT_EQ(side.shells, 0);
  }
}

// A 32-bit launcher on 64-bit Windows names the system's own programs through Sysnative, where
// the file is there; a program that only the 32-bit system folder holds keeps its name. The
// shell, whose elevated process a 64-bit service makes, always gets the system32 name.
TEST_F(StartSeam, SystemProgramsOfA32BitLauncherOn64BitWindows) {
  const std::wstring windows = WindowsDirectory();
  const std::wstring sysnative = windows + L"\\Sysnative\\";
  const struct {
    BOOL wow64;
    std::wstring line;
    std::wstring started;
  } cases[] = {
      {TRUE, windows + L"\\System32\\notepad.exe D:\\A.TXT",
       windows + L"\\Sysnative\\notepad.exe D:\\A.TXT"},
      {TRUE, L"\"" + windows + L"\\system32\\notepad.exe\" D:\\A.TXT",
       L"\"" + windows + L"\\Sysnative\\notepad.exe\" D:\\A.TXT"},
      {TRUE, windows + L"\\system32\\notepad /p", windows + L"\\Sysnative\\notepad /p"},
      // Put there by a 32-bit installer: only SysWOW64 holds it.
      {TRUE, windows + L"\\system32\\oldtool.exe /x", windows + L"\\system32\\oldtool.exe /x"},
      {TRUE, L"D:\\TOOLS\\system32\\x.exe", L"D:\\TOOLS\\system32\\x.exe"},
      {TRUE, L"D:\\X.EXE " + windows + L"\\system32\\notepad.exe",
       L"D:\\X.EXE " + windows + L"\\system32\\notepad.exe"},
      {FALSE, windows + L"\\system32\\notepad.exe D:\\A.TXT",
       windows + L"\\system32\\notepad.exe D:\\A.TXT"},
  };
  for (const auto& c : cases) {
    side = SystemSide{};
    side.wow64 = c.wow64;
    side.files = {sysnative + L"notepad.exe", sysnative + L"tool.exe"};
    os.startProgram(win32::Narrow(c.line));
    EXPECT_EQ(side.commandLine, c.started);
  }
  for (const std::wstring& name : {std::wstring(L"tool.exe"), std::wstring(L"oldtool.exe")}) {
    side = SystemSide{};
    side.wow64 = TRUE;
    side.files = {sysnative + L"tool.exe"};
    side.createError = win32::kElevationRequired;
    os.startProgram(win32::Narrow(windows + L"\\system32\\" + name + L" /x"));
    EXPECT_EQ(side.file, windows + L"\\system32\\" + name);
    EXPECT_EQ(side.parameters, L"/x");
  }
}

TEST(NativeSystemProgram, OnlySystem32OfTheWindowsDirectoryOfARedirectedProcess) {
  const struct {
    std::wstring program;
    std::wstring windows;
    bool wow64;
    std::wstring named;
  } cases[] = {
      {L"C:\\WINDOWS\\system32\\notepad.exe", L"C:\\WINDOWS", true,
       L"C:\\WINDOWS\\Sysnative\\notepad.exe"},
      {L"c:\\windows\\SYSTEM32\\sub\\x.exe", L"C:\\Windows\\", true,
       L"C:\\Windows\\Sysnative\\sub\\x.exe"},
      {L"C:\\WINDOWS\\system32\\notepad.exe", L"C:\\WINDOWS", false,
       L"C:\\WINDOWS\\system32\\notepad.exe"},
      {L"C:\\WINDOWS\\system32", L"C:\\WINDOWS", true, L"C:\\WINDOWS\\system32"},
      {L"C:\\WINDOWS\\system32\\", L"C:\\WINDOWS", true, L"C:\\WINDOWS\\system32\\"},
      {L"C:\\WINDOWS\\system320\\x.exe", L"C:\\WINDOWS", true, L"C:\\WINDOWS\\system320\\x.exe"},
      {L"C:\\WINDOWS\\SysWOW64\\x.exe", L"C:\\WINDOWS", true, L"C:\\WINDOWS\\SysWOW64\\x.exe"},
      {L"D:\\WINDOWS\\system32\\x.exe", L"C:\\WINDOWS", true, L"D:\\WINDOWS\\system32\\x.exe"},
      {L"system32\\x.exe", L"C:\\WINDOWS", true, L"system32\\x.exe"},
      {L"C:\\WINDOWS\\system32\\x.exe", L"", true, L"C:\\WINDOWS\\system32\\x.exe"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(win32::NativeSystemProgram(c.program, c.windows, c.wow64), c.named)
        << win32::Narrow(c.program);
  }
}

TEST(Win32Errors, EachCodeToTheNearestNumber) {
  const struct {
    unsigned long code;
    int number;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, err::FileNotFound},
      {ERROR_PATH_NOT_FOUND, err::PathNotFound},
      {ERROR_ACCESS_DENIED, err::PermissionDenied},
      {win32::kElevationRequired, err::PermissionDenied},
      {225, err::PermissionDenied},    // a virus found in the file
      {226, err::PermissionDenied},    // the file removed as a virus
      {1260, err::PermissionDenied},   // blocked by policy
      {1295, err::DiskFull},           // the disk quota is used up
      {223, err::DiskFull},            // larger than the file system takes
      {59, err::DeviceIo},             // an unexpected network error
      {64, err::DeviceUnavailable},    // the network name is gone
      {433, err::DeviceUnavailable},   // no such device
      {1617, err::DeviceUnavailable},  // the device was removed
      {1785, err::DiskNotReady},       // a disc the system does not recognise
      {483, err::DeviceIo},            // a hardware error of the device
      {193, err::BadFileName},         // not a program of this system (16-bit, damaged)
      {216, err::BadFileName},         // a program for another processor
      {191, err::BadFileName},
      {ERROR_NOT_READY, err::DiskNotReady},
      {ERROR_DISK_FULL, err::DiskFull},
      {4551, err::PermissionDenied},  // code integrity: Smart App Control, S mode
      {577, err::PermissionDenied},   // a signature check refuses the program
      {4556, err::PermissionDenied},  // Smart App Control's reputation check
      {4581, err::PermissionDenied},  // ... which could not be reached
      {1006, err::DiskNotReady},      // the disc was ejected or changed during a read
      {65, err::PermissionDenied},    // a network drive refuses access
      {1272, err::PermissionDenied},  // a guest logon to a share, blocked
      {121, err::DeviceIo},           // a network drive that stops answering
      {1232, err::PathNotFound},      // a server that cannot be reached
      {362, err::DeviceUnavailable},  // a cloud folder's provider is not running
      {11, err::BadFileName},         // a damaged program
      {14001, err::BadFileName},      // a program whose side-by-side manifest is broken
      {303, err::PermissionDenied},   // the file is being deleted
      {1450, 7},                      // the system's resources are used up
      {50, err::DeviceIo},            // a device or file system without the call
      {1, err::DeviceIo},             // ... that says so another way
      {4559, err::PermissionDenied},  // Smart App Control, its cloud out of reach
      {80, err::PathFileAccess},      // a name that is taken
      {183, err::PathFileAccess},     // ... for a folder too
      {99999, err::DeviceIo},         // anything not listed: never "a name that is taken"
  };
  for (const auto& c : cases) EXPECT_EQ(win32::ErrorNumberFor(c.code), c.number) << c.code;
  // Only a start reads a missing folder as a missing program.
  EXPECT_EQ(win32::StartErrorNumberFor(ERROR_PATH_NOT_FOUND), err::FileNotFound);
  EXPECT_EQ(win32::StartErrorNumberFor(ERROR_ACCESS_DENIED), err::PermissionDenied);
  EXPECT_EQ(win32::StartErrorNumberFor(ERROR_NOT_READY), err::DiskNotReady);
}

}  // namespace
}  // namespace kolvar::contract
