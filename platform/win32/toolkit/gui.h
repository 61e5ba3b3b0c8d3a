// The Win32 window toolkit as the rest of platform/win32 sees it.
#pragma once

#include "platform/controls.h"

namespace kolvar::win32 {

// Handles the waiting messages of this thread (dialog keys included) and returns.
void PumpWindowEvents();
// Sends one End key press to the control with the focus.
void SendEndKey();
// Runs the message loop until the program ends; returns the exit code.
int RunMessageLoop();
// Creates the launcher window and its standard controls.
ControlFactory& Win32ControlFactory();

}  // namespace kolvar::win32
