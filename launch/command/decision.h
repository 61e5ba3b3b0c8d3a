// What the launcher does with a completed template, as plain values: the command started at
// once when the flags part is empty, or what the window offers for the letters. Kolvar.exe acts
// on these, and KolvarCheck.exe reports them, so the two never disagree.
#pragma once

#include <string>

namespace kolvar {

// The command started at once on the file for a template without letters: the disc file goes
// in quotes where it is a batch file's argument (or the batch file itself) that cmd.exe would
// read.
std::string DirectCommand(const std::string& progPart, const std::string& cmdLine);

// True when the command runs a batch file and the disc file's name cannot be handed to cmd.exe
// safely: the direct start is refused.
bool RefusedForBatch(const std::string& progPart, const std::string& cmdLine);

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
