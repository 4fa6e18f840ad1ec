/*
 * Turns a plain list of buttons into ordered rows, key bindings and an Escape fallback. The
 * default label is settled first, and three passes then place each button in exactly one group.
 * The fallback is decided last, from the finished rows.
 */
#include "Orvin2PanelUI/Controls/OrvinDialogButton.h"

namespace orvin2 {

std::optional<std::string> OrvinDialogButton::defaultID(const std::vector<OrvinDialogButton>& buttons) {
  for (const OrvinDialogButton& button : buttons) {
    if (button.isDefault) return button.label;
  }
  // With nothing but unmarked cancel buttons this finds none either, and then no row is bound to
  // Return.
  for (const OrvinDialogButton& button : buttons) {
    if (button.role != Role::cancel) return button.label;
  }
  return std::nullopt;
}

OrvinDialogLayout OrvinDialogLayout::of(const std::vector<OrvinDialogButton>& buttons) {
  using Role = OrvinDialogButton::Role;
  const std::optional<std::string> defaultLabel = OrvinDialogButton::defaultID(buttons);
  const auto isDefault = [&](const OrvinDialogButton& button) {
    // Compares labels, not indexes, so a second button with the default's label would also get a
    // Return row.
    return defaultLabel && button.label == *defaultLabel;
  };

  OrvinDialogLayout layout;
  // Default first, then the other non-cancel buttons, then the cancel ones, each in list order.
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (isDefault(buttons[i])) layout.rows.push_back({i, true, Key::returnKey});
  }
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (!isDefault(buttons[i]) && buttons[i].role != Role::cancel) layout.rows.push_back({i, false, Key::none});
  }
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (!isDefault(buttons[i]) && buttons[i].role == Role::cancel) {
      layout.rows.push_back({i, false, Key::escapeKey});
    }
  }

  bool escapeBound = false;
  for (const Row& row : layout.rows) escapeBound = escapeBound || row.key == Key::escapeKey;
  layout.hasInvisibleEscape = !escapeBound;
  // A cancel button that is the default holds Return, not Escape. If it is the only cancel button,
  // the invisible Escape runs that same button.
  if (layout.hasInvisibleEscape) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      if (buttons[i].role == Role::cancel) {
        layout.invisibleEscapeRuns = i;
        break;
      }
    }
  }
  return layout;
}

}  // namespace orvin2
