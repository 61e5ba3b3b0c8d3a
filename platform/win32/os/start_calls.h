// The system calls that start a program, reached through one table so that tests can stand in
// for answers Wine never gives: a program that needs administrator rights, the user refusing
// the elevation prompt, a 32-bit process on 64-bit Windows and the files only it sees through
// Sysnative, the folders where the system looks for a program named without one.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

namespace kolvar::win32 {

struct StartCalls {
  decltype(&CreateProcessW) createProcess;
  decltype(&ShellExecuteExW) shellExecuteEx;
  decltype(&IsWow64Process) isWow64Process;
  decltype(&GetFileAttributesW) fileAttributes;
  // CreateProcess's search order for a program named without a folder.
  std::vector<std::wstring> (*programSearchFolders)();
};

// The calls Win32Os::startProgram makes: the system's own unless a test replaced them.
StartCalls& SystemStartCalls();

}  // namespace kolvar::win32
