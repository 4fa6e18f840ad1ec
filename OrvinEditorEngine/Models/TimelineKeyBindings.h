// TimelineKeyBindings: which key chord runs which editor action.
//
// The editor looks key presses up in reverseMap(); the panel builds the bindings it hands the
// editor from defaults() with the user's stored overrides applied (EditorKeyBindings). An action
// has at most one chord and may have none; several actions may share a chord, and then the action
// declared first in TimelineShortcut wins the key. Nothing here checks for conflicts.
//
// A plain value; defaults() is built once, on first use, and is safe to read from any thread.
#pragma once

#include "OrvinEditorEngine/Models/KeyShortcut.h"
#include "OrvinEditorEngine/Models/TimelineShortcut.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace orvin::editor {

class TimelineKeyBindings {
 public:
  // Ordered by the actions' declaration order.
  using Map = std::map<TimelineShortcut, KeyShortcut>;

  // One row of the settings window's shortcuts list.
  struct DocumentedShortcut {
    TimelineShortcut action;
    std::string title;
    TimelineShortcutCategory category;
    KeyShortcut shortcut;
    std::string displayString;

    friend bool operator==(const DocumentedShortcut&, const DocumentedShortcut&) = default;
  };

  TimelineKeyBindings() = default;
  explicit TimelineKeyBindings(Map map) : map(std::move(map)) {}

  // One chord for each of the 24 actions, no two alike.
  static const TimelineKeyBindings& defaults();

  // A copy in which each action named in `changes` takes the given chord, or loses its chord when
  // the value is absent; actions not named keep theirs.
  TimelineKeyBindings overriding(const std::map<TimelineShortcut, std::optional<KeyShortcut>>& changes) const;
  // A copy in which the given actions have no chord.
  TimelineKeyBindings disabling(const std::set<TimelineShortcut>& actions) const;

  // Chord to action, for looking key presses up; a chord shared by several actions goes to the
  // one declared first.
  std::unordered_map<KeyShortcut, TimelineShortcut> reverseMap() const;

  // The bound actions in declaration order, each with its title, category and chord; unbound
  // actions are left out.
  std::vector<DocumentedShortcut> documented() const;

  friend bool operator==(const TimelineKeyBindings&, const TimelineKeyBindings&) = default;

  Map map;
};

}  // namespace orvin::editor
