/*
 * Builds a control tree from a layout element and passes visibility, the owner window and window
 * messages down to the children in document order. Drawing puts the background first and the
 * children over it in order. Hit tests and id searches return the first match in document order.
 */
#include "uninstall/toolkit/sw_container.h"

#include "uninstall/toolkit/control_factory.h"
#include "uninstall/toolkit/resource_tables.h"

void CSWContainer::Parse(const boost::property_tree::ptree& element) {
  for (const auto& [name, child_node] : element) {
    if (name == "<xmlattr>") {
      // The element's own attributes are handled by the base control, wherever they appear among
      // the children.
      CSWControl::Parse(child_node);
      continue;
    }
    SWControlPtr child = CreateControlByTag(name);
    if (child == nullptr) continue;
    child->set_parent(this);
    // A nested container takes the whole child element so it can recurse; a leaf takes only its
    // attribute node.
    child->Parse(child->IsContainer() ? child_node : child_node.get_child("<xmlattr>"));
    // A child parsed under an already hidden container starts hidden too.
    if (!visible_) child->SetVisible(0);
    children_.push_back(std::move(child));
  }
}

bool CSWContainer::SetAttribute(const std::string& name, const std::string& value) {
  if (CSWControl::SetAttribute(name, value)) return true;
  if (name != "skinbg") return false;
  // An unknown skin id stores null, which draws no background, and the attribute still counts as
  // handled.
  background_ = FindSkin(value);
  return true;
}

void CSWContainer::SetOwnerWindow(ISWHost* owner) {
  CSWControl::SetOwnerWindow(owner);
  // The owner is handed down so that commands from nested controls reach the same window.
  for (const SWControlPtr& child : children_) child->SetOwnerWindow(owner);
}

void CSWContainer::Draw(ISWCanvas& canvas, bool outline) {
  if (background_ != nullptr) canvas.DrawSkin(*background_, rect_.Box(), kStateNormal);
  for (const SWControlPtr& child : children_) DrawControl(canvas, *child, outline);
}

void CSWContainer::SetVisible(int visible) {
  CSWControl::SetVisible(visible);
  for (const SWControlPtr& child : children_) child->SetVisible(visible);
}

int CSWContainer::HitTest(SWPoint point) const {
  for (const SWControlPtr& child : children_) {
    // A child that reports a non-zero id ends the search, so an earlier sibling wins where
    // children overlap.
    if (const int id = child->HitTest(point); id != 0) return id;
  }
  return 0;
}

bool CSWContainer::HandleMessage(unsigned message, SWParam wparam, SWLParam lparam, SWResult& result) {
  switch (message) {
    case kSWCreate:
      // Children see the create message before the container's own handling.
      for (const SWControlPtr& child : children_) child->HandleMessage(message, wparam, lparam, result);
      return CSWControl::HandleMessage(message, wparam, lparam, result);
    case kSWDestroy:
      for (const SWControlPtr& child : children_) child->HandleMessage(message, wparam, lparam, result);
      // Children are told about the destroy and then released, so the container is empty
      // afterwards.
      children_.clear();
      return false;
    case kSWMove:
      for (const SWControlPtr& child : children_) {
        // Only nested containers and controls with a hosted window are told about a move.
        if (child->IsContainer() || child->HasHostedWindow()) child->HandleMessage(message, wparam, lparam, result);
      }
      return false;
    default:
      return CSWControl::HandleMessage(message, wparam, lparam, result);
  }
}

SWControlPtr FindControlById(const CSWContainer& container, int id) {
  for (const SWControlPtr& child : container.children()) {
    // A container's own id is checked before its children, so it matches before any control inside
    // it.
    if (child->id() == id) return child;
    if (child->IsContainer()) {
      if (SWControlPtr found = FindControlById(static_cast<const CSWContainer&>(*child), id)) return found;
    }
  }
  return nullptr;
}
