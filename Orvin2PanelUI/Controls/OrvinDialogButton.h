// OrvinDialogButton: one button of the panel's own confirmation dialog (OrvinDialogCard), and the
// rules that turn the caller's list of buttons into what the card shows and which keys it binds.
//
// The default button answers Return and is shown first in the accent colour; a `cancel` button that
// is not the default answers Escape and is shown last. When no button carries Escape, the card holds
// an invisible one that runs the first `cancel` button's action (if any) and closes. Every button
// closes the dialog after its action. Labels identify buttons and are unique within one dialog.
// Pure rules over plain values; any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace orvin2 {

struct OrvinDialogButton {
  enum class Role { standard, destructive, cancel };

  std::string label;
  Role role = Role::standard;
  bool isDefault = false;

  // The label of the button that acts as the default: the first marked `isDefault`, else the first
  // that is not `cancel`, else none.
  static std::optional<std::string> defaultID(const std::vector<OrvinDialogButton>& buttons);
};

// What the card makes of a list of buttons.
struct OrvinDialogLayout {
  enum class Key { none, returnKey, escapeKey };

  struct Row {
    std::size_t button;  // index in the caller's list
    bool isDefault;      // drawn in the accent colour, bound to Return
    Key key;
  };

  std::vector<Row> rows;  // display order, top to bottom
  // True when no row carries Escape: the card then holds an invisible Escape button.
  bool hasInvisibleEscape = false;
  // What the invisible Escape button runs before closing: the first `cancel` button of the list.
  std::optional<std::size_t> invisibleEscapeRuns;

  static OrvinDialogLayout of(const std::vector<OrvinDialogButton>& buttons);
};

}  // namespace orvin2
