// What Kolvar.exe does with one file of a disc and with each action its window offers for it.
// Found by running the launcher's own code (Main, the window's set-up, its Start and Copy
// handlers, the copy engine) on a machine that reads the disc and records what it would start,
// make, copy or show instead of doing it (checker/predict.h); never by a model of its own.
#pragma once

#include <string>
#include <vector>

namespace kolvar::check {

// What the prediction takes for the reader's machine, beyond the disc and the Windows
// directory (Disc::winDir): the report's header says so.
inline constexpr const char kReaderAssumptions[] =
    "drive C: is there; no record of an earlier copy, and no C:\\VELK_CD yet; the Windows "
    "directory holds no Kolvar.ext but the one --windows-table names, and takes the record; "
    "programs outside the disc are there; the menu starts Kolvar.exe with the disc's root as "
    "current directory";

// Open: Kolvar.exe started on the file, as the disc's menu does. Start and Copy: the window's
// buttons, each pressed on a fresh start of Kolvar with the window as it was set up (the
// command as shown; where it holds "[path]", the folder of the copy group put in for it).
enum class Action { Open, Start, Copy };

enum class Outcome {
  Window,   // Open only: the window is shown and waits for the reader
  Started,  // a program is started, then Kolvar ends
  Copied,   // the file is copied and its folder remembered, then Kolvar ends
  Report,   // a message box, then Kolvar ends (exitCode), or the window waits again (-1)
};

// Where the system finds the program of a start.
enum class ProgramPlace {
  None,    // nothing was started
  Disc,    // a file on the disc, named with a full path
  Search,  // a file on the disc, found only through Windows' program search (a path that
           // names no drive, tried in Kolvar's own folder first)
  Reader,  // outside the disc: the reader's machine, taken to have it
};

// One message box as Kolvar shows it.
struct Message {
  std::string text;   // Hungarian, exactly as shown
  std::string title;  // "Hiba", "Hiba!", "Kolvar"
  int style = 0;      // MessageBox style: 48 exclamation, 292 a Yes/No question
};

struct ActionPrediction {
  Action action = Action::Open;
  Outcome outcome = Outcome::Report;
  int exitCode = -1;              // Kolvar's exit code; -1 while it goes on
  std::vector<Message> messages;  // every box shown, in order
  std::string commandLine;        // Started: the line handed to the system, whole
  // Started: the file the system runs, full path (a batch file itself: cmd.exe runs it). A
  // report after a start the system refused: the file it looked for or could not run.
  std::string program;
  std::string arguments;         // Started: the line after the program and its blanks
  std::string currentDirectory;  // Started: the folder the program starts in
  ProgramPlace place = ProgramPlace::None;
  std::vector<std::string> foldersMade;  // in order; Open makes C:\VELK_CD for the window
  std::string copiedTo;                  // Copied: the file written
  std::string recorded;                  // Copied: the folder remembered for the next time
};

// The window as Open leaves it.
struct WindowPrediction {
  std::string caption;      // "Kolvar - GAME.ZIP"
  std::string command;      // txtStart's text (empty without a start group)
  std::string copyFolder;   // txtCopy's text
  std::string copyCaption;  // fraCopy's caption
  // The enabled state of each control in tab order, '1' or '0': txtStart btnStart txtCopy
  // btnCopy drvCopy dirCopy btnExit. btnCopy is there, greyed out, where it reads '0'.
  std::string enabled;
};

struct FilePrediction {
  std::string file;  // the path the menu hands over ("D:\GAMES\GAME.ZIP")
  std::string ext;   // as Kolvar takes it: the text after the first dot of the name
  // Open first; then Start and Copy, each only where its button is enabled.
  std::vector<ActionPrediction> actions;
  bool window = false;  // Open showed the window: `shown` holds it
  WindowPrediction shown;
};

// Fixed English words for the report and for tests: "open", "start", "copy"; "window",
// "started", "copied", "report"; "", "disc", "search", "reader".
const char* NameOf(Action action);
const char* NameOf(Outcome outcome);
const char* NameOf(ProgramPlace place);

}  // namespace kolvar::check
