/*
 * Reads a window layout from an XML resource. The "window" element's attributes give the frame its
 * layout width and height, and its "view" child fills the view. The frame keeps those layout
 * values and derives its rectangle from them: unscaled at the origin after parsing, or at a DPI
 * after ScaleTo.
 */
#include "uninstall/toolkit/window_layout.h"

#include <boost/property_tree/xml_parser.hpp>
#include <sstream>

#include "uninstall/toolkit/dpi_scale.h"
#include "uninstall/toolkit/text_readers.h"

void CSWWindowFrame::Parse(const boost::property_tree::ptree& attributes) {
  CSWObject::Parse(attributes);
  window_rect_ = {0, 0, width_, height_};
}

// Scales from the stored layout size each time, so successive DPI changes never compound.
void CSWWindowFrame::ScaleTo(int dpi) { window_rect_ = ScaleRect({0, 0, width_, height_}, dpi); }

bool CSWWindowFrame::SetAttribute(const std::string& name, const std::string& value) {
  if (name == "width") {
    width_ = ReadDecimal(value);
  } else if (name == "height") {
    height_ = ReadDecimal(value);
  } else {
    return false;
  }
  return true;
}

bool LoadWindowLayout(int layout_id, CSWWindowFrame& frame, CSWView& view, const ResourceReader& read) {
  const std::optional<std::string> bytes = read(layout_id, "XML");
  if (!bytes) return false;
  try {
    std::istringstream stream(*bytes);
    boost::property_tree::ptree document;
    boost::property_tree::read_xml(stream, document);
    const boost::property_tree::ptree& window = document.get_child("window");
    const boost::property_tree::ptree& attributes = window.get_child("<xmlattr>");
    const boost::property_tree::ptree& root = window.get_child("view");
    frame.Parse(attributes);
    view.Parse(root);
    return true;
  } catch (const boost::property_tree::ptree_error&) {
    return false;
  }
}
