// Win32 error codes turned into the launcher's error numbers (errors.h), in one table.
#pragma once

namespace kolvar::win32 {

// ERROR_ELEVATION_REQUIRED: the program asks for administrator rights (MinGW's headers lack it).
inline constexpr unsigned long kElevationRequired = 740;

// The launcher's number for a Win32 error code (GetLastError); 75 for codes not listed.
int ErrorNumberFor(unsigned long win32Code);
// The number for a failed start of a program. The program's folder missing
// (ERROR_PATH_NOT_FOUND) is the program not found, 53; elsewhere that code is a path not
// found, 76.
int StartErrorNumberFor(unsigned long win32Code);
// Throws PlatformError for win32Code.
[[noreturn]] void RaiseWin32(unsigned long win32Code);
// Throws PlatformError for GetLastError().
[[noreturn]] void RaiseLastError();

}  // namespace kolvar::win32
