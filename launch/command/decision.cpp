#include "launch/command/decision.h"

#include "launch/command/ansi_reading.h"
#include "launch/command/arguments.h"
#include "launch/command/command_template.h"
#include "launch/context.h"
#include "launch/text.h"

namespace kolvar {

namespace {

// Without a program part the disc file is the program. Nothing is put in for a "[path]" here,
// so the line is read whole.
bool RunsBatch(const std::string& progPart, const std::string& cmdLine) {
  return IsBatchLine(Trim(progPart + " " + cmdLine));
}

}  // namespace

std::string DirectCommand(const std::string& progPart, const std::string& cmdLine) {
  return GuardedForCmd(
      Trim(progPart + " " + DiscArgument(progPart, cmdLine, RunsBatch(progPart, cmdLine))));
}

std::size_t CmdLineLength(const std::string& line, const std::string& windowsDirectory) {
  std::string windows = windowsDirectory;
  while (!windows.empty() && windows.back() == '\\') windows.pop_back();
  return Utf16Length(windows + "\\system32\\cmd.exe /s/c \"" + line + "\"");
}

bool CmdRefusesLine(const std::string& line) {
  return line.find('!') != std::string::npos || CmdLineLength(line, Launch().WinDir) > kMaxCmdLine;
}

bool RefusedForBatch(const std::string& progPart, const std::string& cmdLine) {
  return RunsBatch(progPart, cmdLine) &&
         (!CanPassToBatch(cmdLine) || CmdRefusesLine(DirectCommand(progPart, cmdLine)));
}

bool RefusedDirectStart(const std::string& progPart, const std::string& cmdLine) {
  return RefusedForBatch(progPart, cmdLine) || ReadOtherwiseInAnsi(cmdLine);
}

WindowOffer OfferFor(const std::string& flags) {
  const bool copy = HasFlag(flags, 'C');
  const bool target = HasFlag(flags, 'T');
  WindowOffer offer;
  offer.copyGroup = copy || target;
  offer.copyButton = copy;
  offer.startGroup = HasFlag(flags, 'E') || HasFlag(flags, 'P') || target;
  offer.editable = HasFlag(flags, 'P');
  offer.target = target;
  offer.copyCaption = copy && target ? "Másolás/kicsomagolás útvonala [path]"
                      : target       ? "Kicsomagolás útvonala [path]"
                                     : "Másolás útvonala";
  return offer;
}

std::string ShownCommand(const std::string& progPart, const std::string& cmdLine,
                         const WindowOffer& offer) {
  const std::string disc = DiscArgument(progPart, cmdLine, RunsBatch(progPart, cmdLine));
  return progPart + " " + disc + (offer.target ? " [path] " : "");
}

}  // namespace kolvar
