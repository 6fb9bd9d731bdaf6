/*
 * Draws a check box as a skin frame, vertically centred at the left, with its caption after a
 * scaled gap, and toggles it on button up. The frame is chosen from the checked state and from
 * whether the mouse is over or pressing the box.
 */
#include "uninstall/toolkit/sw_check_box.h"

#include "uninstall/toolkit/dpi_scale.h"
#include "uninstall/toolkit/sw_skin.h"

int CheckBoxFrame(bool checked, int mouse_state) {
  // Only hover and pressed count as active. Other states, such as checked-hover, show the resting
  // frame.
  const bool active = mouse_state == kStateHover || mouse_state == kStatePressed;
  if (checked) return active ? 3 : 2;
  return active ? 1 : 0;
}

void CSWCheckBox::Draw(ISWCanvas& canvas, bool) {
  int frame_width = 0;
  if (skin_ != nullptr) {
    const auto [fw, fh] = ScaledFrameSize(*skin_, canvas.Dpi());
    frame_width = fw;
    // The box is drawn at its scaled frame size and centred vertically. For example, a rect 24
    // high with a frame 16 high puts it 4 pixels below the top.
    canvas.DrawSkin(*skin_, {rect_.left, rect_.top + (rect_.Height() - fh) / 2, fw, fh},
                    CheckBoxFrame(checked_ != 0, mouse_state_));
  }
  // The 3-pixel gap is in layout pixels, so it widens with the DPI like everything else.
  const int gap = ScaleLength(3, canvas.Dpi());
  DrawCaption(canvas,
              {rect_.left + frame_width + gap, rect_.top + 1, rect_.Width() - frame_width - gap, rect_.Height() - 1},
              mouse_state_);
}

bool CSWCheckBox::HandleMessage(unsigned message, SWParam wparam, SWLParam lparam, SWResult& result) {
  if (message != kSWLButtonUp) return CSWControl::HandleMessage(message, wparam, lparam, result);
  // Any button-up message toggles the box. The state becomes hover because the pointer is still
  // over the control.
  checked_ = !checked_;
  mouse_state_ = kStateHover;
  // Only the low 16 bits of the id are sent, and nothing is sent without an owner.
  if (owner_ != nullptr) owner_->SendCommand(id_ & 0xFFFF);
  result = 0;
  return true;
}
