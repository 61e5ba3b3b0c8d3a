// The command a start runs, on any template, any launcher and Windows folders (spaces
// included), any folder for "[path]" and any disc file:
// - where the launcher puts a folder in front of the program's name (a bare name from its own
//   folder, "%windir%\"), the program Windows takes from the command line, read as CreateProcess
//   reads its first token, is exactly that folder and that name, and for a batch file cmd.exe
//   reads the same name;
// - the folder and the disc file reach the program as one argument each, unchanged, read by
//   CommandLineToArgvW and by the C runtime; for a batch file, cmd.exe runs one command, gives
//   the batch file each as one argument, and a program it hands %* on to reads them unchanged.
//   The command is compared with the same command built on two plain stand-ins, so whatever
//   the template's own text does to the reading, the stand-ins' places get exactly the values;
// - whether cmd.exe reads the line is the oracle's own reading of the program (a batch file or
//   cmd.exe named directly), not the launcher's: a line cmd.exe runs holds no "!" and is no
//   longer than cmd.exe takes;
// - a program that reads its command line in the system code page (best fit, the simulated
//   machine's model) reads the same arguments, converted, in their places.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "copy/destination.h"
#include "launch/command/ansi_reading.h"
#include "launch/command/arguments.h"
#include "launch/command/command_template.h"
#include "launch/command/decision.h"
#include "launch/context.h"
#include "launch/text.h"
#include "platform/services.h"
#include "tests/fuzz/command_rules.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/sim/sim_machine.h"

namespace {

using kolvar::fuzz::Argv;
using kolvar::fuzz::BatchArguments;
using kolvar::fuzz::CmdCommands;
using kolvar::fuzz::CmdReceives;
using kolvar::fuzz::CmdRunsLine;
using kolvar::fuzz::Lower;
using kolvar::fuzz::Reader;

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

// The launcher's argument: a path without blanks, quotes or control characters (a caller's
// quotes stay as they were written, and its other blanks end the argument).
std::string DiscFile(const std::string& text) {
  std::string out = "D:\\";
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 32 || c == ' ' || c == '"') continue;
    out += c;
  }
  return out + (text.empty() ? "A.TXT" : "");
}

