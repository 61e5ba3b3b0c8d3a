#include "launch/text.h"

namespace kolvar {

std::string Trim(const std::string& text) {
  auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::string LowerAscii(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string UpperAscii(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::size_t Utf16Length(const std::string& text) {
  std::size_t units = 0;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) ++units;  // each character begins with a byte that is no follower
    if (byte >= 0xF0) ++units;           // four bytes: a surrogate pair
  }
  return units;
}

std::string WithBackslash(const std::string& text) {
  if (!text.empty() && text.back() == '\\') return text;
  return text + "\\";
}

}  // namespace kolvar
