// A command template: an optional program part, then "{" and flag letters.
#pragma once

#include <string>

namespace kolvar {

struct CommandTemplate {
  std::string ProgPart;  // the program with any fixed arguments; may be empty
  std::string Flags;     // everything after the first "{", trimmed; empty for a direct start
};

CommandTemplate SplitTemplate(const std::string& tmpl);

// Puts winDir in place of the first "%windir%\", then cdDrive in place of the first "%cd%:"
// (both found in any case), and puts a bare program name into appDir. Where a folder put in
// holds a space, it goes in double quotes together with the rest of the word it begins, so the
// program named is the program that runs.
std::string CompleteProgPart(const std::string& progPart, const std::string& winDir,
                             const std::string& cdDrive, const std::string& appDir);

// True when the upper-case letter occurs in flags.
bool HasFlag(const std::string& flags, char letter);

// Starts ProgPart on the file and ends the program when the flags part is empty; otherwise
// sets up and shows the window.
void RunTemplate(const std::string& tmpl);

}  // namespace kolvar
