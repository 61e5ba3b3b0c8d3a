#include "copy/copy_engine.h"
#include "copy/create_path.h"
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
  const std::string destination = WithBackslash(folder) + c.CmdFile;

  if (!FileExists(source)) {
    Ui().messageBox("Nem találom a file-t a CD-n!", mb::Exclamation, "Hiba!");
    EndProgram(exitcode::AfterError);
  }
  // Any file there gets the question, whatever its attributes: hidden, system and read-only
  // files are files the user may not want to lose.
  if (Sys().pathExists(destination) && Ui().messageBox("A file már létezik. Felülírjam?",
                                                       mb::YesNoQuestion, c.AppTitle) != mb::Yes) {
    BackToIdle();
    return;
  }
  std::string path = folder;
  if (int rc = CreatePath(path); rc != 0) {
    ErrorReport(ReportForm::FolderFailure, rc);
    BackToIdle();
    return;
  }

  const CopyOutcome outcome =
      CopyWithProgress(source, destination, StopRequested, [this](int pct) { DrawBar(pct); });
  if (outcome == CopyOutcome::Failed) EndProgram(exitcode::AfterError);
  if (outcome == CopyOutcome::Copied) {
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
