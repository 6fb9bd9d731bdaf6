/*
 * Gives each windowless control its shared behaviour: reading attributes, placing itself, hit
 * testing, tracking the mouse state and drawing its badge. Parse runs the base attribute loop,
 * which hands each attribute to SetAttribute, and only afterwards resolves the texts and turns the
 * stored position texts into rectangles, so the attribute order does not matter. HandleMessage
 * moves mouse_state_ between normal, hover and pressed, and a button release sends the owner a
 * command carrying the id. DrawControl is the per-control drawing step: it checks visibility and
 * the clip, calls Draw, then draws the badge.
 */
#include "uninstall/toolkit/sw_control.h"

#include "uninstall/toolkit/dpi_scale.h"
#include "uninstall/toolkit/resource_tables.h"
#include "uninstall/toolkit/sw_container.h"
#include "uninstall/toolkit/text_readers.h"

namespace {

// Reads four numbers as x, y, width and height and turns them into edges: 10, 20, 30, 40 gives
// left 10, top 20, right 40, bottom 60.
SWRect RectFromPosText(const std::string& text) {
  const auto [x, y, w, h] = ReadDecimalList<4>(text);
  return {x, y, x + w, y + h};
}

}  // namespace

void CSWControl::Draw(ISWCanvas&, bool) {}

void CSWControl::SetEnabled(int enabled) {
  enabled_ = enabled;
  // Enabling returns the control to the normal state, not to any hover or pressed state it had
  // before it was disabled.
  mouse_state_ = enabled ? kStateNormal : kStateDisabled;
}

int CSWControl::HitTest(SWPoint point) const {
  // Zero means a miss, so a control whose id is 0 can never be hit.
  return visible_ && enabled_ && rect_.Contains(point.x, point.y) ? id_ : 0;
}

bool CSWControl::HandleMessage(unsigned message, SWParam, SWLParam, SWResult& result) {
  switch (message) {
    case kSWCreate:
      created_ = true;
      break;
    case kSWMouseMove:
      mouse_state_ = kStateHover;
      break;
    case kSWLButtonDown:
      mouse_state_ = kStatePressed;
      break;
    case kSWLButtonUp:
      mouse_state_ = kStateHover;
      // The command is sent on release only; with no owner the state still changes but nothing is
      // sent.
      if (owner_ != nullptr) owner_->SendCommand(id_);
      break;
    // A hover is consumed without changing the state.
    case kSWMouseHover:
      break;
    case kSWMouseLeave:
      mouse_state_ = kStateNormal;
      break;
    default:
      return false;
  }
  // Each handled message reports 0; an unknown message returns false above and leaves result
  // untouched.
  result = 0;
  return true;
}

void CSWControl::Parse(const boost::property_tree::ptree& attributes) {
  CSWObject::Parse(attributes);
  caption_ = ResolveResText(caption_);
  tip_ = ResolveResText(tip_);
  accessible_name_ = ResolveResText(accessible_name_);
  // An empty position text leaves rect_ as it was.
  if (!pos_text_.empty()) rect_ = RectFromPosText(pos_text_);
  if (!red_dot_pos_text_.empty()) red_dot_rect_ = RectFromPosText(red_dot_pos_text_);
  // Uses the parent's rectangle as it is at this moment; the badge is not shifted, because
  // DrawRedDot adds its offset to rect_. Example: pos 5, 5, 10, 10 under a parent at left 100, top
  // 50 gives 105, 55, 115, 65.
  if (parent_ != nullptr) {
    const SWRect origin = parent_->GetRect();
    rect_ = {rect_.left + origin.left, rect_.top + origin.top, rect_.right + origin.left, rect_.bottom + origin.top};
  }
}

bool CSWControl::SetAttribute(const std::string& name, const std::string& value) {
  if (name == "id") {
    id_ = ReadDecimal(value);
  } else if (name == "pos") {
    pos_text_ = value;
  } else if (name == "visible") {
    visible_ = IsTrueText(value);
  } else if (name == "check") {
    checked_ = IsTrueText(value);
  } else if (name == "style") {
    style_ = FindStyle(value);
  } else if (name == "skin") {
    skin_ = FindSkin(value);
  } else if (name == "caption") {
    caption_ = Utf8ToWide(value);
  } else if (name == "tip") {
    tip_ = Utf8ToWide(value);
  } else if (name == "accname") {
    accessible_name_ = Utf8ToWide(value);
  } else if (name == "HasRedDot") {
    red_dot_shown_ = IsTrueText(value);
  } else if (name == "RedDotSkin") {
    red_dot_skin_ = FindSkin(value);
  } else if (name == "RedDotPos") {
    red_dot_pos_text_ = value;
  } else {
    // The false return lets a subclass go on to try its own names.
    return false;
  }
  return true;
}

void CSWControl::DrawRedDot(ISWCanvas& canvas) const {
  if (!red_dot_shown_ || red_dot_skin_ == nullptr) return;
  // Only the badge rectangle is scaled to the screen DPI; its offset is added to the control's
  // unscaled top-left corner.
  const SWRect badge = ScaleRect(red_dot_rect_, canvas.Dpi());
  canvas.DrawSkin(*red_dot_skin_, {rect_.left + badge.left, rect_.top + badge.top, badge.Width(), badge.Height()},
                  kStateNormal);
}

void CSWControl::DrawCaption(ISWCanvas& canvas, const SWBox& box, int state) const {
  if (!caption_.empty() && style_ != nullptr) canvas.DrawStyledText(state, box, *style_, caption_);
}

void DrawControl(ISWCanvas& canvas, CSWControl& control, bool outline) {
  if (!control.GetVisible()) return;
  const SWRect rect = control.GetRect();
  if (outline) canvas.DrawOutline(rect);
  // A container is drawn even outside the clip so that its children make their own clip checks;
  // the badge is drawn whether or not the control touched the clip.
  if (control.IsContainer() || canvas.TouchesClip(rect)) control.Draw(canvas, outline);
  control.DrawRedDot(canvas);
}
