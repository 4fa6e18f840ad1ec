// ElementTree: one snapshot of the stand-in's published user interface: every element by id, the
// application element's windows front first, and the hit-testing of clicks.
//
// The interface model (UiModel) builds a tree from the session model and its own state with an
// ElementTree::Builder, keeps it while nothing changes, and answers every accessibility request
// from it. A tree is edited after it is built only to show a new value of an element in place
// (UiModel::sessionChangedInPlace); every other change builds a new one.
//
// A plain value; not thread-safe on its own.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Platform/Accessibility/Geometry.h"
#include "StandIns/ProTools/UI/ElementIds.h"
#include "StandIns/ProTools/UI/UiElement.h"

namespace standin::ui {

class ElementTree {
 public:
  class Builder;

  const UiElement* find(std::string_view id) const;
  // The same element, to show a new value in place; null when there is none.
  UiElement* edit(std::string_view id);

  // The element a click at `point` lands on: the topmost of `windows` (front first, the ones that
  // take clicks) whose frame contains it, then the deepest element of that window whose frame
  // contains it, with every ancestor's frame containing it too (a scroll area clips its strips).
  // Elements missing from the accessibility tree still take clicks. Nothing when no window is hit.
  const UiElement* hit(const std::vector<std::string>& windows, platform::ax::Point point) const;

  // Whether `id` is `ancestor` or lies inside it.
  bool isWithin(std::string_view id, std::string_view ancestor) const;

 private:
  const UiElement* deepestAt(const UiElement& element, platform::ax::Point point) const;

  std::unordered_map<std::string, UiElement> elements_;
  // The children each element has, its unpublished ones included, in order.
  std::unordered_map<std::string, std::vector<std::string>> allChildren_;
};

// Builds one tree. Elements are added parent first; each gets the id of its key.
class ElementTree::Builder {
 public:
  explicit Builder(ElementIds& ids) : ids_(ids) {}

  // Adds `element` under `parent` (empty for the application element) with the id of `key`, and
  // returns that id. An element whose `window` is empty takes its parent's.
  std::string add(const std::string& parent, const std::string& key, UiElement element);
  // The id an element of `key` has (or will have) in this tree.
  std::string idOf(const std::string& key) { return ids_.idFor(key); }
  // The element added as `id`, for attributes that name its children (AXRows, AXDefaultButton),
  // filled in once they are added; null when there is none.
  UiElement* element(const std::string& id);

  ElementTree build();

 private:
  ElementIds& ids_;
  ElementTree tree_;
  std::unordered_set<std::string> liveKeys_;
};

}  // namespace standin::ui
