// TemplateTrackPicker and TrackPresetPicker: the route destination pickers through which an import
// category takes a track of the loaded session template, or a Pro Tools track preset, by name, with
// kind ("Aux", "VCA") or folder tags after the names.
//
// The import category table builds them in its cells; the choice is plain text owned by the host
// (NamedItemChoice). Pure; any thread.
#pragma once

#include <string>
#include <vector>

#include "Orvin2PanelUI/Controls/Routing/RouteDestinationPicker.h"
#include "Orvin2PanelUI/CoreDAW/ProTools/ProToolsTrackPreset.h"
#include "Orvin2Shared/Models/Import/ProToolsTemplateContent.h"

namespace orvin2 {

struct TemplateTrackPicker {
  std::vector<ProToolsTemplateContent::TemplateTrack> tracks;
  // The chosen track's name; empty when none is chosen.
  std::string selection;

  // "Aux" for aux tracks, "VCA" for VCA tracks, keyed by the lower-cased name (not otherwise cleaned);
  // a later track of the same key replaces an earlier tag, a later audio track removes nothing.
  static RouteOptionTags tags(const std::vector<ProToolsTemplateContent::TemplateTrack>& tracks);

  // The route destination picker the field is.
  RouteDestinationPicker picker() const;

  friend bool operator==(const TemplateTrackPicker&, const TemplateTrackPicker&) = default;
};

struct TrackPresetPicker {
  std::vector<ProToolsTrackPreset> presets;
  std::string selection;

  // A preset's folder, for presets that have one, keyed by the lower-cased name.
  static RouteOptionTags tags(const std::vector<ProToolsTrackPreset>& presets);

  RouteDestinationPicker picker() const;

  friend bool operator==(const TrackPresetPicker&, const TrackPresetPicker&) = default;
};

}  // namespace orvin2
