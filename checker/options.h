// KolvarCheck.exe's command line.
#pragma once

#include <string>
#include <vector>

namespace kolvar::check {

struct Options {
  std::string root;          // the folder that will be the disc's root, Kolvar.exe beside it
  std::string drive;         // "D:"; empty for the root's own drive
  std::string windowsTable;  // a Windows directory's Kolvar.ext to read first; may be empty
  std::string windowsDir;    // the reader's Windows directory; empty for this machine's
  bool faultsOnly = false;   // the header, the faults and the summary, without the file lists
  bool predictions = false;  // one line per file and action instead of the report
  bool help = false;
};

extern const char kUsage[];

// Fills options from the arguments after the program's name; returns what is wrong with
// them, empty when nothing is.
std::string ParseOptions(const std::vector<std::string>& args, Options& options);

}  // namespace kolvar::check
