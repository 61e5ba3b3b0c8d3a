// Putting a piece of text into a command line so that the started program reads it as one
// argument, unchanged: by the rules of CommandLineToArgvW and of the C runtime and, where the
// program is a batch file, by the rules of cmd.exe, which runs it, as well.
#pragma once

#include <cstddef>
#include <string>

namespace kolvar {

// True when name names a batch file: it ends in ".bat" or ".cmd" in any case, after the dots
// and spaces that Windows drops from the end of a name.
bool IsBatchName(const std::string& name);

// True when name names cmd.exe itself: its file name (after the last "\", "/" or ":") is "cmd"
// or "cmd.exe" in any case, after the dots and spaces that Windows drops; with or without a
// folder ("cmd" is found by the search, ".exe" added).
bool IsCmdName(const std::string& name);

// True when the program named runs in cmd.exe, which reads its command line by its own rules:
// a batch file, or cmd.exe named directly ("%windir%\system32\cmd.exe /c ...").
bool RunsInCmd(const std::string& name);

// True when the program of the command may run in cmd.exe (RunsInCmd): the command is a "batch
// command", and every argument put into it follows the batch rules. The command is read up to
// its first "[path]" (any case); one that stands first, or inside the program's quoted name,
// counts as a batch command. A quoted program is the text up to the closing quote. An
// unquoted one is read as CreateProcess reads it, piece by piece up to each blank, so every such
// piece counts that could name a file (none that holds a quote or a second colon).
bool IsBatchCommand(const std::string& command);

// IsBatchCommand for a line started as it stands, where no "[path]" is put in: read whole.
bool IsBatchLine(const std::string& line);

// False when cmd.exe cannot be given text safely inside double quotes: "%" is expanded there,
// "!" is expanded by a batch file that turns on delayed expansion, a quote cannot be escaped,
// and a control character ends the command (a line feed) or is not a name's.
bool CanPassToBatch(const std::string& text);

// text as one argument of a command line. It stays as it is when nothing in it would split it
// or be read: for any program a space, a tab or a quote; for a batch file also every character
// that is not a letter, a digit or one of \ : . _ - (cmd.exe reads & | < > ^ ( ) and splits
// at , ; = outside quotes). Otherwise it goes in double quotes, the backslashes before a quote
// and before the closing quote doubled and each quote escaped with a backslash. For a batch
// file, text must pass CanPassToBatch.
std::string AsArgument(const std::string& text, bool batch);

// The command with the length characters at position at replaced by a space, value as one
// argument and a space. Where that place lies between a pair of the command's own double
// quotes, value goes in as it is, inside those quotes.
std::string PutArgument(const std::string& command, std::size_t at, std::size_t length,
                        const std::string& value, bool batch);

// The line as it goes to cmd.exe named directly, so that cmd.exe runs the command after its /c
// or /k switch as written. Where that command begins with one double quote (not two: the
// author's own pair for cmd.exe, /c ""x" y"), cmd.exe takes away that quote and the last quote of
// the line (always with /S, otherwise outside one narrow case), which would split what the quotes
// held: /c "D:\R&D\RUN.BAT" would run D:\R and D\RUN.BAT. The command then goes into one more pair
// of quotes, for cmd.exe to take away: /c ""D:\R&D\RUN.BAT"". Any other line, and a line of any
// other program, as it is.
std::string GuardedForCmd(const std::string& line);

// The disc file's path (the launcher's argument, already command-line text) as it goes after
// prog: for a batch file in double quotes where cmd.exe would read it, otherwise as it is (also
// where prog leaves a quote open).
std::string DiscArgument(const std::string& prog, const std::string& cmdLine, bool batch);

}  // namespace kolvar
