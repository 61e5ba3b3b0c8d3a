#include "checker/options.h"

#include <cctype>

namespace kolvar::check {

const char kUsage[] =
    "Usage: KolvarCheck.exe <disc root> [--drive X:] [--windows-table FILE] [--windows-dir DIR]\n"
    "                       [--faults-only | --predictions]\n"
    "  <disc root>          the folder (or mounted image) whose root will hold Kolvar.exe\n"
    "  --drive X:           the drive letter the disc will have (default: the root's own)\n"
    "  --windows-table FILE a Windows directory's Kolvar.ext, read first as a reader's\n"
    "                       machine would\n"
    "  --windows-dir DIR    the reader's Windows directory (default: this machine's)\n"
    "  --faults-only        print the faults and the summary, not the files\n"
    "  --predictions        print, instead of the report, one line per file and action:\n"
    "                       what Kolvar does, tab-separated, for programs and tests\n"
    "Prints what Kolvar will do with every file and every fault of the tables.\n"
    "Exit code: 0 no fault, 1 faults found, 2 a usage error, a disc that cannot be read\n"
    "or a report that cannot be written. Nothing on the disc is changed.\n";

namespace {

bool IsDrive(const std::string& text) {
  return (text.size() == 2 || (text.size() == 3 && text[2] == '\\')) &&
         std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':';
}

}  // namespace

std::string ParseOptions(const std::vector<std::string>& args, Options& options) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h" || arg == "/?") {
      options.help = true;
      return "";
    }
    if (arg == "--faults-only" || arg == "--predictions") {
      (arg == "--faults-only" ? options.faultsOnly : options.predictions) = true;
      if (options.faultsOnly && options.predictions)
        return "--faults-only and --predictions do not go together";
      continue;
    }
    if (arg == "--drive" || arg == "--windows-table" || arg == "--windows-dir") {
      if (i + 1 == args.size()) return arg + " needs a value";
      const std::string& value = args[++i];
      if (arg == "--drive") {
        if (!IsDrive(value)) return "--drive takes a drive letter and a colon, such as D:";
        options.drive = {static_cast<char>(std::toupper(static_cast<unsigned char>(value[0]))),
                         ':'};
      } else if (arg == "--windows-table") {
        options.windowsTable = value;
      } else {
        options.windowsDir = value;
      }
      continue;
    }
    if (arg.size() > 1 && arg[0] == '-') return "unknown option " + arg;
    if (!options.root.empty()) return "one disc root only";
    options.root = arg;
  }
  if (options.root.empty()) return "no disc root given";
  return "";
}

}  // namespace kolvar::check
