#include "copy/copy_engine.h"
#include "copy/create_path.h"
#include "copy/destination.h"
#include "copy/destination_record.h"
#include "launch/context.h"
#include "launch/error_texts.h"
#include "launch/text.h"
#include "platform/errors.h"
#include "platform/services.h"
#include "window/frm_start.h"

namespace kolvar {

int FrmStart::CreatePath(std::string& path) {
  return CreateFolderPath(path);
}

void FrmStart::btnCopy_Click() {
  StopRequested = false;
  Copying = true;
  EnterBusy(true);

  LaunchContext& c = Launch();
  const std::string& source = c.CmdLine;
  const std::string folder = Trim(txtCopy->text());
  const Destination checked = BuildDestination(folder, c.CmdFile);
  const std::string& destination = checked.path;

  if (!FileExists(source)) {
    Ui().messageBox("Nem találom a file-t a CD-n!", mb::Exclamation, "Hiba!");
    EndProgram(exitcode::AfterError);
  }
  // A folder Windows cannot take as a name fails as its creation would; a name that would
  // land elsewhere, or on a device, is refused before anything is asked or written.
  if (checked.check == DestinationCheck::BadFolder) {
    ErrorReport(ReportForm::FolderFailure, err::BadFileName);
    BackToIdle();
    return;
  }
  if (checked.check == DestinationCheck::BadName) {
    Ui().messageBox("Ezen a néven nem tudom a file-t a könyvtárba másolni!", mb::Exclamation,
                    "Hiba");
    BackToIdle();
    return;
  }
  // Any file there gets the question, whatever its attributes: hidden, system and read-only
  // files are files the user may not want to lose. A folder of that name can never be
  // replaced by the copy: it is reported before anything is asked or written.
  bool exists = false;
  int existsError = 0;
  try {
    exists = Sys().pathExists(destination);
    if (exists && Sys().folderExists(destination)) {
      ErrorReport(ReportForm::CopyFailure, err::PathFileAccess);
      BackToIdle();
      return;
    }
  } catch (const PlatformError& e) {
    existsError = e.number();  // reported below, after the folder's own failure if it has one
  }
  if (exists && Ui().messageBox("A file már létezik. Felülírjam?", mb::YesNoQuestion, c.AppTitle) !=
                    mb::Yes) {
    BackToIdle();
    return;
  }
  std::string path = folder;
  int rc = CreatePath(path);
  // A folder that is there although nobody can tell whether the file is: never copied over.
  if (rc == 0) rc = existsError;
  if (rc != 0) {
    ErrorReport(ReportForm::FolderFailure, rc);
    BackToIdle();
    return;
  }

  // A file that takes the name while the copy runs gets the same question at the end.
  const auto mayReplace = [&] {
    return Ui().messageBox("A file már létezik. Felülírjam?", mb::YesNoQuestion, c.AppTitle) ==
           mb::Yes;
  };
  const CopyOutcome outcome = CopyWithProgress(
      source, destination, exists, StopRequested, [this](int pct) { DrawBar(pct); }, mayReplace);
  if (outcome == CopyOutcome::Failed) EndProgram(exitcode::AfterError);
  if (outcome == CopyOutcome::Declined) {
    BackToIdle();
    return;
  }
  if (outcome == CopyOutcome::Copied) {
    // The file is the user's now: a Stop would come too late to keep that promise.
    btnStop->setEnabled(false);
    try {
      WriteDestination(folder);
    } catch (const PlatformError& e) {
      ErrorReport(ReportForm::CopyFailure, e.number());
      EndProgram(exitcode::AfterError);
    }
  }
  EndProgram(exitcode::Done);
}

void FrmStart::BackToIdle() {
  Copying = false;
  EnableAgain();
  if (CloseRequested) EndProgram(exitcode::Done);
}

void FrmStart::DrawBar(int pct) {
  const int right = static_cast<int>(picBar->scaleWidth() * (pct / 100.0));
  picBar->drawBox(0, 0, right, picBar->scaleHeight(), picBar->foreColor());
  window->setTaskbarProgress(pct);
}

void FrmStart::txtCopy_KeyPress(int& keyCode) {
  if (keyCode != 13) return;
  keyCode = 0;
  btnCopy_Click();
}

void FrmStart::btnStop_Click() {
  Ui().messageBox("A másolás megszakítva.", mb::Exclamation, Launch().AppTitle);
  StopRequested = true;
}

}  // namespace kolvar
