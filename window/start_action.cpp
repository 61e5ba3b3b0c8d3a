#include "copy/destination.h"
#include "launch/command/arguments.h"
#include "launch/context.h"
#include "launch/error_texts.h"
#include "launch/text.h"
#include "platform/errors.h"
#include "platform/services.h"
#include "window/frm_start.h"

namespace kolvar {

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
  // A disc file that cmd.exe would read otherwise than it is named is not handed to it.
  if (batch && !CanPassToBatch(c.CmdLine) && command.find(c.CmdLine) != std::string::npos) {
    ErrorReport(ReportForm::RunFailure, err::BadFileName);
    EndProgram(exitcode::AfterError);
  }
  if (at != std::string::npos) {
    const std::string folder = Trim(txtCopy->text());
    std::string path = folder;
    // A folder text Windows cannot take as a name fails as its creation does there, and so
    // does one that a batch file would be given changed.
    const bool usable = IsUsableFolderText(folder) && (!batch || CanPassToBatch(folder));
    if (int rc = usable ? CreatePath(path) : err::BadFileName; rc != 0) {
      ErrorReport(ReportForm::FolderFailure, rc);
      EnableAgain();
      return;
    }
    command = PutArgument(command, at, placeholder.size(), folder, batch);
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
