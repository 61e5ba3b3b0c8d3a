// Kolvar's own code run on the reader's machine, file by file and action by action.
#pragma once

#include <string>
#include <vector>

#include "checker/disc.h"
#include "checker/prediction.h"
#include "checker/reader_machine.h"

namespace kolvar::check {

// Whether the menu can hand the file over at all: Kolvar.exe and its table in the disc's root
// are not files of the disc's content.
bool IsLauncherFile(const std::string& relative);

// Runs Main on the file (the disc's path, "D:\GAMES\GAME.ZIP"), and, where the window comes up,
// each enabled button on a fresh run. The machine must be the installed platform.
FilePrediction PredictFile(ReaderMachine& machine, const std::string& file);

// Every file of the disc but the launcher's own, in the disc's order. Installs a machine of
// its own for the time of the runs and puts back the platform that was installed.
std::vector<FilePrediction> PredictDisc(const Disc& disc);

}  // namespace kolvar::check
