// TimelineShortcut: the multitrack editor's keyboard actions, the fixed vocabulary that key
// bindings map chords to.
//
// The raw value of an action is its case name. Raw values are a persistence format (the panel keeps
// the user's overridden bindings keyed by them), so they never change. The declaration order is the
// order the shortcuts list shows and the order in which a chord shared by two actions goes to the
// earlier one. The label is the action's title in the shortcuts list. Each action belongs to one
// category, the group the settings window lists it under.
#pragma once

#include "Platform/Coding/RawValueEnumeration.h"

namespace orvin::editor {

enum class TimelineShortcut {
  playPause,
  stop,
  goToStart,
  goToEnd,
  nudgeBackward,
  nudgeForward,
  deleteClip,
  splitAtPlayhead,
  trimLeadingSilence,
  trimTrailingSilence,
  addMarker,
  nextMarker,
  previousMarker,
  deleteNearestMarker,
  toggleFollow,
  toggleLoop,
  zoomIn,
  zoomOut,
  zoomToSelection,
  verticalZoomIn,
  verticalZoomOut,
  clearSelection,
  soloSelection,
  toggleSnap,
};

inline constexpr platform::RawValueTable<TimelineShortcut, 24> kTimelineShortcutCases{
    "TimelineShortcut",
    {{
        {TimelineShortcut::playPause, "playPause", "Play / Pause"},
        {TimelineShortcut::stop, "stop", "Stop"},
        {TimelineShortcut::goToStart, "goToStart", "Go to start"},
        {TimelineShortcut::goToEnd, "goToEnd", "Go to end"},
        {TimelineShortcut::nudgeBackward, "nudgeBackward", "Nudge backward"},
        {TimelineShortcut::nudgeForward, "nudgeForward", "Nudge forward"},
        {TimelineShortcut::deleteClip, "deleteClip", "Delete selection"},
        {TimelineShortcut::splitAtPlayhead, "splitAtPlayhead", "Split at playhead"},
        {TimelineShortcut::trimLeadingSilence, "trimLeadingSilence", "Trim leading silence"},
        {TimelineShortcut::trimTrailingSilence, "trimTrailingSilence", "Trim trailing silence"},
        {TimelineShortcut::addMarker, "addMarker", "Add marker"},
        {TimelineShortcut::nextMarker, "nextMarker", "Next marker"},
        {TimelineShortcut::previousMarker, "previousMarker", "Previous marker"},
        {TimelineShortcut::deleteNearestMarker, "deleteNearestMarker", "Delete nearest marker"},
        {TimelineShortcut::toggleFollow, "toggleFollow", "Toggle follow playhead"},
        {TimelineShortcut::toggleLoop, "toggleLoop", "Toggle loop"},
        {TimelineShortcut::zoomIn, "zoomIn", "Zoom in"},
        {TimelineShortcut::zoomOut, "zoomOut", "Zoom out"},
        {TimelineShortcut::zoomToSelection, "zoomToSelection", "Zoom to selection"},
        {TimelineShortcut::verticalZoomIn, "verticalZoomIn", "Vertical zoom in"},
        {TimelineShortcut::verticalZoomOut, "verticalZoomOut", "Vertical zoom out"},
        {TimelineShortcut::clearSelection, "clearSelection", "Clear selection"},
        {TimelineShortcut::soloSelection, "soloSelection", "Solo selected tracks"},
        {TimelineShortcut::toggleSnap, "toggleSnap", "Toggle snap to grid"},
    }}};
constexpr const auto& rawValueTable(TimelineShortcut) { return kTimelineShortcutCases; }

// The groups of the shortcuts list, in the order it shows them; the label is the group's title.
enum class TimelineShortcutCategory {
  transport,
  clipEditing,
  markers,
  viewAndSelection,
};

inline constexpr platform::RawValueTable<TimelineShortcutCategory, 4> kTimelineShortcutCategoryCases{
    "TimelineShortcut.Category",
    {{
        {TimelineShortcutCategory::transport, "transport", "Transport"},
        {TimelineShortcutCategory::clipEditing, "clipEditing", "Clip editing"},
        {TimelineShortcutCategory::markers, "markers", "Markers"},
        {TimelineShortcutCategory::viewAndSelection, "viewAndSelection", "View & selection"},
    }}};
constexpr const auto& rawValueTable(TimelineShortcutCategory) { return kTimelineShortcutCategoryCases; }

// The group an action is listed under.
constexpr TimelineShortcutCategory category(TimelineShortcut action) {
  using enum TimelineShortcut;
  switch (action) {
    case playPause:
    case stop:
    case goToStart:
    case goToEnd:
    case nudgeBackward:
    case nudgeForward:
      return TimelineShortcutCategory::transport;
    case deleteClip:
    case splitAtPlayhead:
    case trimLeadingSilence:
    case trimTrailingSilence:
      return TimelineShortcutCategory::clipEditing;
    case addMarker:
    case nextMarker:
    case previousMarker:
    case deleteNearestMarker:
      return TimelineShortcutCategory::markers;
    default:
      return TimelineShortcutCategory::viewAndSelection;
  }
}

}  // namespace orvin::editor