// The folder typed for "[path]", trimmed as the start takes it; on drive E: unless it names one.
// A line that begins with "+" makes a long folder: the rest repeated past 8,000 characters and
// cut at a length its first byte chooses, to reach cmd.exe's limit.
std::string TargetFolder(const std::string& text) {
  std::string folder = kolvar::Trim(text);
  if (folder.size() >= 2 && folder[0] == '+') {
    const std::string piece = folder.substr(1);
    const std::size_t length = 8000 + static_cast<unsigned char>(piece[0]) % 200;
    folder.clear();
    while (folder.size() < length) folder += piece;
    folder = kolvar::Trim(folder.substr(0, length));
  }
  if (folder.size() >= 3 && folder[1] == ':' && folder[2] == '\\') return folder;
  return "E:\\" + folder;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

// The start of the window with "[path]" (the letters T and P, " -o" typed after it), as far as
// the command goes: what it starts, or "" when it refuses.
std::string StartCommand(const std::string& prog, const std::string& disc,
                         const std::string& folder, bool& batch) {
  std::string command = kolvar::Trim(
      prog + " " +
      kolvar::DiscArgument(prog, disc, kolvar::IsBatchCommand(kolvar::Trim(prog + " " + disc))) +
      " [path]  -o");
  batch = kolvar::IsBatchCommand(command);
  if ((batch && !kolvar::CanPassToBatch(disc)) || kolvar::ReadOtherwiseInAnsi(disc)) return "";
  const auto at = kolvar::LowerAscii(command).find("[path]");
  if (!kolvar::IsUsableFolderText(folder) || (batch && !kolvar::CanPassToBatch(folder)) ||
      kolvar::ReadOtherwiseInAnsi(folder))
    return "";
  const std::string line =
      kolvar::GuardedForCmd(kolvar::PutArgument(command, at, 6, folder, batch));
  return batch && kolvar::CmdRefusesLine(line) ? "" : line;
}

// True when a program reading the line in the code page finds a quote, a backslash or a space
// more in text than text holds.
bool ChangesInCodePage(const std::string& text) {
  const std::string ansi = kolvar::Sys().inAnsiCodePage(text);
  for (char c : {'"', '\\', ' '})
    if (std::count(ansi.begin(), ansi.end(), c) != std::count(text.begin(), text.end(), c))
      return true;
  return false;
}

// Each reading of real, against the reading of reference with the stand-ins given their values.
// Whether cmd.exe reads the line is the oracle's own reading of it; ansi: the launcher's folder
// and the Windows directory read the same in the code page, so the line's split may be checked
// there too.
void CheckArguments(const std::string& real, const std::string& reference, bool ansi,
                    const std::vector<std::pair<std::string, std::string>>& values) {
  auto expected = [&](std::string text) {
    for (const auto& [standIn, value] : values) text = Replaced(text, standIn, value);
    return text;
  };
  auto same = [&](const std::vector<std::string>& got, const std::vector<std::string>& ref,
                  const std::string& what, auto convert) {
    FUZZ_CHECK(got.size() == ref.size(), what + " count, from [" + real + "]");
    for (std::size_t i = 0; i < got.size(); ++i)
      FUZZ_CHECK(got[i] == convert(expected(ref[i])),
                 what + " [" + got[i] + "] for [" + expected(ref[i]) + "] from [" + real + "]");
  };
  auto asIs = [](const std::string& text) { return text; };
  auto inCodePage = [](const std::string& text) { return kolvar::Sys().inAnsiCodePage(text); };
  // cmd.exe named directly reads its own line, neither as CommandLineToArgvW nor in the code
  // page: the text after its /c switch is what it runs.
  std::string cmdRuns, refCmdRuns;
  const bool cmdNamed = kolvar::fuzz::CmdNamedDirectly(real, &cmdRuns);
  kolvar::fuzz::CmdNamedDirectly(reference, &refCmdRuns);
  for (Reader reader : {Reader::Shell, Reader::Crt}) {
    std::string program, refProgram;
    const auto got = Argv(real, reader, &program);
    const auto ref = Argv(reference, reader, &refProgram);
    FUZZ_CHECK(program == expected(refProgram), "program [" + program + "] from [" + real + "]");
    if (cmdNamed) continue;
    same(got, ref, reader == Reader::Shell ? "CommandLineToArgvW" : "C runtime", asIs);
    if (ansi) {
      same(Argv(inCodePage(real), reader, nullptr), ref,
           reader == Reader::Shell ? "CommandLineToArgvA" : "ANSI C runtime", inCodePage);
    }
  }
  if (!CmdRunsLine(real)) return;
  // Kolvar adds nothing that cmd.exe expands: "%" only where the template has it, "!" nowhere
  // (delayed expansion would take the carets away).
  FUZZ_CHECK(std::count(real.begin(), real.end(), '%') ==
                 std::count(reference.begin(), reference.end(), '%'),
             "% added in [" + real + "]");
  FUZZ_CHECK(real.find('!') == std::string::npos, "! reaches cmd.exe in [" + real + "]");
  FUZZ_CHECK(CmdReceives(real, kolvar::Launch().WinDir) <= 8191,
             "cmd.exe runs nothing this long: " + std::to_string(real.size()));
  const auto commands = CmdCommands(cmdRuns);
  const auto refCommands = CmdCommands(refCmdRuns);
  FUZZ_CHECK(commands.size() == refCommands.size(), "cmd.exe commands in [" + real + "]");
  const auto call = BatchArguments(commands[0]);
  const auto refCall = BatchArguments(refCommands[0]);
  // A name's trailing backslashes (doubled before a closing quote) are one for Windows.
  auto named = [](std::string name) {
    while (name.size() >= 2 && name.back() == '\\' && name[name.size() - 2] == '\\')
      name.pop_back();
    return name;
  };
  FUZZ_CHECK(named(call.program) == named(expected(refCall.program)),
             "batch file [" + call.program + "]");
  FUZZ_CHECK(call.tokens.size() == refCall.tokens.size(), "batch arguments of [" + real + "]");
  // The batch file hands its arguments on to a program: "PROBE.EXE %*".
  const std::string handed = "D:\\PROBE.EXE " + call.all;
  const std::string refHanded = "D:\\PROBE.EXE " + refCall.all;
  const auto handedCommands = CmdCommands(handed);
  FUZZ_CHECK(handedCommands.size() == CmdCommands(refHanded).size(), "%* splits: " + handed);
  for (Reader reader : {Reader::Shell, Reader::Crt}) {
    same(Argv(handedCommands[0], reader, nullptr), Argv(CmdCommands(refHanded)[0], reader, nullptr),
         "handed on by %*", asIs);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The simulated machine answers the code page's conversion.
  static kolvar::sim::SimMachine machine;
  kolvar::InstallPlatform(machine, machine);
  // The input: the launcher's folder, the Windows directory, the folder for "[path]" and the
  // disc file, one line each; then the template.
  std::string input(reinterpret_cast<const char*>(data), size);
  const std::string appDir = Folder(NextLine(input), 'D');
  const std::string winDir = Folder(NextLine(input), 'C');
  kolvar::Launch().WinDir = winDir;
  const std::string target = TargetFolder(NextLine(input));
  const std::string disc = DiscFile(NextLine(input));
  const std::string cmdLine = "D:\\DOCS\\A.TXT";

  const kolvar::CommandTemplate parts = kolvar::SplitTemplate(input);
  const std::string& prog = parts.ProgPart;
  const std::string done = kolvar::CompleteProgPart(prog, winDir, "D:", appDir);
  // The template's own text and the folders put into it read the same in the code page, so only
  // the arguments could change there.
  const bool ansi = !ChangesInCodePage(done);

  // The arguments, where the template's own text quotes by one rule for every reader (no
  // backslash, quote or caret before a quote: cmd.exe takes ^" as a quote that opens nothing)
  // and the stand-ins are nowhere else. A program token with a
  // quote inside or right after its closing quote, or a control character, names no file: nothing
  // would start. A disc file named with "[path]" in it takes the
  // folder itself, as the first placeholder of the command.
  const std::string firstWord = done.substr(0, done.find_first_of(" \t"));
  const std::size_t close = done.empty() || done[0] != '"' ? 0 : done.find('"', 1);
  const bool wellFormed =
      !done.empty() &&
      (done[0] == '"' ? close == std::string::npos || close + 1 == done.size() ||
                            kolvar::fuzz::Blank(done[close + 1])
                      : firstWord.find('"') == std::string::npos) &&
      std::none_of(done.begin(), done.end(),
                   [](char c) { return static_cast<unsigned char>(c) < 32 && c != '\t'; });
  if (wellFormed && done.find("\\\"") == std::string::npos &&
      done.find("\"\"") == std::string::npos && done.find("^\"") == std::string::npos &&
      (done + disc + target).find("KV") == std::string::npos && kolvar::Trim(done) == done) {
    bool batch = false;
    const std::string real = StartCommand(done, disc, target, batch);
    // The stand-ins no longer than the real values (in characters), so the reference fits into
    // cmd.exe's line whenever the real command does.
    const std::size_t discSlack = kolvar::Utf16Length(disc) < 9 ? 9 - kolvar::Utf16Length(disc) : 0;
    const std::size_t folderLength =
        kolvar::Utf16Length(target) > 11 + discSlack ? kolvar::Utf16Length(target) - discSlack : 11;
    const std::string standIn = "E:\\KVFOLDER" + std::string(folderLength - 11, 'F');
    const std::string reference = StartCommand(done, "D:\\KVDISC", standIn, batch);
    if (!real.empty() && Lower(disc).find("[path]") == std::string::npos) {
      FUZZ_CHECK(!reference.empty(), "refused only for the stand-ins: " + reference);
      CheckArguments(real, reference, ansi, {{"D:\\KVDISC", disc}, {standIn, target}});
    }
    const std::string direct = kolvar::DirectCommand(done, disc);
    if (!kolvar::RefusedDirectStart(done, disc)) {
      CheckArguments(direct, kolvar::DirectCommand(done, "D:\\KVDISC"), ansi,
                     {{"D:\\KVDISC", disc}});
    }
  }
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
  // Without a character to quote in the folder the author's text stays exactly as written.
  const bool batchName = kolvar::fuzz::CmdRunsName(name);
  if (kolvar::AsArgument(folder, batchName) == folder) FUZZ_CHECK(done == folder + rest, done);
  // cmd.exe, which runs a batch file, reads the same name.
  // (A name with a control character in it names no file, nor one that cmd.exe splits.)
  const bool controls = std::any_of(name.begin(), name.end(),
                                    [](char c) { return static_cast<unsigned char>(c) < 32; });
  // (Nor does a quoted name that runs on after its closing quote.)
  const bool runsOn = rest[0] == '"' && rest.size() > name.size() + 2 &&
                      !kolvar::fuzz::Blank(rest[name.size() + 2]);
  if (batchName && !controls && !runsOn && name.find_first_of("&|<>^,;=") == std::string::npos) {
    FUZZ_CHECK(BatchArguments(CmdCommands(command)[0]).program == intended,
               "cmd.exe runs a name other than [" + intended + "] from " + command);
  }
  return 0;
}
