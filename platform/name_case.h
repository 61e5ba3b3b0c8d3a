// File names compared as Windows compares them: every character through the system's upper-case
// table, one UTF-16 unit to one (simple case mapping), so "néző.exe" and "NÉZŐ.EXE" are one
// name, and nothing else changes (no accents dropped, no "ß" made "SS").
#pragma once

#include <string>

namespace kolvar {

// The name in upper case as Windows folds it for a comparison; UTF-8 in and out, bytes that
// are not UTF-8 unchanged.
std::string UpperName(const std::string& utf8);

// True when Windows takes a and b for the same name.
bool SameName(const std::string& a, const std::string& b);

}  // namespace kolvar
