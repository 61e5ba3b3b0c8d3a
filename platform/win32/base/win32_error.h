// Win32 error codes turned into the launcher's error numbers (errors.h), in one table.
#pragma once

namespace kolvar::win32 {

// The launcher's number for a Win32 error code (GetLastError); 75 for codes not listed.
int ErrorNumberFor(unsigned long win32Code);
// Throws PlatformError for win32Code.
[[noreturn]] void RaiseWin32(unsigned long win32Code);
// Throws PlatformError for GetLastError().
[[noreturn]] void RaiseLastError();

}  // namespace kolvar::win32
