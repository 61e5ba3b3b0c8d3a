// Start-up: where the launcher's own logic begins.
#pragma once

#include <string>

namespace kolvar {

// Reads the argument, ends the program (usage text, bad parameter, installer, document opened)
// or returns with the launcher window shown.
void Main();

// True when the file name is an installer (setup.exe or install.exe, any case).
bool IsInstaller(const std::string& cmdFile);

// The text after the first dot of the file name (ARCH.TAR.GZ gives TAR.GZ); empty without one.
std::string ExtOf(const std::string& cmdFile);

// The argument without one pair of double quotes that encloses it whole ("D:\A.TXT" gives
// D:\A.TXT); any other argument as it is. Nothing inside is trimmed.
std::string WithoutEnclosingQuotes(const std::string& argument);

// Splits the argument at its last "\" or "/": the folder part with that separator (empty when
// there is none) and the file name after it.
void SplitCmdLine(const std::string& cmdLine, std::string& cmdDir, std::string& cmdFile);

}  // namespace kolvar
