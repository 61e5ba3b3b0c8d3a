// Makers of the individual control kinds, for the factory.
#pragma once

#include <memory>

#include "platform/controls.h"
#include "platform/win32/controls/base.h"

namespace kolvar::win32 {

std::unique_ptr<Button> MakeButton(std::shared_ptr<Form> form, Placement where,
                                   const ControlSpec& spec, bool isCancel);
std::unique_ptr<TextField> MakeTextField(std::shared_ptr<Form> form, Placement where,
                                         const ControlSpec& spec);
std::unique_ptr<Frame> MakeFrame(std::shared_ptr<Form> form, Placement where,
                                 const ControlSpec& spec);
// Where the controls inside a frame made by MakeFrame are placed.
Placement InnerPlacement(Frame& frame);
std::unique_ptr<DrawingBox> MakeDrawingBox(std::shared_ptr<Form> form, Placement where,
                                           const ControlSpec& spec);
std::unique_ptr<DriveList> MakeDriveList(std::shared_ptr<Form> form, Placement where,
                                         const ControlSpec& spec);
std::unique_ptr<DirList> MakeDirList(std::shared_ptr<Form> form, Placement where,
                                     const ControlSpec& spec);

// The window text of a control, UTF-8.
std::string WindowText(HWND hwnd);

}  // namespace kolvar::win32
