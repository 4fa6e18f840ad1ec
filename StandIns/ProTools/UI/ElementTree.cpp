/*
 * Stores elements by id in one map and the child order in another, which also lists unpublished
 * children so that clicks reach them. Builder fills both as elements are added, and build() hands
 * the tree over, leaving the builder spent.
 */
#include "StandIns/ProTools/UI/ElementTree.h"

namespace standin::ui {

const UiElement* ElementTree::find(std::string_view id) const {
  const auto it = elements_.find(std::string(id));
  return it == elements_.end() ? nullptr : &it->second;
}

UiElement* ElementTree::edit(std::string_view id) {
  const auto it = elements_.find(std::string(id));
  return it == elements_.end() ? nullptr : &it->second;
}

const UiElement* ElementTree::hit(const std::vector<std::string>& windows, platform::ax::Point point) const {
  for (const auto& id : windows) {
    const UiElement* window = find(id);
    // The first window that contains the point decides the hit, even if only its own background
    // lies there; windows behind it are not tried.
    if (!window || !window->frame || !window->frame->contains(point)) continue;
    return deepestAt(*window, point);
  }
  return nullptr;
}

const UiElement* ElementTree::deepestAt(const UiElement& element, platform::ax::Point point) const {
  const auto children = allChildren_.find(element.id);
  if (children != allChildren_.end()) {
    // Later siblings lie on top of earlier ones.
    for (auto it = children->second.rbegin(); it != children->second.rend(); ++it) {
      const UiElement* child = find(*it);
      if (!child) continue;
      if (child->frame) {
        // A framed child that misses the point is skipped with its whole subtree.
        if (child->frame->contains(point)) return deepestAt(*child, point);
      } else if (const UiElement* inside = deepestAt(*child, point); inside != child) {
        // A container without a frame of its own (a row, a menu) passes the point on.
        return inside;
      }
    }
  }
  return &element;
}

bool ElementTree::isWithin(std::string_view id, std::string_view ancestor) const {
  for (const UiElement* e = find(id); e; e = e->parent.empty() ? nullptr : find(e->parent)) {
    if (e->id == ancestor) return true;
  }
  return false;
}

std::string ElementTree::Builder::add(const std::string& parent, const std::string& key, UiElement element) {
  element.id = ids_.idFor(key);
  element.parent = parent;
  liveKeys_.insert(key);
  // The parent must already be in the tree, since at() throws for an unknown id.
  if (!parent.empty()) {
    UiElement& parentElement = tree_.elements_.at(parent);
    if (element.window.empty()) element.window = parentElement.window;
    if (element.published) parentElement.children.push_back(element.id);
    tree_.allChildren_[parent].push_back(element.id);
  }
  // Copied first, because the move below empties the element's own id.
  const std::string id = element.id;
  tree_.elements_.insert_or_assign(id, std::move(element));
  return id;
}

UiElement* ElementTree::Builder::element(const std::string& id) {
  const auto it = tree_.elements_.find(id);
  return it == tree_.elements_.end() ? nullptr : &it->second;
}

ElementTree ElementTree::Builder::build() {
  // Ids reserved through idOf whose key was not added are dropped here too.
  ids_.keepOnly(liveKeys_);
  return std::move(tree_);
}

}  // namespace standin::ui
