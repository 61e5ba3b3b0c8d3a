// The window as designed: sizes in twips, controls in creation order with their tab index.
#include "platform/services.h"
#include "window/frm_start.h"

namespace kolvar {

namespace {
constexpr int kClientWidth = 6450;
constexpr int kClientHeight = 4020;
constexpr unsigned kBlue = 0x00FF0000;
constexpr unsigned kWhite = 0x00FFFFFF;
constexpr unsigned kBlack = 0x00000000;
constexpr int kMaxFolderChars = 63;
}  // namespace

void FrmStart::CreateControls() {
  ControlFactory& make = Ui().controls();
  window = make.createWindow("Start", kClientWidth, kClientHeight);

  picBar = make.createDrawingBox(nullptr, {{30, 3675, 5190, 300}, "", 10});
  picBar->setForeColor(kBlue);
  picBar->setVisible(false);

  btnExit = make.createButton(nullptr, {{5310, 3675, 1095, 300}, "&Kilép", 8}, true);

  fraCopy = make.createFrame(nullptr, {{30, 690, 6390, 2925}, "Másolás útvonala", 3});
  fraCopy->setForeColor(kBlack);
  btnStop = make.createButton(fraCopy.get(), {{5280, 600, 975, 300}, "&Stop", 9}, false);
  btnStop->setVisible(false);
  dirCopy = make.createDirList(fraCopy.get(), {{120, 600, 5055, 1830}, "", 7});
  dirCopy->setEnabled(false);
  drvCopy = make.createDriveList(fraCopy.get(), {{120, 2475, 5055, 315}, "", 6});
  drvCopy->setEnabled(false);
  btnCopy = make.createButton(fraCopy.get(), {{5280, 240, 975, 300}, "&Másol", 5}, false);
  btnCopy->setEnabled(false);
  txtCopy = make.createTextField(fraCopy.get(), {{120, 240, 5055, 300}, "", 4});
  txtCopy->setEnabled(false);
  txtCopy->setMaxLength(kMaxFolderChars);

  fraStart = make.createFrame(nullptr, {{30, 0, 6390, 675}, "Indítandó program", 0});
  btnStart = make.createButton(fraStart.get(), {{5280, 240, 975, 300}, "&Start", 2}, false);
  btnStart->setEnabled(false);
  txtStart = make.createTextField(fraStart.get(), {{120, 240, 5055, 300}, "", 1});
  txtStart->setBackColor(kWhite);
  txtStart->setEnabled(false);

  window->onClose = [this] { Form_Close(); };
  btnExit->onClick = [this] { btnExit_Click(); };
  dirCopy->onChange = [this] { dirCopy_Change(); };
  drvCopy->onChange = [this] { drvCopy_Change(); };
  btnStart->onClick = [this] { btnStart_Click(); };
  txtStart->onKeyPress = [this](int& key) { txtStart_KeyPress(key); };
  btnCopy->onClick = [this] { btnCopy_Click(); };
  txtCopy->onKeyPress = [this](int& key) { txtCopy_KeyPress(key); };
  btnStop->onClick = [this] { btnStop_Click(); };
}

}  // namespace kolvar
