// What screen readers and UI automation hear of our controls beyond what the system's
// standard objects tell: the name of a field or list (the caption of its group frame, as a
// label would give it) and the progress box as a progress bar with its value.
// A field or list is named through the system's annotation service (Direct Annotation), so
// that the system's own providers keep answering for it: UI Automation wraps any object a
// window hands out in WM_GETOBJECT in its MSAA proxy, losing the edit's text pattern and the
// combo box's expand/collapse. Where the service refuses (Wine answers E_NOTIMPL), the answer
// to WM_GETOBJECT is the system's own object for the control, with the name replaced. The
// progress box is our own class: it always answers with its own object.
#pragma once

#include <windows.h>

#include <oleacc.h>

#include <string>

namespace kolvar::win32 {

// Names the control (OBJID_CLIENT, CHILDID_SELF) through the annotation service; false when
// the service is missing or refuses.
bool AnnotateName(HWND hwnd, const std::wstring& name);
// The annotation service AnnotateName asks: the system's (CLSID_AccPropServices) unless a
// test gives a stand-in; null puts the system's back. COM is on in the calling thread.
using AnnotationServiceMaker = HRESULT (*)(IAccPropServices** service);
void SetAnnotationService(AnnotationServiceMaker make);

// The answer to WM_GETOBJECT (OBJID_CLIENT) for a control whose name is name.
LRESULT AnswerWithName(HWND hwnd, WPARAM wParam, const std::wstring& name);
// The answer to WM_GETOBJECT (OBJID_CLIENT) for a progress bar at percent.
LRESULT AnswerProgressBar(HWND hwnd, WPARAM wParam, int percent);

}  // namespace kolvar::win32
