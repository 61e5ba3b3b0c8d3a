#include "copy/destination.h"

#include "launch/text.h"

namespace kolvar {

namespace {

// Characters no file or folder name may hold on Windows (":" is checked apart: it has a place
// after a drive letter).
bool IsRefusedInName(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u < 32) return true;
  switch (c) {
    case '<':
    case '>':
    case '"':
    case '|':
    case '?':
    case '*':
      return true;
    default:
      return false;
  }
}

bool NameIsUsable(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name) {
    // Separators and ".." would leave the folder; a colon names a stream of another file.
    if (IsRefusedInName(c) || c == '\\' || c == '/' || c == ':') return false;
  }
  // Windows drops trailing dots and spaces, so "A.TXT." is A.TXT and "..." is the folder
  // itself; "." and ".." end in a dot as well.
  if (name.back() == '.' || name.back() == ' ') return false;
  return !IsDeviceName(name);
}

}  // namespace

bool IsUsableFolderText(const std::string& folder) {
  for (std::size_t i = 0; i < folder.size(); ++i) {
    if (IsRefusedInName(folder[i])) return false;
    // A colon belongs after the drive letter only; elsewhere it names a stream or a device.
    if (folder[i] == ':' && i != 1) return false;
  }
  return true;
}

bool IsDeviceName(const std::string& name) {
  // The part before the first dot, without the spaces and dots Windows drops.
  std::string base = name.substr(0, name.find('.'));
  while (!base.empty() && (base.back() == ' ' || base.back() == '.')) base.pop_back();
  base = UpperAscii(base);
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL" || base == "CONIN$" ||
      base == "CONOUT$")
    return true;
  if (base.size() < 4 || (base.compare(0, 3, "COM") != 0 && base.compare(0, 3, "LPT") != 0))
    return false;
  const std::string number = base.substr(3);
  if (number.size() == 1) return number[0] >= '0' && number[0] <= '9';
  // Superscript one, two and three (UTF-8) count as digits here too.
  return number == "\xC2\xB9" || number == "\xC2\xB2" || number == "\xC2\xB3";
}

Destination BuildDestination(const std::string& folder, const std::string& name) {
  if (!IsUsableFolderText(folder)) return {DestinationCheck::BadFolder, ""};
  if (!NameIsUsable(name)) return {DestinationCheck::BadName, ""};
  // A folder ending in "/" ends in a separator already ("/" + "\" would open a network path).
  const bool separatorLast = !folder.empty() && folder.back() == '/';
  return {DestinationCheck::Ok, (separatorLast ? folder : WithBackslash(folder)) + name};
}

}  // namespace kolvar
