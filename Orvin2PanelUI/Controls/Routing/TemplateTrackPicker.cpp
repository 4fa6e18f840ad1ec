/*
 * Builds ready-to-show destination pickers for template tracks and track presets from a list of
 * items and a chosen name. Both kinds reduce their items to names, which NamedItemChoice turns
 * into options and a current route, and add a separately built tag map. They differ only in the
 * source of the tags and in the subject passed on.
 */
#include "Orvin2PanelUI/Controls/Routing/TemplateTrackPicker.h"

#include "Orvin2PanelUI/Controls/Routing/NamedItemChoice.h"
#include "Platform/Text/CaseMapping.h"

namespace orvin2 {

namespace {

template <typename Item>
std::vector<std::string> namesOf(const std::vector<Item>& items) {
  std::vector<std::string> names;
  names.reserve(items.size());
  for (const auto& item : items) names.push_back(item.name);
  return names;
}

RouteDestinationPicker namedPicker(const std::vector<std::string>& names, const std::string& selection,
                                   RouteOptionTags tags, RoutePickerSubject subject) {
  // Selection and options are derived from the same names, so the current value and the offered
  // list rest on one set of items.
  return RouteDestinationPicker{NamedItemChoice::route(selection, names), NamedItemChoice::options(names),
                                std::move(tags), subject};
}

}  // namespace

RouteOptionTags TemplateTrackPicker::tags(const std::vector<ProToolsTemplateContent::TemplateTrack>& tracks) {
  RouteOptionTags tags;
  for (const auto& track : tracks) {
    if (track.kind == TemplateTrackKind::audio) continue;
    // Keys ignore case: an aux track "Verb" followed by a VCA track "verb" leaves one entry,
    // "verb" with "VCA".
    tags[platform::CaseMapping::lowercased(track.name)] = track.kind == TemplateTrackKind::aux ? "Aux" : "VCA";
  }
  return tags;
}

RouteDestinationPicker TemplateTrackPicker::picker() const {
  return namedPicker(namesOf(tracks), selection, tags(tracks), RoutePickerSubject::templateTrack);
}

RouteOptionTags TrackPresetPicker::tags(const std::vector<ProToolsTrackPreset>& presets) {
  RouteOptionTags tags;
  for (const auto& preset : presets) {
    // Skipping a preset without a folder also leaves an earlier tag under the same key in place,
    // so a later namesake does not clear it.
    if (preset.folder) tags[platform::CaseMapping::lowercased(preset.name)] = *preset.folder;
  }
  return tags;
}

RouteDestinationPicker TrackPresetPicker::picker() const {
  return namedPicker(namesOf(presets), selection, tags(presets), RoutePickerSubject::trackPreset);
}

}  // namespace orvin2
