// The destination of a copy on any argument and any folder text: the argument is split at its
// last "\" or "/", and the destination built from the folder and the name either is refused or,
// read the way Windows reads a path, lies directly in the folder under exactly that name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "copy/destination.h"
#include "launch/main.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using kolvar::fuzz::Lower;
using kolvar::fuzz::Trimmed;

// A path as Windows reads it (the documented normalisation of a Win32 path): "/" is "\", the
// root (a drive "X:", a share "\\server\share", a lone "\") stays, "." goes, ".." drops the
// segment before it but never the root, a segment that ends in one dot loses it, and the last
// segment loses its trailing dots and spaces unless the path ends in a separator.
std::vector<std::string> WindowsReading(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  std::vector<std::string> out;
  std::size_t at = 0;
  if (path.size() >= 2 && path[1] == ':') {
    out.push_back(Lower(path.substr(0, 2)));
    at = 2;
  } else if (path.rfind("\\\\", 0) == 0) {
    out.push_back("\\\\");
    at = 2;
  }
  const std::size_t roots = out.size();
  // Rooted on the current drive or on a drive, not relative (a share is always rooted).
  if (out.empty() || out[0] != "\\\\")
    if (at < path.size() && path[at] == '\\') out.push_back("\\");
  const std::size_t fixed = out.size();
  const bool endsInSeparator = !path.empty() && path.back() == '\\';
  std::vector<std::string> segments;
  std::string segment;
  for (std::size_t i = at; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '\\') {
      segment += path[i];
      continue;
    }
    if (!segment.empty()) segments.push_back(segment);
    segment.clear();
  }
  for (std::size_t i = 0; i < segments.size(); ++i) {
    std::string s = segments[i];
    const bool last = i + 1 == segments.size();
    if (s == ".") continue;
    if (s == "..") {
      if (out.size() > fixed && out.back() != "..") {
        out.pop_back();
      } else if (fixed == roots && fixed == 0) {
        out.push_back("..");  // relative: climbs above where it starts
      }
      continue;
    }
    if (last && !endsInSeparator) {
      while (!s.empty() && (s.back() == '.' || s.back() == ' ')) s.pop_back();
    } else if (s.size() >= 2 && s.back() == '.' && s[s.size() - 2] != '.') {
      s.pop_back();
    }
    out.push_back(Lower(s));
  }
  return out;
}

bool PlainName(const std::string& name) {
  if (name.empty() || name.size() > 40) return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) out += "[" + p + "]";
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The input: the argument, a line feed, the folder text.
  const std::string input(reinterpret_cast<const char*>(data), size);
  const auto lf = input.find('\n');
  const std::string argument = Trimmed(input.substr(0, lf));
  const std::string folder = lf == std::string::npos ? "" : Trimmed(input.substr(lf + 1));

  std::string dir, name;
  kolvar::SplitCmdLine(argument, dir, name);
  FUZZ_CHECK(dir + name == argument, argument);
  FUZZ_CHECK(name.find_first_of("\\/") == std::string::npos, name);

  // Devices by the system's list of reserved names, before the first dot, any case.
  std::string base = name.substr(0, name.find('.'));
  while (!base.empty() && (base.back() == ' ' || base.back() == '.')) base.pop_back();
  for (char& c : base)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const bool device = base == "CON" || base == "PRN" || base == "AUX" || base == "NUL" ||
                      ((base.rfind("COM", 0) == 0 || base.rfind("LPT", 0) == 0) &&
                       base.size() == 4 && base[3] >= '0' && base[3] <= '9');

  const kolvar::Destination d = kolvar::BuildDestination(folder, name);
  if (d.check != kolvar::DestinationCheck::Ok) {
    FUZZ_CHECK(d.path.empty(), d.path);
    // Letters and digits with at most one dot inside, in a folder of such names under "C:\",
    // are never refused unless they name a device.
    const auto dot = name.find('.');
    const bool plainName = dot == std::string::npos
                               ? PlainName(name)
                               : PlainName(name.substr(0, dot)) && PlainName(name.substr(dot + 1));
    std::string levels = folder.size() > 3 ? folder.substr(3) : "";
    for (char& c : levels)
      if (c == '\\') c = '_';
    const bool plainFolder = folder.rfind("C:\\", 0) == 0 &&
                             (levels.empty() || PlainName(levels)) &&
                             folder.find("\\\\") == std::string::npos && folder.back() != '\\';
    FUZZ_CHECK(!(plainName && plainFolder && !device), "refused " + folder + " | " + name);
    return 0;
  }

  FUZZ_CHECK(!device, "a device accepted: " + name);
  FUZZ_CHECK(d.path.size() == folder.size() + name.size() ||
                 d.path.size() == folder.size() + 1 + name.size(),
             d.path);
  // The copy lands directly in the folder, under the name the user saw.
  // The folder as a folder: with a separator at its end ("\\" alone is not a share).
  const bool separatorLast = !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
  std::vector<std::string> expected = WindowsReading(separatorLast ? folder : folder + "\\");
  expected.push_back(Lower(name));
  const std::vector<std::string> landed = WindowsReading(d.path);
  FUZZ_CHECK(landed == expected, "folder " + folder + " name " + name + ": " + Join(landed) +
                                     " instead of " + Join(expected));
  // Not a stream of another file, not a device, no wildcard that matches other files.
  FUZZ_CHECK(name.find_first_of(":*?\"<>|") == std::string::npos, name);
  return 0;
}
