// The command a start runs, on any template and any launcher and Windows folders (spaces
// included): where the launcher puts a folder in front of the program's name (a bare name from
// its own folder, "%windir%\"), the program Windows takes from the command line, read as
// CreateProcess reads its first token, is exactly that folder and that name.
#include <cstddef>
#include <cstdint>
#include <string>

#include "launch/command_template.h"
#include "launch/text.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using kolvar::fuzz::Lower;

std::string NextLine(std::string& input) {
  const auto lf = input.find('\n');
  std::string line = input.substr(0, lf);
  input = lf == std::string::npos ? "" : input.substr(lf + 1);
  return line;
}

// A folder as the system gives it: no quotes, tabs, control characters or "%"; a drive,
// a colon, a backslash first; a backslash last.
std::string Folder(const std::string& text, char drive) {
  std::string out = std::string(1, drive) + ":\\";
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || c == '"' || c == '%' || c == '{') continue;
    out += c;
  }
  if (out.back() != '\\') out += '\\';
  return out;
}

// The program CreateProcess runs for a command line: the text between the first pair of
// quotes when it starts with one, otherwise the text up to the first space or tab.
std::string FirstToken(const std::string& command) {
  if (!command.empty() && command[0] == '"') {
    const auto close = command.find('"', 1);
    return command.substr(1, close == std::string::npos ? std::string::npos : close - 1);
  }
  return command.substr(0, command.find_first_of(" \t"));
}

// The author's program name in the rest of a template: quoted, or up to a space or tab.
// Empty when the author left a quote open or put one inside the name: no file has such a name.
std::string AuthorsName(const std::string& rest) {
  if (!rest.empty() && rest[0] == '"') {
    const auto close = rest.find('"', 1);
    if (close == std::string::npos) return "";
    return rest.substr(1, close - 1);
  }
  const std::string name = rest.substr(0, rest.find_first_of(" \t"));
  return name.find('"') == std::string::npos ? name : "";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The input: the launcher's folder, the Windows directory, one line each; then the template.
  std::string input(reinterpret_cast<const char*>(data), size);
  const std::string appDir = Folder(NextLine(input), 'D');
  const std::string winDir = Folder(NextLine(input), 'C');
  const std::string cmdLine = "D:\\DOCS\\A.TXT";

  const kolvar::CommandTemplate parts = kolvar::SplitTemplate(input);
  const std::string& prog = parts.ProgPart;
  const std::string done = kolvar::CompleteProgPart(prog, winDir, "D:", appDir);
  // The direct start and the window's command both begin with the completed program part.
  const std::string command = kolvar::Trim(done + " " + cmdLine);

  // The author's text after the folder the launcher puts in front of it.
  std::string rest;
  std::string folder;
  if (Lower(prog).rfind("%windir%\\", 0) == 0) {
    rest = prog.substr(9);
    folder = winDir;
  } else if (!prog.empty() && prog.find('\\') == std::string::npos) {
    rest = prog;
    folder = appDir;
  } else {
    return 0;  // the author named the program's folder: the text stays as written
  }
  if (rest.find('%') != std::string::npos) return 0;  // a second placeholder changes the name
  const std::string name = AuthorsName(rest);
  if (name.empty()) return 0;
  const std::string intended = folder + name;
  const std::string runs = FirstToken(command);
  // A token with a quote inside names no file: then nothing starts, and the start is reported.
  FUZZ_CHECK(runs == intended || runs.find('"') != std::string::npos,
             "runs [" + runs + "] for [" + intended + "] from " + command);
  // Without a space in the folder the author's text stays exactly as written.
  if (folder.find(' ') == std::string::npos) FUZZ_CHECK(done == folder + rest, done);
  return 0;
}
