// A name against a folder search's pattern, as the machines that stand in for Windows (the
// simulated one, the reader's) match it.
#pragma once

#include <string>

namespace kolvar {

// True when name matches pattern: "*" stands for any run of characters, "?" for one byte of
// the UTF-8 text, and the rest compares as SameName does; "*.*" matches every name, as on
// Windows.
bool WildMatch(const std::string& pattern, const std::string& name);

}  // namespace kolvar
