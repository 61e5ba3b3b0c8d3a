// Sources:
// - "Command prompt (Cmd.exe) command-line string limitation",
//   https://learn.microsoft.com/troubleshoot/windows-client/shell-experience/command-line-string-limitation
//   : "the maximum length of the string that you can use at the command prompt is 8191 characters";
//   longer, cmd.exe answers "The command line is too long." and runs nothing.
// - CreateProcessW,
// https://learn.microsoft.com/windows/win32/api/processthreadsapi/nf-processthreadsapi-createprocessw
// :
//   "To run a batch file, you must start the command interpreter": a .bat or .cmd program
//   runs inside cmd.exe, which gets the whole command line. CreateProcessW itself takes up to
//   32,767 characters and succeeds; the batch file never runs. The line cmd.exe gets for a
//   batch file named as the program is the system folder's cmd.exe, "/c" and the command line
//   in double quotes ("<system>\cmd.exe /c "<line>""), so the limit counts those too.
// Wine's cmd.exe runs the batch file with a longer line.
#include "tests/strict/layer/rules/batch_commands.h"

#include <cwctype>
#include <string>

namespace strict {

namespace {

constexpr std::size_t kCmdLimit = 8191;

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

// The program a command line names: its first token, quoted or up to white space.
std::wstring FirstToken(const wchar_t* commandLine, std::size_t* end) {
  std::wstring line(commandLine);
  std::size_t at = 0;
  while (at < line.size() && (line[at] == L' ' || line[at] == L'\t')) ++at;
  std::size_t stop = 0;
  std::wstring token;
  if (at < line.size() && line[at] == L'"') {
    stop = line.find(L'"', at + 1);
    if (stop == std::wstring::npos) stop = line.size();
    token = line.substr(at + 1, stop - at - 1);
    if (stop < line.size()) ++stop;
  } else {
    stop = line.find_first_of(L" \t", at);
    if (stop == std::wstring::npos) stop = line.size();
    token = line.substr(at, stop - at);
  }
  *end = stop;
  return token;
}

bool EndsWith(const std::wstring& text, const wchar_t* tail) {
  const std::wstring end(tail);
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool IsBatch(const std::wstring& program) {
  const std::wstring name = Lower(program);
  return EndsWith(name, L".bat") || EndsWith(name, L".cmd");
}

bool IsCmd(const std::wstring& program) {
  const std::wstring name = Lower(program);
  return name == L"cmd" || name == L"cmd.exe" || EndsWith(name, L"\\cmd.exe") ||
         EndsWith(name, L"\\cmd") || EndsWith(name, L"/cmd.exe");
}

// The characters around a batch file's command line in the line cmd.exe gets:
// "<system>\cmd.exe /c "" and the closing quote.
std::size_t CmdWrapperLength() {
  wchar_t system[MAX_PATH];
  const UINT folder = GetSystemDirectoryW(system, MAX_PATH);
  return (folder < MAX_PATH ? folder : 0) + std::wstring(L"\\cmd.exe /c \"\"").size();
}

}  // namespace

bool BatchLineTooLong(const wchar_t* application, const wchar_t* commandLine) {
  if (commandLine == nullptr) return false;
  const std::size_t length = std::wstring(commandLine).size();
  std::size_t end = 0;
  const std::wstring first = FirstToken(commandLine, &end);
  const std::wstring program = application != nullptr ? std::wstring(application) : first;
  if (IsBatch(program)) return length + CmdWrapperLength() > kCmdLimit;
  if (length <= kCmdLimit || !IsCmd(program)) return false;
  const std::wstring rest = Lower(std::wstring(commandLine).substr(end));
  return rest.find(L"/c") != std::wstring::npos || rest.find(L"/k") != std::wstring::npos;
}

const wchar_t* RefusedBatchCommand() {
  return L"cmd.exe /d /c \"echo The command line is too long.>&2& exit /b 1\"";
}

}  // namespace strict
