// Reading a command line the way the system does when it is given no program name apart, and
// naming a program so that the system finds the file the command meant.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kolvar::win32 {

struct CommandParts {
  std::wstring program;     // the first token, without its quotes
  bool quoted = false;      // the token was in double quotes
  std::size_t programEnd;   // where the token ends in the line (after its closing quote)
  std::wstring parameters;  // the rest of the line after the blanks that follow the token
};

// The program is the text in double quotes when the line starts with one (up to the closing
// quote, or to the end), otherwise the text up to the first space or tab; this is how
// CreateProcess reads the first token. The parameters are the rest, unchanged, without the
// blanks that separate them from the program.
CommandParts SplitCommandLine(std::wstring_view line);

// The program CreateProcess finds for the line. An unquoted line with blanks in its program
// is read piece by piece, as the system does: "D:\MY DISC\SETUP.EXE /S" is D:\MY.exe when
// that file exists, otherwise D:\MY DISC\SETUP.EXE, and so on up to the first token alone
// when no piece names a file. find is given the file a piece names (ProgramFile) and answers
// its full path, or nothing when there is no such file; the answer goes to `found`.
CommandParts ProgramAsFound(std::wstring_view line,
                            const std::function<std::wstring(const std::wstring&)>& find,
                            std::wstring* found);

// Where CreateProcess looks for a program named without a folder, in its order: the
// launcher's own folder, the current folder, the 32-bit system folder, the 16-bit system
// folder, the Windows folder, then each folder of PATH.
std::vector<std::wstring> ProgramSearchFolders(const std::wstring& ownFolder,
                                               const std::wstring& currentFolder,
                                               const std::wstring& systemFolder,
                                               const std::wstring& windowsFolder,
                                               std::wstring_view path);

// True when CreateProcess looks for the program in the search folders: a name relative to no
// drive, root or dot ("SETUP", "SETUP.EXE", "DISK1\SETUP.EXE", the last being the launcher's
// own DISK1\SETUP.EXE before the current folder's). A name with a drive, one that begins with
// a backslash or slash, and one that begins with ".\" or "..\" (either slash) is taken as
// written.
// The checker's reader machine takes program names by the same rule (checker/reader_machine.cpp,
// `locate`).
bool SearchedInFolders(std::wstring_view program);

// The file the system starts for a program token: ".exe" is added to a name without an
// extension, as CreateProcess does.
std::wstring ProgramFile(const std::wstring& program);

// For a 32-bit process on 64-bit Windows (wow64), a program in system32 of the Windows
// directory is named through "Sysnative": the system would otherwise redirect it to the 32-bit
// system folder, SysWOW64. Every other program, and every program of a process that is not
// redirected, stays as it is. Case does not matter.
std::wstring NativeSystemProgram(const std::wstring& program, std::wstring_view windowsDirectory,
                                 bool wow64);

}  // namespace kolvar::win32
