/*
 * Draws the picture, text, link and button leaves and reads the button's extra attributes. A
 * button picks its skin frame from the mouse state and draws its caption one pixel lower than its
 * box.
 */
#include "uninstall/toolkit/sw_basic_controls.h"

#include "uninstall/toolkit/sw_skin.h"
#include "uninstall/toolkit/text_readers.h"

void CSWImage::Draw(ISWCanvas& canvas, bool) {
  if (skin_ != nullptr) canvas.DrawSkin(*skin_, rect_.Box(), kStateNormal);
}

void CSWText::Draw(ISWCanvas& canvas, bool) { DrawCaption(canvas, rect_.Box(), mouse_state_); }

int ButtonFrameForState(int mouse_state) {
  switch (mouse_state) {
    case kStateHover:
    case kStatePressed:
    case kStateCheckedHover:
      // Hover, pressed and checked-hover all share frame 1, so a pressed button looks hovered.
      // Every other state, including checked, uses frame 0.
      return 1;
    case kStateDisabled:
      return 2;
    default:
      return 0;
  }
}

void CSWButton::Draw(ISWCanvas& canvas, bool) {
  if (skin_ != nullptr) canvas.DrawSkin(*skin_, rect_.Box(), ButtonFrameForState(mouse_state_));
  // The caption box starts one pixel down and is one pixel shorter, keeping the same bottom edge
  // as the button.
  DrawCaption(canvas, {rect_.left, rect_.top + 1, rect_.Width(), rect_.Height() - 1}, mouse_state_);
}

bool CSWButton::SetAttribute(const std::string& name, const std::string& value) {
  // Attributes the base control knows take priority. Only names it leaves unclaimed can set
  // default or escape.
  if (CSWControl::SetAttribute(name, value)) return true;
  if (name == "default") {
    default_ = IsTrueText(value);
  } else if (name == "escape") {
    escape_ = IsTrueText(value);
  } else {
    return false;
  }
  return true;
}
