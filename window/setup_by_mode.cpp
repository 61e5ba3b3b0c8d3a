#include "copy/destination_record.h"
#include "launch/command/decision.h"
#include "launch/context.h"
#include "launch/handover.h"
#include "platform/services.h"
#include "window/frm_start.h"

namespace kolvar {

namespace {
constexpr unsigned kLightOrange = 0x0080C0FF;
constexpr unsigned kBlack = 0x00000000;
}  // namespace

void SetUpWindow(const std::string& progPart, const std::string& flags) {
  FrmStart& f = frmStart();
  const WindowOffer offer = OfferFor(flags);

  if (offer.copyGroup) {
    f.drvCopy->setEnabled(true);
    f.dirCopy->setEnabled(true);
    f.txtCopy->setEnabled(true);
    f.btnCopy->setEnabled(true);
    RestoreDestination(*f.drvCopy, *f.dirCopy, *f.txtCopy);
    // With C alone the frame keeps its designed caption.
    if (offer.target) f.fraCopy->setCaption(offer.copyCaption);
    if (!offer.copyButton) f.btnCopy->setEnabled(false);
  }

  if (offer.startGroup) {
    f.btnStart->setEnabled(true);
    f.txtStart->setEnabled(true);
    f.txtStart->setText(ShownCommand(progPart, Launch().CmdLine, offer));
    if (!offer.editable) f.txtStart->setEnabled(false);
    if (offer.target) {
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
