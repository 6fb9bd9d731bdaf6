/*
 * Reads a skin's attributes and loads its picture. Parse fetches the picture only when "imgsrc"
 * gave a non-zero id, and it reads the nine-cell numbers after the loop, so those two attributes
 * may come in any order.
 */
#include "uninstall/toolkit/sw_skin.h"

#include <algorithm>

#include "uninstall/toolkit/text_readers.h"

void CSWSkin::Parse(const boost::property_tree::ptree& attributes) {
  CSWObject::Parse(attributes);
  if (image_id_ == 0) return;
  image_ = GetCachedImage(image_id_);
  if (!nine_cell_text_.empty()) nine_cell_params_ = ReadDecimalList<8>(nine_cell_text_);
}

bool CSWSkin::SetAttribute(const std::string& name, const std::string& value) {
  if (name == "imgsrc") {
    image_id_ = ReadDecimal(value);
  } else if (name == "statecount") {
    state_count_ = std::max(1, ReadDecimal(value));
  } else if (name == "rendertype") {
    // An unknown render type word is still accepted but keeps the previous type.
    if (value == "single") render_type_ = kRenderSingle;
    else if (value == "3cell") render_type_ = kRenderThreeCell;
    else if (value == "9cell") render_type_ = kRenderNineCell;
  } else if (name == "3CellHeadWidth") {
    head_width_ = ReadDecimal(value);
  } else if (name == "3CellTailWidth") {
    tail_width_ = ReadDecimal(value);
  } else if (name == "9CellParams") {
    nine_cell_text_ = value;
  } else {
    return false;
  }
  return true;
}

std::pair<int, int> GetFrameSize(const CSWSkin& skin) {
  if (skin.image() == nullptr) return {0, 0};
  // Frames lie side by side: a 300-pixel-wide picture with 3 states gives 100-pixel frames, and
  // integer division drops any leftover columns.
  return {skin.image()->Width() / skin.state_count(), skin.image()->Height()};
}
