// How a program that reads its command line in the system code page sees an argument.
#pragma once

#include <string>

namespace kolvar {

// True when a program that reads its command line in the system code page would find in text
// a double quote, a backslash or a space that text does not hold: Windows converts the line for
// it by best fit (Os::inAnsiCodePage), so a full-width quote in a folder's name would end the
// argument there, a full-width backslash would name another folder, a wide space would split
// the argument in two.
bool ReadOtherwiseInAnsi(const std::string& text);

}  // namespace kolvar
