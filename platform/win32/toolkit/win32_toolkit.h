// The window toolkit services beyond the controls, on real Windows.
#pragma once

#include "platform/toolkit.h"

namespace kolvar::win32 {

class Win32Toolkit : public Toolkit {
 public:
  int messageBox(const std::string& text, int style, const std::string& title) override;
  void beep() override;
  void pumpEvents() override;
  void sendEndKey() override;
  int screenWidthTwips() override;
  int screenHeightTwips() override;
  ControlFactory& controls() override;
};

}  // namespace kolvar::win32
