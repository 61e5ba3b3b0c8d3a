// How started programs read a command line, written from the documented rules, to check what
// the launcher builds against the reader and not against its own code:
// - CommandLineToArgvW: the program's name is the text up to the next quote when it starts with
//   one, otherwise up to a space or tab, taken as it is; in the arguments 2n backslashes before
//   a quote give n backslashes and the quote opens or closes a quoted part, 2n+1 give n and a
//   literal quote, other backslashes are literal; blanks outside quotes end an argument; inside
//   quotes "" gives a quote and ends the quoted part.
// - The C runtime (parse_cmdline): the same for arguments, except that "" inside quotes gives a
//   quote and the quoted part goes on; the program's name is read with quotes opening and
//   closing quoted parts, up to a blank outside them.
// - cmd.exe (running a batch file): a quote opens or closes a quoted part, whatever stands
//   before it; outside quotes ^ takes the next character literally and is dropped, & | < > end
//   the command (a second command or a redirection), a line feed ends the line; the batch file's
//   arguments are split at spaces, tabs, "," ";" and "=" outside quotes, quotes kept, and %* is
//   the text after the name and the delimiters that follow it.
// - CreateProcess runs a batch file (a name ending in ".bat" or ".cmd", after the dots and spaces
//   Windows drops from a name's end) through cmd.exe, which then reads the whole line by the rules
//   above; so does cmd.exe started by name ("cmd" or "cmd.exe", any case, any folder). The program
//   is the quoted first token, or, unquoted, each piece of the line up to a blank in turn until
//   one names a file (a piece with a quote, or a colon after the drive's, names none).
// - cmd.exe named directly runs the text after its /c or /k switch (other switches, glued or
//   apart, before it); where that text begins with a quote, cmd.exe takes that quote away and the
//   last quote of the line ("cmd /?": the old behaviour, which a line of more than two quotes
//   always gets). A batch file started by CreateProcess is the whole line in one such pair.
// - cmd.exe takes at most 8,191 characters, its whole command line: CreateProcess starts a batch
//   file as "<system folder>\cmd.exe /c "<line>"" (Wine: "/s/c"). Where delayed expansion is on
//   (a setting of the machine), a "!" anywhere in a line makes cmd.exe expand !NAME! and take
//   every "^" away, inside quotes too.
// - A program that reads its command line in the system code page gets it converted by best fit:
//   a character the code page lacks may become a look-alike ASCII character (the machine's model
//   of that table is Os::inAnsiCodePage), and the line is then read by the rules above.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kolvar::fuzz {

inline bool Blank(char c) {
  return c == ' ' || c == '\t';
}

inline std::string LowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// True when the program named runs in cmd.exe: a batch file, or cmd.exe itself.
inline bool CmdRunsName(const std::string& name) {
  std::string lower = LowerAscii(name);
  while (!lower.empty() && (lower.back() == '.' || lower.back() == ' ')) lower.pop_back();
  auto ends = [&](const std::string& end) {
    return lower.size() >= end.size() &&
           lower.compare(lower.size() - end.size(), end.size(), end) == 0;
  };
  const std::size_t slash = lower.find_last_of("\\/:");
  const std::string file = slash == std::string::npos ? lower : lower.substr(slash + 1);
  return ends(".bat") || ends(".cmd") || file == "cmd" || file == "cmd.exe";
}

// True when CreateProcess may run the line through cmd.exe: the quoted first token, or any
// unquoted piece up to a blank that could name a file, names a batch file or cmd.exe.
inline bool CmdRunsLine(const std::string& line) {
  const std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos) return false;
  const std::string text = line.substr(start);
  if (text[0] == '"') return CmdRunsName(text.substr(1, text.find('"', 1) - 1));
  for (std::size_t end = 1; end <= text.size(); ++end) {
    if (end < text.size() && !Blank(text[end])) continue;
    if (Blank(text[end - 1])) continue;
    const std::string piece = text.substr(0, end);
    if (piece.find('"') != std::string::npos || piece.find(':', 2) != std::string::npos) break;
    if (CmdRunsName(piece)) return true;
  }
  return false;
}

// For a line whose first token names cmd.exe: the text it runs (see above), and true; otherwise
// the line itself, and false.
inline bool CmdNamedDirectly(const std::string& line, std::string* runs) {
  *runs = line;
  std::size_t i = 0;
  std::string program;
  if (!line.empty() && line[0] == '"') {
    const std::size_t close = line.find('"', 1);
    program = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    i = close == std::string::npos ? line.size() : close + 1;
  } else {
    while (i < line.size() && !Blank(line[i])) program += line[i++];
  }
  std::string file = LowerAscii(program);
  while (!file.empty() && (file.back() == '.' || file.back() == ' ')) file.pop_back();
  const std::size_t slash = file.find_last_of("\\/:");
  if (slash != std::string::npos) file = file.substr(slash + 1);
  if (file != "cmd" && file != "cmd.exe") return false;
  for (;;) {
    while (i < line.size() && Blank(line[i])) ++i;
    if (i + 1 >= line.size() || line[i] != '/') {
      runs->clear();  // no /c: cmd.exe runs no command from its line
      return true;
    }
    const char letter = static_cast<char>(line[i + 1] | 0x20);
    i += 2;
    if (letter == 'c' || letter == 'k') break;
    while (i < line.size() && !Blank(line[i]) && line[i] != '/' && line[i] != '"') ++i;
  }
  while (i < line.size() && Blank(line[i])) ++i;
  std::string text = line.substr(i);
  if (!text.empty() && text[0] == '"') {
    text.erase(0, 1);
    const std::size_t last = text.rfind('"');
    if (last != std::string::npos) text.erase(last, 1);
  }
  *runs = text;
  return true;
}

