// What the layer refused, for the tests: one line per refusal in the file named by
// KOLVAR_STRICT_LOG (when it is set), and the error as the caller sees it.
#pragma once

#include <windows.h>

#include <string>

namespace strict {

// Appends "pid CALL: ERROR (RULE) PATH" to the log. Returns error, for `return Refuse(...)`.
DWORD Note(const wchar_t* call, DWORD error, const wchar_t* rule, const std::wstring& path);
// Appends a line as it stands.
void NoteLine(const std::wstring& line);

}  // namespace strict
