#include "platform/win32/os/command_line.h"

#include <windows.h>

namespace kolvar::win32 {

namespace {

bool IsBlank(wchar_t c) {
  return c == L' ' || c == L'\t';
}

bool SameIgnoringCase(std::wstring_view a, std::wstring_view b) {
  return a.size() == b.size() &&
         CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

CommandParts SplitCommandLine(std::wstring_view line) {
  CommandParts parts;
  std::size_t end = 0;
  if (!line.empty() && line[0] == L'"') {
    // For "A B" /S with its quotes, close is 4, so the program is A B, end is 5 and the parameters
    // are /S. Without a closing quote the whole remainder is the program and the parameters are
    // empty.
    const std::size_t close = line.find(L'"', 1);
    const std::size_t stop = close == std::wstring_view::npos ? line.size() : close;
    parts.program = line.substr(1, stop - 1);
    parts.quoted = true;
    end = close == std::wstring_view::npos ? line.size() : close + 1;
  } else {
    while (end < line.size() && !IsBlank(line[end])) ++end;
    parts.program = line.substr(0, end);
  }
  parts.programEnd = end;
  std::size_t rest = end;
  while (rest < line.size() && IsBlank(line[rest])) ++rest;
  parts.parameters = line.substr(rest);
  return parts;
}

CommandParts ProgramAsFound(std::wstring_view line,
                            const std::function<std::wstring(const std::wstring&)>& find,
                            std::wstring* found) {
  // Cleared first, so an empty result means that no file was found, whichever return is taken.
  found->clear();
  if (line.empty() || line[0] == L'"') {
    CommandParts parts = SplitCommandLine(line);
    if (!parts.program.empty()) *found = find(ProgramFile(parts.program));
    return parts;
  }
  // The bound includes line.size() so that the whole line is tried as the last, longest piece. The
  // shortest match wins.
  for (std::size_t end = 0; end <= line.size(); ++end) {
    if (end < line.size() && !IsBlank(line[end])) continue;
    if (end == 0 || IsBlank(line[end - 1])) continue;  // a run of blanks ends no piece
    const std::wstring program(line.substr(0, end));
    std::wstring file = find(ProgramFile(program));
    if (file.empty()) continue;
    *found = std::move(file);
    CommandParts parts;
    parts.program = program;
    parts.programEnd = end;
    std::size_t rest = end;
    while (rest < line.size() && IsBlank(line[rest])) ++rest;
    parts.parameters = line.substr(rest);
    return parts;
  }
  return SplitCommandLine(line);
}

std::vector<std::wstring> ProgramSearchFolders(const std::wstring& ownFolder,
                                               const std::wstring& currentFolder,
                                               const std::wstring& systemFolder,
                                               const std::wstring& windowsFolder,
                                               std::wstring_view path) {
  std::wstring windows = windowsFolder;
  while (!windows.empty() && windows.back() == L'\\') windows.pop_back();
  std::vector<std::wstring> folders{ownFolder, currentFolder, systemFolder, windows + L"\\System",
                                    windowsFolder};
  while (!path.empty()) {
    const std::size_t semicolon = path.find(L';');
    const std::wstring_view entry = path.substr(0, semicolon);
    path = semicolon == std::wstring_view::npos ? std::wstring_view{} : path.substr(semicolon + 1);
    if (!entry.empty()) folders.emplace_back(entry);
  }
  return folders;
}

bool SearchedInFolders(std::wstring_view program) {
  if (program.empty() || program[0] == L'\\' || program[0] == L'/') return false;
  if (program.size() >= 2 && program[1] == L':') return false;
  for (std::wstring_view dotted : {L".\\", L"./", L"..\\", L"../"}) {
    if (program.substr(0, dotted.size()) == dotted) return false;
  }
  return true;
}

std::wstring ProgramFile(const std::wstring& program) {
  const std::size_t name = program.find_last_of(L"\\/:");
  // The search starts after the last separator, so a dot in a folder name does not count:
  // D:\V1.0\SETUP still gets .exe.
  const std::size_t dot = program.find(L'.', name == std::wstring::npos ? 0 : name + 1);
  if (program.empty() || dot != std::wstring::npos) return program;
  return program + L".exe";
}

std::wstring NativeSystemProgram(const std::wstring& program, std::wstring_view windowsDirectory,
                                 bool wow64) {
  if (!wow64) return program;
  std::wstring_view windows = windowsDirectory;
  while (!windows.empty() && windows.back() == L'\\') windows.remove_suffix(1);
  if (windows.empty()) return program;
  const std::wstring system32 = std::wstring(windows) + L"\\system32\\";
  // The size test requires at least one character after the prefix, so the folder itself is never
  // rewritten. C:\Windows\System32\cmd.exe becomes C:\Windows\Sysnative\cmd.exe.
  if (program.size() <= system32.size() ||
      !SameIgnoringCase(std::wstring_view(program).substr(0, system32.size()), system32)) {
    return program;
  }
  return std::wstring(windows) + L"\\Sysnative\\" + program.substr(system32.size());
}

}  // namespace kolvar::win32
