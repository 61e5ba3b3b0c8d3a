#include "launch/command/arguments.h"

#include <algorithm>

#include "launch/text.h"

namespace kolvar {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A character cmd.exe passes on as it is outside quotes, in a command's name or an argument.
bool PlainForBatch(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '\\' ||
         c == ':' || c == '.' || c == '_' || c == '-';
}

bool NeedsQuotes(const std::string& text, bool batch) {
  if (text.empty()) return true;
  if (text.find_first_of(" \t\n\v\"") != std::string::npos) return true;
  return batch && !std::all_of(text.begin(), text.end(), PlainForBatch);
}

// True when the text before position at leaves a double quote open.
bool OpenQuote(const std::string& text, std::size_t at) {
  return std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '"') % 2 == 1;
}

// name in lower case without the dots and spaces that end it: Windows opens "X.BAT." and
// "X.BAT " as X.BAT.
std::string OpenedName(const std::string& name) {
  std::string lower = LowerAscii(name);
  while (!lower.empty() && (lower.back() == '.' || lower.back() == ' ')) lower.pop_back();
  return lower;
}

}  // namespace

bool IsBatchName(const std::string& name) {
  const std::string lower = OpenedName(name);
  return EndsWith(lower, ".bat") || EndsWith(lower, ".cmd");
}

bool IsCmdName(const std::string& name) {
  const std::string lower = OpenedName(name);
  const std::string file = lower.substr(lower.find_last_of("\\/:") + 1);  // npos + 1: all of it
  return file == "cmd" || file == "cmd.exe";
}

bool RunsInCmd(const std::string& name) {
  return IsBatchName(name) || IsCmdName(name);
}

bool IsBatchCommand(const std::string& command) {
  // No folder put in place of the placeholder after the program can make it a batch file. One
  // put first, or inside the program's quoted name, becomes the program or part of its name
  // (D:\START[path]\RUN.CMD in quotes), and the name that runs is known only then: counted, to
  // be safe.
  const std::string head = command.substr(0, LowerAscii(command).find("[path]"));
  const std::size_t start = head.find_first_not_of(" \t");
  if (head.size() < command.size() &&
      (start == std::string::npos ||
       (head[start] == '"' && head.find('"', start + 1) == std::string::npos)))
    return true;
  return IsBatchLine(head);
}

bool IsBatchLine(const std::string& text) {
  const std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) return false;
  const std::string line = text.substr(start);
  if (line[0] == '"') return RunsInCmd(line.substr(1, line.find('"', 1) - 1));
  for (std::size_t end = 1; end <= line.size(); ++end) {
    if (end < line.size() && !IsBlank(line[end])) continue;
    if (IsBlank(line[end - 1])) continue;
    const std::string piece = line.substr(0, end);
    // A quote or a colon after the drive's is in no file's name, nor in any longer piece.
    if (piece.find('"') != std::string::npos || piece.find(':', 2) != std::string::npos) break;
    if (RunsInCmd(piece)) return true;
  }
  return false;
}

bool CanPassToBatch(const std::string& text) {
  return std::none_of(text.begin(), text.end(), [](char c) {
    return c == '%' || c == '!' || c == '"' || (static_cast<unsigned char>(c) < 32);
  });
}

std::string AsArgument(const std::string& text, bool batch) {
  if (!NeedsQuotes(text, batch)) return text;
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : text) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are taken literally unless a quote follows them.
    out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, '\\');
  return out + "\"";
}

std::string PutArgument(const std::string& command, std::size_t at, std::size_t length,
                        const std::string& value, bool batch) {
  const std::string argument = OpenQuote(command, at) ? value : AsArgument(value, batch);
  return command.substr(0, at) + " " + argument + " " + command.substr(at + length);
}

std::string GuardedForCmd(const std::string& line) {
  // The program as CreateProcess takes the first token.
  std::size_t i = 0;
  std::string program;
  if (!line.empty() && line[0] == '"') {
    const std::size_t close = line.find('"', 1);
    program = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    i = close == std::string::npos ? line.size() : close + 1;
  } else {
    while (i < line.size() && !IsBlank(line[i])) ++i;
    program = line.substr(0, i);
  }
  if (!IsCmdName(program)) return line;
  // Its switches, glued (/d/c) or apart (/d /c), up to /c or /k. With /S the quotes are
  // always taken away, so the command needs the same pair.
  for (;;) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i + 1 >= line.size() || line[i] != '/') return line;
    const char letter = LowerAscii(line.substr(i + 1, 1))[0];
    i += 2;
    if (letter == 'c' || letter == 'k') break;
    while (i < line.size() && !IsBlank(line[i]) && line[i] != '/' && line[i] != '"') ++i;
  }
  while (i < line.size() && IsBlank(line[i])) ++i;
  // Two quotes first: the author's own pair for cmd.exe to take away ("/c ""x" y"").
  if (i >= line.size() || line[i] != '"' || (i + 1 < line.size() && line[i + 1] == '"'))
    return line;
  return line.substr(0, i) + "\"" + line.substr(i) + "\"";
}

std::string DiscArgument(const std::string& prog, const std::string& cmdLine, bool batch) {
  if (!batch || !CanPassToBatch(cmdLine) || OpenQuote(prog, prog.size())) return cmdLine;
  return AsArgument(cmdLine, true);
}

}  // namespace kolvar
