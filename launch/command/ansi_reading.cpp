#include "launch/command/ansi_reading.h"

#include <algorithm>

#include "platform/services.h"

namespace kolvar {

bool ReadOtherwiseInAnsi(const std::string& text) {
  // Plain ASCII is the same text in every code page.
  if (std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; })) return false;
  const std::string ansi = Sys().inAnsiCodePage(text);
  for (char c : {'"', '\\', ' '}) {
    if (std::count(ansi.begin(), ansi.end(), c) > std::count(text.begin(), text.end(), c))
      return true;
  }
  return false;
}

}  // namespace kolvar
