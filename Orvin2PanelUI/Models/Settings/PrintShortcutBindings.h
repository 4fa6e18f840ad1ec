// PrintShortcutBindings: which key combination each print shortcut action is bound to, the
// bindings in force when nothing is stored, whether a combination may be bound, and the stored form.
//
// The panel shell loads them for the key monitor from the text under kDefaultsKey in the product
// suite; the shortcuts pane checks, binds, clears and stores them. An action that is absent has no
// shortcut, so a user who cleared every shortcut keeps them cleared.
//
// Stored form: a compact JSON object with one member per bound action, named by the action's raw
// value, holding {"keyCode": integer, "normalizedModifiers": integer}. Reading (load) goes action
// by action: an empty or unreadable text gives the defaults; within a readable object, a member of
// an action whose value is malformed gives that action its default binding (logged), the others
// keep what they store; members naming no action are ignored. A text that does not read whole is
// kept under kUnreadableKey by the shortcuts pane before its first change replaces it.
//
// Plain values and pure functions, for the GUI thread like the views that use them.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Orvin2PanelUI/Models/Settings/KeyCombination.h"
#include "Orvin2PanelUI/Models/Settings/PrintShortcutAction.h"

namespace orvin2 {

struct PrintShortcutBindings {
  static constexpr std::string_view kDefaultsKey = "Orvin2.settings.printShortcuts";
  // Stored texts that did not read whole, as they were, oldest first (an array).
  static constexpr std::string_view kUnreadableKey = "Orvin2.settings.printShortcuts.unreadable";
  static constexpr std::string_view kNeedsCommandOptionOrControl =
      "A global shortcut needs at least Ctrl, Alt or Super \u2014 otherwise it would swallow that key "
      "everywhere on this computer.";

  std::map<PrintShortcutAction, KeyCombination> combinations;

  // ⌥⌘C solo selection, ⌃⌥C mute selection, ⌥⌘V individual tracks, ⌃⌥F full mix.
  static PrintShortcutBindings defaults();

  // Every action in order, with its combination or none.
  std::vector<std::pair<PrintShortcutAction, std::optional<KeyCombination>>> ordered() const;
  // The bound actions in order: what the key monitor matches against.
  std::vector<std::pair<PrintShortcutAction, KeyCombination>> bound() const;

  // None when `combination` may be bound to `action`; otherwise why not: it holds none of Command,
  // Option and Control (kNeedsCommandOptionOrControl), or another action holds it ("⌥⌘C is
  // already used by “Print selection (solo)”."). Binding an action to its own combination is
  // allowed.
  std::optional<std::string> rejectionReason(const KeyCombination& combination, PrintShortcutAction action) const;
  // A copy without `action`'s combination.
  PrintShortcutBindings clearing(PrintShortcutAction action) const;

  // The stored text; empty if it cannot be written (which reads back as the defaults).
  std::string encoded() const;
  static PrintShortcutBindings load(std::string_view storedText);
  // Whether `storedText` reads without falling back anywhere: empty, or an object whose every
  // member naming an action holds a well-formed combination.
  static bool readsWhole(std::string_view storedText);

  friend bool operator==(const PrintShortcutBindings&, const PrintShortcutBindings&) = default;
};

}  // namespace orvin2