// The characters (UTF-16 units) of the line cmd.exe receives for a batch line, in the longer
// of the two forms.
inline std::size_t CmdReceives(const std::string& line, const std::string& windowsFolder) {
  std::string windows = windowsFolder;
  while (!windows.empty() && windows.back() == '\\') windows.pop_back();
  std::size_t units = 0;
  for (char c : windows + "\\system32\\cmd.exe /s/c \"" + line + "\"") {
    const auto byte = static_cast<unsigned char>(c);
    units += ((byte & 0xC0) != 0x80) + (byte >= 0xF0);
  }
  return units;
}

enum class Reader { Shell, Crt };

// The arguments after the program's name; the name itself in program.
inline std::vector<std::string> Argv(const std::string& line, Reader reader, std::string* program) {
  std::size_t i = 0;
  std::string name;
  if (reader == Reader::Shell) {
    if (!line.empty() && line[0] == '"') {
      const std::size_t close = line.find('"', 1);
      name = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
      i = close == std::string::npos ? line.size() : close + 1;
    } else {
      while (i < line.size() && !Blank(line[i])) name += line[i++];
    }
  } else {
    bool quoted = false;
    for (; i < line.size() && (quoted || !Blank(line[i])); ++i) {
      if (line[i] == '"') {
        quoted = !quoted;
      } else {
        name += line[i];
      }
    }
  }
  if (program != nullptr) *program = name;

  std::vector<std::string> args;
  for (;;) {
    while (i < line.size() && Blank(line[i])) ++i;
    if (i >= line.size()) break;
    std::string arg;
    bool quoted = false;
    while (i < line.size() && (quoted || !Blank(line[i]))) {
      std::size_t backslashes = 0;
      while (i < line.size() && line[i] == '\\') {
        ++backslashes;
        ++i;
      }
      if (i < line.size() && line[i] == '"') {
        arg.append(backslashes / 2, '\\');
        if (backslashes % 2 == 1) {
          arg += '"';
          ++i;
        } else if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
          arg += '"';
          i += 2;
          if (reader == Reader::Shell) quoted = false;
        } else {
          quoted = !quoted;
          ++i;
        }
        continue;
      }
      arg.append(backslashes, '\\');
      if (i < line.size() && (quoted || !Blank(line[i]))) arg += line[i++];
    }
    args.push_back(arg);
  }
  return args;
}

// cmd.exe's reading of a line: the commands it holds, carets outside quotes taken away.
inline std::vector<std::string> CmdCommands(const std::string& line) {
  std::vector<std::string> commands(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\n' || c == '\r') break;
    if (c == '"') quoted = !quoted;
    if (!quoted && c == '^') {
      if (i + 1 < line.size()) commands.back() += line[++i];
      continue;
    }
    if (!quoted && (c == '&' || c == '|' || c == '<' || c == '>')) {
      commands.emplace_back();
      continue;
    }
    commands.back() += c;
  }
  return commands;
}

inline bool CmdDelimiter(char c) {
  return Blank(c) || c == ',' || c == ';' || c == '=';
}

struct BatchCall {
  std::string program;              // the name, quotes taken away
  std::string all;                  // %*
  std::vector<std::string> tokens;  // %1, %2, ... with their quotes
};

// What a batch file is given by one command of cmd.exe.
inline BatchCall BatchArguments(const std::string& command) {
  BatchCall call;
  std::size_t i = 0;
  while (i < command.size() && CmdDelimiter(command[i])) ++i;
  bool quoted = false;
  for (; i < command.size() && (quoted || !CmdDelimiter(command[i])); ++i) {
    if (command[i] == '"') {
      quoted = !quoted;
    } else {
      call.program += command[i];
    }
  }
  while (i < command.size() && CmdDelimiter(command[i])) ++i;
  call.all = command.substr(i);
  while (i < command.size()) {
    std::string token;
    quoted = false;
    for (; i < command.size() && (quoted || !CmdDelimiter(command[i])); ++i) {
      if (command[i] == '"') quoted = !quoted;
      token += command[i];
    }
    call.tokens.push_back(token);
    while (i < command.size() && CmdDelimiter(command[i])) ++i;
  }
  return call;
}

}  // namespace kolvar::fuzz
