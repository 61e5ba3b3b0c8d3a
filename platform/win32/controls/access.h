// What screen readers and UI automation hear of our controls beyond what the system's
// standard objects tell: the name of a field or list (the caption of its group frame, as a
// label would give it) and the progress box as a progress bar with its value. The answer to
// WM_GETOBJECT is the system's own object for the control, with those properties replaced.
#pragma once

#include <windows.h>

#include <string>

namespace kolvar::win32 {

// The answer to WM_GETOBJECT (OBJID_CLIENT) for a control whose name is name.
LRESULT AnswerWithName(HWND hwnd, WPARAM wParam, const std::wstring& name);
// The answer to WM_GETOBJECT (OBJID_CLIENT) for a progress bar at percent.
LRESULT AnswerProgressBar(HWND hwnd, WPARAM wParam, int percent);

}  // namespace kolvar::win32
