#include "window/frm_start.h"

#include "launch/text.h"
#include "platform/errors.h"
#include "platform/services.h"

namespace kolvar {

namespace {
std::unique_ptr<FrmStart>& Instance() {
  static std::unique_ptr<FrmStart> instance;
  return instance;
}
}  // namespace

FrmStart& frmStart() {
  if (!Instance()) Instance() = std::make_unique<FrmStart>();
  return *Instance();
}

void UnloadFrmStart() {
  Instance().reset();
}

FrmStart::FrmStart() {
  CreateControls();
  Load();
}

FrmStart::~FrmStart() = default;

void FrmStart::Load() {
  // Centred; a screen smaller than the window gives a negative position.
  const int top = (Ui().screenHeightTwips() - window->outerHeight()) / 2;
  const int left = (Ui().screenWidthTwips() - window->outerWidth()) / 2;
  window->move(left, top);
  txtCopy->setText(dirCopy->path());
  // Stop, when shown, stands in the place of Copy.
  btnStop->setTop(btnCopy->top());
}

void FrmStart::dirCopy_Change() {
  txtCopy->setText(dirCopy->path());
}

void FrmStart::drvCopy_Change() {
  try {
    dirCopy->setPath(drvCopy->drive().substr(0, 2));
  } catch (const PlatformError&) {
    // A drive that is not ready leaves the folder list where it was.
  }
  if (UpperAscii(drvCopy->drive().substr(0, 2)) != UpperAscii(dirCopy->path().substr(0, 2))) {
    // Runs this handler once more, nested; it then finds the drives equal.
    drvCopy->setDrive(dirCopy->path());
    Ui().beep();
  }
}

void FrmStart::btnExit_Click() {
  EndProgram(exitcode::Done);
}

void FrmStart::Form_Close() {
  if (Copying) {
    // Closing during a copy stops it like Stop, without the message.
    StopRequested = true;
    CloseRequested = true;
    return;
  }
  EndProgram(exitcode::Done);
}

void FrmStart::FocusFirstInTabOrder() {
  Control* order[] = {txtStart.get(), btnStart.get(), txtCopy.get(), btnCopy.get(),
                      drvCopy.get(),  dirCopy.get(),  btnExit.get(), btnStop.get()};
  for (Control* c : order) {
    if (c->enabled() && c->visible()) {
      c->setFocus();
      return;
    }
  }
}

}  // namespace kolvar
