#include "copy/destination.h"
#include "launch/command/ansi_reading.h"
#include "launch/command/arguments.h"
#include "launch/command/decision.h"
#include "launch/context.h"
#include "launch/error_texts.h"
#include "launch/text.h"
#include "platform/errors.h"
#include "platform/services.h"
#include "window/frm_start.h"

namespace kolvar {

namespace {

// A command that would not reach the program as written: the run-failure report for 52.
[[noreturn]] void RefuseStart() {
  ErrorReport(ReportForm::RunFailure, err::BadFileName);
  EndProgram(exitcode::AfterError);
}

}  // namespace

void FrmStart::btnStart_Click() {
  EnterBusy(false);
  LaunchContext& c = Launch();
  if (!FileExists(c.CmdLine)) {
    Ui().messageBox("Nem találom a file-t a CD-n!", mb::Exclamation, "Hiba!");
    EndProgram(exitcode::AfterError);
  }
  std::string command = Trim(txtStart->text());

  const std::string placeholder = "[path]";
  const auto at = LowerAscii(command).find(placeholder);
  const bool batch = IsBatchCommand(command);
  // A disc file that cmd.exe, or a program reading the line in the code page, would read
  // otherwise than it is named is not handed over.
  if ((batch && !CanPassToBatch(c.CmdLine)) || ReadOtherwiseInAnsi(c.CmdLine)) {
    if (command.find(c.CmdLine) != std::string::npos) RefuseStart();
  }
  const std::string folder = Trim(txtCopy->text());
  if (at != std::string::npos) {
    // A folder text Windows cannot take as a name fails as its creation does there, and so
    // does one that a batch file or a program reading the code page would be given changed.
    const bool usable = IsUsableFolderText(folder) && (!batch || CanPassToBatch(folder)) &&
                        !ReadOtherwiseInAnsi(folder);
    if (!usable) {
      ErrorReport(ReportForm::FolderFailure, err::BadFileName);
      EnableAgain();
      return;
    }
    command = PutArgument(command, at, placeholder.size(), folder, batch);
  }
  command = GuardedForCmd(command);
  // Refused before the folder is made: nothing is left behind.
  if (batch && CmdRefusesLine(command)) RefuseStart();
  if (at != std::string::npos) {
    std::string path = folder;
    if (int rc = CreatePath(path); rc != 0) {
      ErrorReport(ReportForm::FolderFailure, rc);
      EnableAgain();
      return;
    }
  }

  try {
    // A file in no folder leaves no backslash to drop.
    if (c.CmdDir.empty()) Raise(err::InvalidArgument);
    c.CmdDir.pop_back();
    Sys().changeDrive(c.CmdDir.size() >= 2 && c.CmdDir[1] == ':' ? c.CmdDir : Sys().ownFolder());
    Sys().changeDirectory(c.CmdDir);
    Sys().startProgram(command);
  } catch (const PlatformError& e) {
    ErrorReport(ReportForm::RunFailure, e.number());
    EndProgram(exitcode::AfterError);
  }
  EndProgram(exitcode::Done);
}

void FrmStart::txtStart_KeyPress(int& keyCode) {
  if (keyCode != 13) return;
  keyCode = 0;
  btnStart_Click();
}

}  // namespace kolvar
