// LookupExt on any extension and any table text: the template it finds is trimmed, lies on
// one line of the table, and comes from an entry line of exactly that extension.
#include <cstddef>
#include <cstdint>
#include <string>

#include "launch/command/association_table.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The input is the extension, a line feed, and the table text (which may hold anything).
  const std::string input(reinterpret_cast<const char*>(data), size);
  const auto lf = input.find('\n');
  const std::string ext = input.substr(0, lf);
  const std::string text = lf == std::string::npos ? "" : input.substr(lf + 1);

  const std::string result = kolvar::LookupExt(ext, text);

  FUZZ_CHECK(kolvar::fuzz::IsTrimmed(result), result);
  FUZZ_CHECK(result.find('\r') == std::string::npos, result);
  FUZZ_CHECK(result.size() <= text.size(), result);
  if (!result.empty()) {
    const std::string body = "\n" + text;
    const std::string key = "\n" + ext + " ";
    const auto at = body.find(key);
    FUZZ_CHECK(at != std::string::npos, "a template without the key " + ext);
    // The template follows the first entry of the extension, on the same line.
    const auto value = body.find(result, at + key.size());
    FUZZ_CHECK(value != std::string::npos, result);
    FUZZ_CHECK(body.find('\r', at + key.size()) >= value + result.size(), result);
    FUZZ_CHECK(body.find_first_not_of(' ', at + key.size()) == value, result);
  } else {
    // No entry, or an entry whose template is blank up to the line's CR.
    const std::string body = "\n" + text + "\r";
    const std::string key = "\n" + ext + " ";
    const auto at = body.find(key);
    if (at != std::string::npos) {
      const auto start = at + key.size();
      const auto end = body.find('\r', start);
      FUZZ_CHECK(body.find_first_not_of(' ', start) >= end, "an entry with a template missed");
    }
  }
  return 0;
}
