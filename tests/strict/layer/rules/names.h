// Names Windows refuses or changes.
#pragma once

#include <windows.h>

#include <string>

namespace strict {

enum class NameUse {
  Path,     // a file or folder named in full
  Pattern,  // FindFirstFile(Ex)W: * and ? (and the DOS wildcards < > ") in the last component
};

// ERROR_INVALID_NAME when the path holds a character no name may hold; 0 otherwise.
DWORD NameError(const wchar_t* path, NameUse use);

// The path the system goes to: in a plain path, a component's one trailing period goes, and
// the last component loses all its trailing periods and spaces; a last component that is a
// device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with any extension) names the device
// ("\\.\NUL"). A \\?\ path is taken literally.
std::wstring NameAsWindowsTakesIt(const wchar_t* path);

}  // namespace strict
