// The dialog shapes the panel asks its questions in, shared by the rule tests and the view tests:
// each with its buttons and what the card must make of them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelUI/Controls/OrvinDialogButton.h"

namespace orvin2::testing {

struct DialogShape {
  const char* what;
  std::vector<OrvinDialogButton> buttons;
  std::vector<std::string> shown;      // labels top to bottom
  std::optional<std::string> onReturn;  // the button Return runs
  std::optional<std::string> onEscape;  // the button whose action Escape runs (none: it only closes)
  bool invisibleEscape;
};

inline std::vector<DialogShape> dialogShapes() {
  using Role = OrvinDialogButton::Role;
  return {
      {"delete confirmation", {{"Delete", Role::destructive, false}, {"Cancel", Role::cancel, false}},
       {"Delete", "Cancel"}, "Delete", "Cancel", false},
      {"cancel listed first", {{"Cancel", Role::cancel, false}, {"Save", Role::standard, false}},
       {"Save", "Cancel"}, "Save", "Cancel", false},
      {"marked default further down",
       {{"Keep", Role::standard, false}, {"Replace", Role::standard, true}, {"Cancel", Role::cancel, false}},
       {"Replace", "Keep", "Cancel"}, "Replace", "Cancel", false},
      {"two marked defaults",
       {{"Cancel", Role::cancel, true}, {"Go", Role::standard, true}, {"Stop", Role::cancel, false}},
       {"Cancel", "Go", "Stop"}, "Cancel", "Stop", false},
      {"only cancel buttons", {{"Close", Role::cancel, false}, {"Dismiss", Role::cancel, false}},
       {"Close", "Dismiss"}, std::nullopt, "Close", false},
      {"one cancel marked default", {{"OK", Role::cancel, true}}, {"OK"}, "OK", "OK", true},
      {"no cancel button", {{"Leave", Role::standard, false}, {"Stay", Role::destructive, false}},
       {"Leave", "Stay"}, "Leave", std::nullopt, true},
      {"no buttons", {}, {}, std::nullopt, std::nullopt, true},
  };
}

}  // namespace orvin2::testing
