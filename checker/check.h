// What Kolvar will do with every file of a disc and every action of its window, found by running
// the launcher's own code on the reader's machine (checker/predict.h), and the faults of the
// tables and files, each cause once with what it leads to. Pure: it reads only the Disc.
#pragma once

#include <string>
#include <vector>

#include "checker/disc.h"
#include "checker/prediction.h"

namespace kolvar::check {

// A fault makes the check fail; a note only tells what the disc cannot settle.
struct Finding {
  std::string kind;   // a fixed word: "missing-program", "lf-line-ends", ...
  std::string where;  // the table and its line ("D:\Kolvar.ext line 3") or the file
  std::string text;
  // What the cause leads to, one line each (the files it touches and what Kolvar does there).
  std::vector<std::string> consequences;
};

// Files with one extension that Kolvar treats alike.
struct Group {
  std::string ext;
  std::string result;  // "installer", "opened at once", "window", "copy only", ...
  std::string origin;  // where the template came from, and the template
  // The command started, or shown in the window, with "<file>" standing for each file's path;
  // empty when there is none.
  std::string command;
  std::vector<std::string> detail;  // what the window offers
  std::vector<std::string> files;   // full paths as the reader's menu hands them to Kolvar
};

struct Result {
  std::vector<Group> groups;  // by extension, then by result
  std::vector<Finding> faults;
  std::vector<Finding> notes;
  // Every file the menu can hand to Kolvar, in the order of Disc::files.
  std::vector<FilePrediction> predictions;
};

Result CheckDisc(const Disc& disc);

// Line ends and tabs by name (<LF>, <CR>, <TAB>), so a template that ran on over a line end
// shows in the report.
std::string Visible(const std::string& text);

// A command for the report: in double quotes, unless it holds quotes of its own; then bare,
// with its leading and trailing spaces shown as <SP>.
std::string ShowCommand(const std::string& command);

}  // namespace kolvar::check
