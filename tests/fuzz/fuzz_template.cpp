// The command template split and completion on any template and any folders: both parts
// trimmed, the flags part empty exactly when nothing but spaces follows the first "{", each
// placeholder replaced at most once, and a non-empty program always with a folder in it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "launch/command/command_template.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using kolvar::fuzz::IsTrimmed;
using kolvar::fuzz::Lower;
using kolvar::fuzz::Trimmed;

// The next line of the input (the rest when it has no line feed).
std::string NextLine(std::string& input) {
  const auto lf = input.find('\n');
  std::string line = input.substr(0, lf);
  input = lf == std::string::npos ? "" : input.substr(lf + 1);
  return line;
}

// Without "%", so that every "%" in the completed program comes from the template.
std::string NoPercent(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '%'), text.end());
  return text;
}

// A folder as start-up derives it: ending with a backslash.
std::string Folder(std::string text) {
  text = NoPercent(text);
  if (text.empty() || text.back() != '\\') text += '\\';
  return text;
}

std::size_t Count(const std::string& text, char c) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), c));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The input: Windows directory, own folder, own drive, one line each; then the template.
  std::string input(reinterpret_cast<const char*>(data), size);
  // The system gives the Windows directory as a full path: a drive, a colon, a backslash.
  const std::string winDir = "C:\\" + Folder(NextLine(input));
  const std::string appDir = Folder(NextLine(input));
  // The first two characters of the own folder: never empty.
  std::string cdDrive = NoPercent(NextLine(input)).substr(0, 2);
  if (cdDrive.empty()) cdDrive = "D:";
  const std::string& tmpl = input;

  const kolvar::CommandTemplate parts = kolvar::SplitTemplate(tmpl);
  FUZZ_CHECK(IsTrimmed(parts.ProgPart), parts.ProgPart);
  FUZZ_CHECK(IsTrimmed(parts.Flags), parts.Flags);
  FUZZ_CHECK(parts.ProgPart.find('{') == std::string::npos, parts.ProgPart);
  const auto brace = tmpl.find('{');
  const bool noFlags = brace == std::string::npos || Trimmed(tmpl.substr(brace + 1)).empty();
  FUZZ_CHECK(parts.Flags.empty() == noFlags, tmpl);
  FUZZ_CHECK(parts.ProgPart == Trimmed(tmpl.substr(0, brace)), parts.ProgPart);

  const std::string& prog = parts.ProgPart;
  const std::string done = kolvar::CompleteProgPart(prog, winDir, cdDrive, appDir);
  FUZZ_CHECK(done.empty() == prog.empty(), done);
  FUZZ_CHECK(done.empty() || done.find('\\') != std::string::npos, done);

  // Each placeholder holds two "%"; the folders hold none. At most one of each goes.
  FUZZ_CHECK(Count(done, '%') <= Count(prog, '%'), done);
  const std::size_t removed = Count(prog, '%') - Count(done, '%');
  const bool hasWin = Lower(prog).find("%windir%\\") != std::string::npos;
  const bool hasCd = Lower(prog).find("%cd%:") != std::string::npos;
  FUZZ_CHECK(removed == 0 || removed == 2 || removed == 4, done);
  if (hasWin || hasCd) FUZZ_CHECK(removed >= 2, done);
  if (hasWin && hasCd) FUZZ_CHECK(removed == 4, done);
  if (hasCd && !hasWin) FUZZ_CHECK(removed == 2, done);
  // A bare name goes into the own folder. A folder of nothing but letters, digits and
  // \ : . _ - is never quoted; one with a space always is, with the name; between the two
  // (such as "&", which only a batch file's cmd.exe reads) either may be right.
  const bool bare = prog.find('\\') == std::string::npos;
  const bool plain = std::all_of(appDir.begin(), appDir.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '\\' || c == ':' || c == '.' || c == '_' || c == '-';
  });
  const bool spaced = appDir.find(' ') != std::string::npos;
  const bool asIs = done == appDir + prog;
  const bool inQuotes = done.rfind("\"" + appDir, 0) == 0;
  if (!hasWin && !hasCd)
    FUZZ_CHECK(done == prog || (bare && (plain    ? asIs
                                         : spaced ? inQuotes
                                                  : asIs || inQuotes)),
               done);
  if (hasWin) FUZZ_CHECK(done.find(winDir) != std::string::npos, done);
  return 0;
}
