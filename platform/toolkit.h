// What the launcher's logic needs of the window toolkit beyond its controls.
#pragma once

#include <string>

#include "platform/controls.h"

namespace kolvar {

namespace mb {
inline constexpr int Exclamation = 48;     // exclamation icon, OK
inline constexpr int YesNoQuestion = 292;  // question icon, Yes and No, No the default
inline constexpr int Yes = 6;
inline constexpr int Ok = 1;
inline constexpr int No = 7;
}  // namespace mb

class Toolkit {
 public:
  virtual ~Toolkit() = default;
  // Shows a modal message box; returns the button pressed (mb::Yes, mb::No, mb::Ok).
  virtual int messageBox(const std::string& text, int style, const std::string& title) = 0;
  virtual void beep() = 0;
  // Handles the window events that are waiting; handlers run to their end before it returns.
  virtual void pumpEvents() = 0;
  // Sends one End key press to the control that has the focus.
  virtual void sendEndKey() = 0;
  virtual int screenWidthTwips() = 0;
  virtual int screenHeightTwips() = 0;
  // Makes the window and its controls.
  virtual ControlFactory& controls() = 0;
};

}  // namespace kolvar
