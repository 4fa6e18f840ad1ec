// UiElement: one element of the stand-in's published user interface, as the accessibility
// endpoint answers for it: its role, title and other attributes, its children, its frame, the
// actions it performs and the attributes it lets a client write.
//
// Elements are never stored: the window classes derive them from the session model and the
// interface's state whenever the tree is rebuilt (ElementTree), and each carries handlers that act
// on the live model (UiModel) through what they captured (a window's instance, a track's id), so a
// handler stays right even after the tree it came from has been replaced.
//
// A plain value; its handlers run under the session store's lock.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Accessibility/AxError.h"
#include "Platform/Accessibility/Value.h"
#include "Platform/Events/EventFlags.h"
#include "StandIns/ProTools/UI/Frame.h"

namespace standin::ui {

class UiModel;

// A click that landed on an element.
struct UiClick {
  platform::ax::Point point;
  platform::EventFlags flags = 0;
};

// What a click did, for the input log.
struct ClickOutcome {
  std::string effect;
};

using ActionHandler = std::function<platform::ax::AxError(UiModel&)>;
using SetHandler = std::function<platform::ax::AxError(UiModel&, const platform::ax::Value&)>;
using ClickHandler = std::function<ClickOutcome(UiModel&, const UiClick&)>;

struct UiElement {
  // Filled in by the tree builder.
  std::string id;
  std::string parent;  // empty for the application element
  std::string window;  // the id of the window it belongs to, empty outside windows
  std::vector<std::string> children;  // published children, in order

  std::string role;
  std::optional<std::string> subrole;
  std::optional<std::string> title;
  std::optional<Frame> frame;
  // Further attributes in the order attributeNames lists them; an empty optional is an attribute
  // the element has but that has no value now (noValue).
  std::vector<std::pair<std::string, std::optional<platform::ax::Value>>> attributes;
  // Actions in the order actionNames lists them.
  std::vector<std::pair<std::string, ActionHandler>> actions;
  // Attributes a client may write.
  std::map<std::string, SetHandler, std::less<>> setters;
  // What a left click on it does; none: a click on it does nothing.
  ClickHandler click;
  // What a right click on it does; none: a right click on it does nothing.
  ClickHandler rightClick;
  // False for an element that is on screen and takes clicks but is missing from its parent's
  // AXChildren (and so from every accessibility search).
  bool published = true;

  UiElement& with(std::string name, std::optional<platform::ax::Value> value) {
    attributes.emplace_back(std::move(name), std::move(value));
    return *this;
  }
  // Gives the attribute `name` the value `value`, replacing the one it had (appended when it had
  // none).
  void set(std::string_view name, std::optional<platform::ax::Value> value) {
    for (auto& [key, current] : attributes) {
      if (key == name) {
        current = std::move(value);
        return;
      }
    }
    attributes.emplace_back(std::string(name), std::move(value));
  }
  UiElement& action(std::string name, ActionHandler handler) {
    actions.emplace_back(std::move(name), std::move(handler));
    return *this;
  }
  UiElement& settable(std::string name, SetHandler handler) {
    setters.emplace(std::move(name), std::move(handler));
    return *this;
  }

  const std::optional<platform::ax::Value>* find(std::string_view name) const {
    for (const auto& [key, value] : attributes) {
      if (key == name) return &value;
    }
    return nullptr;
  }
  const ActionHandler* findAction(std::string_view name) const {
    for (const auto& [key, handler] : actions) {
      if (key == name) return &handler;
    }
    return nullptr;
  }
  // "AXButton 'OK'" for log lines.
  std::string describe() const { return role + " '" + title.value_or("") + "'"; }
};

}  // namespace standin::ui
