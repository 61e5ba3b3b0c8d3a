#include "copy/destination.h"
#include "launch/context.h"
#include "launch/error_texts.h"
#include "launch/text.h"
#include "platform/errors.h"
#include "platform/services.h"
#include "window/frm_start.h"

namespace kolvar {

namespace {

// The folder as one argument of the command: quoted when it holds a space.
std::string AsArgument(const std::string& folder) {
  return folder.find(' ') == std::string::npos ? folder : "\"" + folder + "\"";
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
  if (at != std::string::npos) {
    const std::string folder = Trim(txtCopy->text());
    std::string path = folder;
    // A folder text Windows cannot take as a name fails as its creation does there.
    if (int rc = IsUsableFolderText(folder) ? CreatePath(path) : err::BadFileName; rc != 0) {
      ErrorReport(ReportForm::FolderFailure, rc);
      EnableAgain();
      return;
    }
    command = command.substr(0, at) + " " + AsArgument(folder) + " " +
              command.substr(at + placeholder.size());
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
