// Starting programs.
#include <string>
#include <vector>

#include "tests/strict/layer/calls/calls.h"
#include "tests/strict/layer/paths.h"
#include "tests/strict/layer/report.h"
#include "tests/strict/layer/rules/batch_commands.h"
#include "tests/strict/layer/rules/path_length.h"
#include "tests/strict/layer/rules/refused_changes.h"

namespace strict {

namespace {

// The program a command line names, when it names it by a path.
std::wstring ProgramPath(const wchar_t* commandLine) {
  if (commandLine == nullptr) return {};
  std::wstring line(commandLine);
  std::size_t at = line.find_first_not_of(L" \t");
  if (at == std::wstring::npos) return {};
  std::wstring token;
  if (line[at] == L'"') {
    const std::size_t end = line.find(L'"', at + 1);
    token = line.substr(at + 1, end == std::wstring::npos ? std::wstring::npos : end - at - 1);
  } else {
    token = line.substr(at, line.find_first_of(L" \t", at) - at);
  }
  return token.find_first_of(L"\\/") == std::wstring::npos ? std::wstring() : token;
}

std::wstring CurrentDirectory() {
  const DWORD needed = GetCurrentDirectoryW(0, nullptr);
  std::wstring here(needed, L'\0');
  const DWORD length = GetCurrentDirectoryW(needed, here.data());
  here.resize(length < needed ? length : 0);
  return here;
}

std::wstring ImageOf(HANDLE process) {
  std::wstring name(32768, L'\0');
  DWORD size = static_cast<DWORD>(name.size());
  if (!QueryFullProcessImageNameW(process, 0, name.data(), &size)) return {};
  name.resize(size);
  return name;
}

}  // namespace

BOOL WINAPI StrictCreateProcessW(LPCWSTR application, LPWSTR commandLine,
                                 LPSECURITY_ATTRIBUTES processAttributes,
                                 LPSECURITY_ATTRIBUTES threadAttributes, BOOL inherit, DWORD flags,
                                 LPVOID environment, LPCWSTR currentDirectory,
                                 LPSTARTUPINFOW startup, LPPROCESS_INFORMATION info) {
  const wchar_t* call = L"CreateProcessW";
  const std::wstring program =
      application != nullptr ? std::wstring(application) : ProgramPath(commandLine);
  if (!program.empty()) {
    if (const DWORD error = PathLengthError(program.c_str(), PathUse::Program)) {
      return Fail(Note(call, error, L"path length (program)", program), FALSE);
    }
  }
  const std::wstring here =
      currentDirectory != nullptr ? std::wstring(currentDirectory) : CurrentDirectory();
  if (PathLengthError(here.c_str(), PathUse::CurrentDirectory) != 0) {
    return Fail(Note(call, ERROR_DIRECTORY, L"path length (current directory)", here), FALSE);
  }
  BOOL started = FALSE;
  if (BatchLineTooLong(application, commandLine)) {
    // cmd.exe starts, says the line is too long and ends: the batch file never runs.
    NoteLine(std::to_wstring(GetCurrentProcessId()) + L" batch file not run: command line of " +
             std::to_wstring(std::wstring(commandLine).size()) + L" characters: " +
             std::wstring(commandLine).substr(0, 120));
    std::wstring refused = RefusedBatchCommand();
    started = CreateProcessW(nullptr, refused.data(), processAttributes, threadAttributes, inherit,
                             flags, environment, currentDirectory, startup, info);
  } else {
    started = CreateProcessW(application, commandLine, processAttributes, threadAttributes, inherit,
                             flags, environment, currentDirectory, startup, info);
  }
  const DWORD error = GetLastError();
  if (!started) {
    // Not a refusal of the layer: the system's own answer, noted so that a failed test shows it.
    NoteLine(std::to_wstring(GetCurrentProcessId()) + L" CreateProcessW failed by itself: " +
             std::to_wstring(error) + L" " +
             std::wstring(commandLine != nullptr ? commandLine : L"").substr(0, 160));
  }
  if (started && info != nullptr) {
    const std::wstring image = ImageOf(info->hProcess);
    if (!image.empty()) NoteStarted(info->dwProcessId, KeyOf(image.c_str()));
  }
  SetLastError(error);
  return started;
}

}  // namespace strict
