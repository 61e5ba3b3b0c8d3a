#include "platform/name_match.h"

#include "platform/name_case.h"

namespace kolvar {

bool WildMatch(const std::string& pattern, const std::string& name) {
  if (pattern == "*.*") return true;
  const std::string p = UpperName(pattern), n = UpperName(name);
  std::size_t pi = 0, ni = 0, star = std::string::npos, mark = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == '?' || p[pi] == n[ni])) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ni;
    } else if (star != std::string::npos) {
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

}  // namespace kolvar
