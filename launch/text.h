// Small text helpers shared by the logic. Positions are 0-based here.
#pragma once

#include <cstddef>
#include <string>

namespace kolvar {

// Removes leading and trailing space characters (only spaces).
std::string Trim(const std::string& text);
// ASCII letters to lower case, every other byte unchanged: the result has the same length,
// so a position found in it is a position in the original.
std::string LowerAscii(const std::string& text);
std::string UpperAscii(const std::string& text);
// The length of UTF-8 text in UTF-16 units, as Windows counts a line's characters (a character
// outside the basic plane counts twice).
std::size_t Utf16Length(const std::string& text);
// Appends a backslash unless text already ends with one.
std::string WithBackslash(const std::string& text);

}  // namespace kolvar
