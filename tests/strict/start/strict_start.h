// Starts a program with the strict layer loaded into it, as the tests start Kolvar.exe and
// KolvarCheck.exe: CreateProcessW suspended, LoadLibraryW of the layer in a thread of the new
// process, a wait for the layer's word that it has taken over the program's import table,
// then the program's own thread goes on. The layer is the DLL named by KOLVAR_STRICT_LAYER.
#pragma once

#include <windows.h>

#include <string>

namespace strict {

// As CreateProcessW. False, with the process ended and the reason in *why, when the program
// cannot be started or the layer cannot be loaded into it: nothing runs without the layer.
bool StartUnderLayer(const wchar_t* application, wchar_t* commandLine, BOOL inherit, DWORD flags,
                     void* environment, const wchar_t* currentDirectory, STARTUPINFOW* startup,
                     PROCESS_INFORMATION* info, std::wstring* why);

}  // namespace strict
