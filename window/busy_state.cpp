#include "platform/services.h"
#include "window/frm_start.h"

namespace kolvar {

void FrmStart::EnterBusy(bool copyVariant) {
  WasStartTextOn = txtStart->enabled();
  WasStartOn = btnStart->enabled();
  WasCopyOn = btnCopy->enabled();
  // The folder controls are saved too: in the unpack-target window they are on while Copy is
  // off, and they must stay usable after a failed folder creation.
  WasCopyTextOn = txtCopy->enabled();
  WasDirOn = dirCopy->enabled();
  WasDrvOn = drvCopy->enabled();

  txtStart->setEnabled(false);
  btnStart->setEnabled(false);
  txtCopy->setEnabled(false);
  btnCopy->setEnabled(false);
  drvCopy->setEnabled(false);
  dirCopy->setEnabled(false);
  btnExit->setEnabled(false);

  if (copyVariant) {
    btnStop->setVisible(true);
    picBar->setVisible(true);
    btnStop->setFocus();
    Ui().pumpEvents();
  }
}

void FrmStart::EnableAgain() {
  txtStart->setEnabled(WasStartTextOn);
  btnStart->setEnabled(WasStartOn);
  txtCopy->setEnabled(WasCopyTextOn);
  btnCopy->setEnabled(WasCopyOn);
  dirCopy->setEnabled(WasDirOn);
  drvCopy->setEnabled(WasDrvOn);
  btnExit->setEnabled(true);
  btnStop->setVisible(false);
  picBar->setVisible(false);
  // A copy that gave up may have filled the bar (a late question declined): the next copy
  // starts from an empty one, and the taskbar button shows no progress meanwhile.
  picBar->clear();
  window->setTaskbarProgress(-1);
  if (txtCopy->enabled() && txtCopy->visible()) {
    txtCopy->setFocus();
  } else {
    FocusFirstInTabOrder();
  }
  Ui().sendEndKey();
}

}  // namespace kolvar
