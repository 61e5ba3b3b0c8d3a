// frmStart: the launcher's only window. It owns its controls, their event handlers, the stop
// flag and the saved enabled states of the busy state.
#pragma once

#include <memory>
#include <string>

#include "platform/controls.h"

namespace kolvar {

class FrmStart {
 public:
  // Creates the controls as designed and runs Load.
  FrmStart();
  ~FrmStart();
  FrmStart(const FrmStart&) = delete;
  FrmStart& operator=(const FrmStart&) = delete;

  // Gives the controls back after an action that did not end the program.
  void EnableAgain();
  // Creates every missing folder of path; 0 or the error number of the step that failed.
  int CreatePath(std::string& path);

  // Busy state at the start of an action; the copy variant shows Stop and the bar.
  void EnterBusy(bool copyVariant);
  // Puts the focus on the first enabled control in tab order.
  void FocusFirstInTabOrder();

  std::unique_ptr<Window> window;
  std::unique_ptr<DrawingBox> picBar;
  std::unique_ptr<Button> btnExit;
  std::unique_ptr<Frame> fraCopy;
  std::unique_ptr<Button> btnStop;
  std::unique_ptr<DirList> dirCopy;
  std::unique_ptr<DriveList> drvCopy;
  std::unique_ptr<Button> btnCopy;
  std::unique_ptr<TextField> txtCopy;
  std::unique_ptr<Frame> fraStart;
  std::unique_ptr<Button> btnStart;
  std::unique_ptr<TextField> txtStart;

  bool StopRequested = false;
  // Saved by the busy state; EnableAgain puts them back.
  bool WasStartTextOn = false;
  bool WasStartOn = false;
  bool WasCopyOn = false;
  bool WasCopyTextOn = false;
  bool WasDirOn = false;
  bool WasDrvOn = false;
  // True while the copy action runs (the close box then stops it).
  bool Copying = false;
  // The user closed the window while a copy action was preparing or running.
  bool CloseRequested = false;

 private:
  void CreateControls();
  void Load();
  void dirCopy_Change();
  void drvCopy_Change();
  void btnExit_Click();
  void Form_Close();
  void btnStart_Click();
  void txtStart_KeyPress(int& keyCode);
  void btnCopy_Click();
  void txtCopy_KeyPress(int& keyCode);
  void btnStop_Click();
  // A copy action that gives up without ending the program.
  void BackToIdle();
  void DrawBar(int pct);
};

// The window, loaded on first touch.
FrmStart& frmStart();
// Drops the window (tests start each case with a fresh one).
void UnloadFrmStart();

}  // namespace kolvar
