// What the launcher does with a completed template, as plain values: the command started at
// once when the flags part is empty, or what the window offers for the letters. Kolvar.exe acts
// on these, and KolvarCheck.exe reports them, so the two never disagree.
#pragma once

#include <cstddef>
#include <string>

namespace kolvar {

// The command started at once on the file for a template without letters: the disc file goes
// in quotes where it is a batch file's argument (or the batch file itself) that cmd.exe would
// read, and a line of cmd.exe named directly is guarded for its /c switch (GuardedForCmd).
std::string DirectCommand(const std::string& progPart, const std::string& cmdLine);

// The longest command line cmd.exe takes, in characters: its whole command line, its own path
// included. Windows starts a longer one, and cmd.exe then runs nothing.
inline constexpr std::size_t kMaxCmdLine = 8191;

// The length in characters (UTF-16 units) of the line cmd.exe receives for a batch command:
// Windows starts a batch file as cmd.exe from the system folder with "/c", the command in
// double quotes (Wine writes "/s/c"; the longer is counted). For cmd.exe named directly the
// line is the command itself, which is shorter. windowsDirectory as the system gives it.
std::size_t CmdLineLength(const std::string& line, const std::string& windowsDirectory);

// True when cmd.exe would not run the batch command line as written: it holds a "!" anywhere
// (where delayed expansion is on, which a setting of the machine can do, cmd.exe expands
// !NAME! and takes away every "^" in the line, inside quotes too), or the line cmd.exe receives
// is longer than kMaxCmdLine with the Windows directory of LaunchContext (set by Main before
// any start; the checker gives the reader's).
bool CmdRefusesLine(const std::string& line);

// True when the command runs a batch file (or cmd.exe) and the disc file's name cannot be
// handed to cmd.exe safely (CanPassToBatch), or cmd.exe would not run the command
// (CmdRefusesLine): the direct start is refused.
bool RefusedForBatch(const std::string& progPart, const std::string& cmdLine);

// True when the direct start is refused: RefusedForBatch, or a disc file whose path a program
// reading its command line in the system code page would read otherwise (ReadOtherwiseInAnsi).
bool RefusedDirectStart(const std::string& progPart, const std::string& cmdLine);

// The window for the letters of a flags part.
struct WindowOffer {
  bool copyGroup = false;   // C or T: the folder controls are enabled
  bool copyButton = false;  // C: btnCopy stays enabled
  bool startGroup = false;  // E, P or T: btnStart is enabled and txtStart shows the command
  bool editable = false;    // P: txtStart can be edited
  bool target = false;      // T: the command ends in " [path] ", shown in light orange
  std::string copyCaption;  // caption of fraCopy when the copy group is enabled
};

WindowOffer OfferFor(const std::string& flags);

// The command txtStart shows for the offer.
std::string ShownCommand(const std::string& progPart, const std::string& cmdLine,
                         const WindowOffer& offer);

}  // namespace kolvar
