#include "copy/destination_record.h"
#include "launch/arguments.h"
#include "launch/command_template.h"
#include "launch/context.h"
#include "launch/handover.h"
#include "launch/text.h"
#include "platform/services.h"
#include "window/frm_start.h"

namespace kolvar {

namespace {
constexpr unsigned kLightOrange = 0x0080C0FF;
constexpr unsigned kBlack = 0x00000000;
}  // namespace

void SetUpWindow(const std::string& progPart, const std::string& flags) {
  FrmStart& f = frmStart();
  const bool copy = HasFlag(flags, 'C');
  const bool target = HasFlag(flags, 'T');
  const bool execute = HasFlag(flags, 'E');
  const bool parameters = HasFlag(flags, 'P');

  if (copy || target) {
    f.drvCopy->setEnabled(true);
    f.dirCopy->setEnabled(true);
    f.txtCopy->setEnabled(true);
    f.btnCopy->setEnabled(true);
    RestoreDestination(*f.drvCopy, *f.dirCopy, *f.txtCopy);
    if (copy && target) {
      f.fraCopy->setCaption("Másolás/kicsomagolás útvonala [path]");
    } else if (target) {
      f.fraCopy->setCaption("Kicsomagolás útvonala [path]");
      f.btnCopy->setEnabled(false);
    }
  }

  if (execute || parameters || target) {
    f.btnStart->setEnabled(true);
    f.txtStart->setEnabled(true);
    // Without a program part the disc file is the program.
    const std::string& cmdLine = Launch().CmdLine;
    const bool batch = IsBatchCommand(Trim(progPart + " " + cmdLine));
    const std::string disc = DiscArgument(progPart, cmdLine, batch);
    f.txtStart->setText(progPart + " " + disc + (target ? " [path] " : ""));
    if (!parameters) f.txtStart->setEnabled(false);
    if (target) {
      f.txtStart->setBackColor(kLightOrange);
      f.txtStart->setForeColor(kBlack);
    }
  }

  f.window->setCaption(Launch().AppTitle + " - " + Launch().CmdFile);
  f.window->show();
  f.FocusFirstInTabOrder();
  Ui().sendEndKey();
}

}  // namespace kolvar
