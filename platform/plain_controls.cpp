#include "platform/plain_controls.h"

#include "platform/errors.h"

namespace kolvar {

template <class Base>
void PlainControl<Base>::setFocus() {
  if (!enabled_ || !visible_) Raise(err::InvalidArgument);
  owner_.takeFocus(*this);
}

template class PlainControl<Button>;
template class PlainControl<TextField>;
template class PlainControl<Frame>;
template class PlainControl<DrawingBox>;
template class PlainControl<DriveList>;
template class PlainControl<DirList>;

std::unique_ptr<Button> PlainControls::createButton(Frame*, const ControlSpec& spec, bool) {
  return std::make_unique<PlainButton>(*this, spec);
}
std::unique_ptr<TextField> PlainControls::createTextField(Frame*, const ControlSpec&) {
  return std::make_unique<PlainTextField>(*this);
}
std::unique_ptr<Frame> PlainControls::createFrame(Frame*, const ControlSpec& spec) {
  return std::make_unique<PlainFrame>(*this, spec);
}
std::unique_ptr<DrawingBox> PlainControls::createDrawingBox(Frame*, const ControlSpec& spec) {
  return std::make_unique<PlainDrawingBox>(*this, spec);
}

}  // namespace kolvar
