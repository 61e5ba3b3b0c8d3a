// The process-wide values of one run, written during start-up only.
#pragma once

#include <string>

namespace kolvar {

struct LaunchContext {
  std::string CmdLine;  // the argument, trimmed: the path of one file on the disc
  std::string CmdDir;   // CmdLine up to and including its last "\" or "/"; may be empty
  std::string CmdFile;  // CmdLine after its last "\" or "/"
  std::string AppTitle;
  // Derived by Main for the later steps.
  std::string Ext;      // text after the first dot of CmdFile
  std::string WinDir;   // Windows directory, ending with a backslash
  std::string AppDir;   // launcher's own folder, ending with a backslash
  std::string CdDrive;  // first two characters of the launcher's own folder ("D:")
};

LaunchContext& Launch();

// The Windows directory as the system gives it.
std::string GetWinDir();
// True when a normal file matches path (wildcards match too).
bool FileExists(const std::string& path);

}  // namespace kolvar
