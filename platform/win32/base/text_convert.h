// UTF-8 inside the launcher, UTF-16 at the Win32 boundary: the one place that converts.
#pragma once

#include <string>
#include <string_view>

namespace kolvar::win32 {

// Invalid sequences become U+FFFD; neither direction throws for bad input.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace kolvar::win32
