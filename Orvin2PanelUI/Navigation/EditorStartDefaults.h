// EditorStartDefaults: the grid and snapping the multitrack editor starts with when a new import or
// organize workflow begins.
//
// The root view reads them each time it starts such a workflow (after clearing the editor's tracks)
// and hands them to the editor; the visualizer settings pane writes them. Stored under three keys
// with these defaults:
//   kGridModeKey      text, a DefaultGridMode raw value   "bpm"
//   kSecondsGridKey   number, seconds                     0.25
//   kSnapEnabledKey   boolean                             true
// The editor uses the seconds grid only when the stored text is exactly "seconds"; any other text
// ("bpm", "Seconds", empty, unknown) gives the musical grid (bars and beats). A stored value of the
// wrong kind reads as that key's default. The spacing is passed on as stored; the editor raises a
// negative one to 0. Nothing is cached; main thread only.
#pragma once

#include "Platform/Coding/RawValueEnumeration.h"

#include <string_view>

namespace platform {
class Defaults;
}

namespace orvin2 {

// The choice the settings pane offers, in this order.
enum class DefaultGridMode {
  bpm,
  seconds,
};

inline constexpr platform::RawValueTable<DefaultGridMode, 2> kDefaultGridModeCases{
    "DefaultGridMode", {{{DefaultGridMode::bpm, "bpm"}, {DefaultGridMode::seconds, "seconds"}}}};
constexpr const auto& rawValueTable(DefaultGridMode) { return kDefaultGridModeCases; }

struct EditorStartDefaults {
  static constexpr std::string_view kGridModeKey = "Orvin2.settings.defaultGridMode";
  static constexpr std::string_view kSecondsGridKey = "Orvin2.settings.defaultSecondsGrid";
  static constexpr std::string_view kSnapEnabledKey = "Orvin2.settings.snapEnabled";

  static constexpr DefaultGridMode kDefaultGridMode = DefaultGridMode::bpm;
  static constexpr double kDefaultSecondsGrid = 0.25;
  static constexpr bool kDefaultSnapEnabled = true;

  // Whether the editor starts on the seconds grid (else the musical one).
  bool secondsGrid = false;
  double secondsGridSpacing = kDefaultSecondsGrid;
  bool snapEnabled = kDefaultSnapEnabled;

  static EditorStartDefaults read(const platform::Defaults& defaults);

  friend bool operator==(const EditorStartDefaults&, const EditorStartDefaults&) = default;
};

}  // namespace orvin2
