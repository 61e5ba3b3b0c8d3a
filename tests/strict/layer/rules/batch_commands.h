// Batch files started with a command line longer than cmd.exe takes.
#pragma once

#include <windows.h>

namespace strict {

// Whether CreateProcessW with these arguments would have cmd.exe run a command line longer
// than it takes: a .bat or .cmd program, or cmd.exe itself with /c or /k.
bool BatchLineTooLong(const wchar_t* application, const wchar_t* commandLine);

// The command line cmd.exe runs in its place: it says what cmd.exe says and ends with 1.
const wchar_t* RefusedBatchCommand();

}  // namespace strict
