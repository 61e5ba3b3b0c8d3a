#include "launch/command/command_template.h"

#include <algorithm>
#include <cstddef>

#include "launch/command/arguments.h"
#include "launch/command/decision.h"
#include "launch/context.h"
#include "launch/error_texts.h"
#include "launch/handover.h"
#include "launch/text.h"
#include "platform/errors.h"
#include "platform/services.h"

namespace kolvar {

CommandTemplate SplitTemplate(const std::string& tmpl) {
  auto brace = tmpl.find('{');
  if (brace == std::string::npos) return {Trim(tmpl), ""};
  return {Trim(tmpl.substr(0, brace)), Trim(tmpl.substr(brace + 1))};
}

namespace {

// True when position at lies between a pair of the author's double quotes.
bool InsideQuotes(const std::string& text, std::size_t at) {
  return std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '"') % 2 == 1;
}

// Puts folder in place of the length characters at position at. A folder with a space in it
// would split the word it starts into two, and Windows would then look for a program named by
// the first piece (D:\MY.exe for D:\MY DISC\viewer.exe), so the folder and the rest of that
// word go in double quotes; a word the author quoted keeps its quotes around the whole. For a
// batch file or cmd.exe itself, cmd.exe reads the name too: a folder such as D:\R&D\ goes in
// quotes as well.
std::string PutFolder(const std::string& text, std::size_t at, std::size_t length,
                      const std::string& folder) {
  const std::string before = text.substr(0, at);
  const std::string rest = text.substr(at + length);
  if (InsideQuotes(text, at)) return before + folder + rest;
  std::string word, after;
  if (!rest.empty() && rest[0] == '"') {
    const auto close = rest.find('"', 1);
    word = rest.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    after = close == std::string::npos ? "" : rest.substr(close + 1);
  } else {
    // Windows ends the program's name at a space or a tab.
    const auto space = rest.find_first_of(" \t");
    word = rest.substr(0, space);
    after = space == std::string::npos ? "" : rest.substr(space);
  }
  // The folder is the system's or the launcher's own: it holds no quote, and its other
  // characters need no escaping inside quotes.
  if (folder.empty() || AsArgument(folder, RunsInCmd(word)) == folder)
    return before + folder + rest;
  return before + "\"" + folder + word + "\"" + after;
}

std::string ReplaceFirst(const std::string& text, const std::string& lowerPlaceholder,
                         const std::string& value) {
  auto at = LowerAscii(text).find(lowerPlaceholder);
  if (at == std::string::npos) return text;
  return text.substr(0, at) + value + text.substr(at + lowerPlaceholder.size());
}

}  // namespace

std::string CompleteProgPart(const std::string& progPart, const std::string& winDir,
                             const std::string& cdDrive, const std::string& appDir) {
  std::string prog = progPart;
  const std::string windir = "%windir%\\";
  if (auto at = LowerAscii(prog).find(windir); at != std::string::npos)
    prog = PutFolder(prog, at, windir.size(), winDir);
  // The own drive is two characters ("D:"): never a space to guard.
  prog = ReplaceFirst(prog, "%cd%:", cdDrive);
  if (!prog.empty() && prog.find('\\') == std::string::npos) prog = PutFolder(prog, 0, 0, appDir);
  return prog;
}

bool HasFlag(const std::string& flags, char letter) {
  return flags.find(letter) != std::string::npos;
}

void RunTemplate(const std::string& tmpl) {
  LaunchContext& c = Launch();
  CommandTemplate parts = SplitTemplate(tmpl);
  std::string prog = CompleteProgPart(parts.ProgPart, c.WinDir, c.CdDrive, c.AppDir);
  if (!parts.Flags.empty()) {
    SetUpWindow(prog, parts.Flags);
    return;
  }
  try {
    if (RefusedDirectStart(prog, c.CmdLine)) Raise(err::BadFileName);
    Sys().startProgram(DirectCommand(prog, c.CmdLine));
  } catch (const PlatformError& e) {
    ErrorReport(ReportForm::RunFailure, e.number());
    EndProgram(exitcode::AfterError);
  }
  EndProgram(exitcode::Done);
}

}  // namespace kolvar
