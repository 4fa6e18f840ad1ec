/*
 * Builds the default chord table and derives the other forms of the bindings from it. Changes go
 * through overriding(), which edits a copy of the map; disabling() is phrased as overrides with
 * absent chords, so removal has a single path. reverseMap() and documented() are computed from the
 * map on each call and nothing is cached, so a result taken earlier does not follow a later change
 * to the bindings.
 */
#include "OrvinEditorEngine/Models/TimelineKeyBindings.h"

namespace orvin::editor {

namespace {

constexpr auto kCommand = EventModifiers::command;
constexpr auto kOption = EventModifiers::option;
constexpr auto kShift = EventModifiers::shift;

TimelineKeyBindings makeDefaults() {
  using enum TimelineShortcut;
  // Modifiers arrive as one bit mask, joined with | where there are several; leaving them out
  // binds the bare key.
  const auto chord = [](std::string_view key, std::uint32_t modifiers = 0) {
    return KeyShortcut(key, EventModifiers(modifiers));
  };
  return TimelineKeyBindings({
      {playPause, chord(KeyEquivalent::space)},
      {stop, chord(".", kCommand)},
      {goToStart, chord(KeyEquivalent::returnKey)},
      {goToEnd, chord(KeyEquivalent::returnKey, kCommand)},
      {nudgeBackward, chord(KeyEquivalent::leftArrow)},
      {nudgeForward, chord(KeyEquivalent::rightArrow)},
      {deleteClip, chord(KeyEquivalent::deleteKey)},
      {splitAtPlayhead, chord("e", kCommand)},
      {trimLeadingSilence, chord("l", kCommand | kOption)},
      {trimTrailingSilence, chord("l", kCommand | kOption | kShift)},
      {addMarker, chord("m")},
      {nextMarker, chord(KeyEquivalent::rightArrow, kOption)},
      {previousMarker, chord(KeyEquivalent::leftArrow, kOption)},
      {deleteNearestMarker, chord(KeyEquivalent::deleteKey, kOption)},
      {toggleFollow, chord("f", kCommand | kShift)},
      {toggleLoop, chord("l", kCommand)},
      {zoomIn, chord("=", kCommand)},
      {zoomOut, chord("-", kCommand)},
      {zoomToSelection, chord("z")},
      {verticalZoomIn, chord("=", kCommand | kOption)},
      {verticalZoomOut, chord("-", kCommand | kOption)},
      {clearSelection, chord(KeyEquivalent::escape)},
      {soloSelection, chord("s")},
      {toggleSnap, chord("g", kCommand | kShift)},
  });
}

}  // namespace

const TimelineKeyBindings& TimelineKeyBindings::defaults() {
  // The reference stays valid for the rest of the program, and callers get their variations as
  // copies from overriding() or disabling().
  static const TimelineKeyBindings bindings = makeDefaults();
  return bindings;
}

TimelineKeyBindings TimelineKeyBindings::overriding(
    const std::map<TimelineShortcut, std::optional<KeyShortcut>>& changes) const {
  Map result = map;
  for (const auto& [action, chord] : changes) {
    if (chord) {
      // Works for bound and unbound actions alike; a plain insert would leave an existing chord in
      // place.
      result.insert_or_assign(action, *chord);
    } else {
      // Erasing an action that has no chord does nothing, so disabling one twice is harmless.
      result.erase(action);
    }
  }
  return TimelineKeyBindings(std::move(result));
}

TimelineKeyBindings TimelineKeyBindings::disabling(const std::set<TimelineShortcut>& actions) const {
  std::map<TimelineShortcut, std::optional<KeyShortcut>> changes;
  for (const TimelineShortcut action : actions) changes.emplace(action, std::nullopt);
  return overriding(changes);
}

// try_emplace leaves an existing entry alone. If zoomToSelection is overridden to the bare "m"
// that addMarker holds, addMarker comes first in the walk and keeps the key, and zoomToSelection
// has no entry in the result although its chord is still in the map.
std::unordered_map<KeyShortcut, TimelineShortcut> TimelineKeyBindings::reverseMap() const {
  std::unordered_map<KeyShortcut, TimelineShortcut> result;
  // The map walks the actions in declaration order, so the first action keeps a shared chord.
  for (const auto& [action, chord] : map) result.try_emplace(chord, action);
  return result;
}

std::vector<TimelineKeyBindings::DocumentedShortcut> TimelineKeyBindings::documented() const {
  std::vector<DocumentedShortcut> rows;
  rows.reserve(map.size());
  for (const auto& [action, chord] : map) {
    // Title and group come from the tables in TimelineShortcut.h. category() sends an action its
    // switch does not name to viewAndSelection, so a newly added action is listed there until it
    // gets a case.
    rows.push_back({action, std::string(platform::label(action)), category(action), chord, chord.displayString()});
  }
  return rows;
}

}  // namespace orvin::editor
