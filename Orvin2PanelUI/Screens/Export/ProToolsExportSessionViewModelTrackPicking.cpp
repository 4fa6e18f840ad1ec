// ProToolsExportSessionViewModel: the print editor's track column: outline, visibility and picks.
#include "Orvin2PanelUI/Screens/Export/ExportNameRules.h"
#include "Orvin2PanelUI/Screens/Export/ProToolsExportSessionViewModel.h"

namespace orvin2 {

// Keeps draftTrackOutline_, the cached rows that the counting and picking methods read, in step
// with the visibility and session tracks. An unchanged outline ends the call with no signal. A
// changed one also emits draftPickChanged, although no pick was touched, because
// draftSelectedTrackCount counts picks among these rows.
void ProToolsExportSessionViewModel::rebuildDraftTrackOutline() {
  auto outline = trackOutline(draftTracks());
  if (outline == draftTrackOutline_) return;
  draftTrackOutline_ = std::move(outline);
  emit draftTrackOutlineChanged();
  emit draftPickChanged();
}

// Stores the new visibility before rebuilding, since draftTracks filters by it. Only a move away
// from active widens the picks; other moves leave them alone, so picks can remain on tracks the
// column no longer shows.
void ProToolsExportSessionViewModel::setTrackVisibility(TrackVisibility visibility) {
  const auto previous = trackVisibility_;
  trackVisibility_ = visibility;
  if (previous != visibility) emit trackVisibilityChanged();
  rebuildDraftTrackOutline();
  if (previous == TrackVisibility::active && visibility != TrackVisibility::active) {
    // Uses an outline of all session tracks, not draftTrackOutline_: after a switch to hidden,
    // that one lacks the visible folders whose picks decide which hidden tracks join.
    const auto revealed = selectionRevealingHidden(draft().trackNames, sessionTracks_, trackOutline(sessionTracks_));
    draftStore_->update([&](PrintDraftFields& d) { d.trackNames = revealed; });
  }
}

void ProToolsExportSessionViewModel::setTrackVisibilityValue(int value) {
  // Checked before the cast so that only 0 to 2 become a TrackVisibility; -1 or 3 is ignored
  // without a signal. The upper bound relies on hidden being the last enumerator.
  if (value < 0 || value > static_cast<int>(TrackVisibility::hidden)) return;
  setTrackVisibility(static_cast<TrackVisibility>(value));
}

std::vector<varda::protools::Track> ProToolsExportSessionViewModel::draftTracks() const {
  return orvin2::draftTracks(sessionTracks_, trackVisibility_);
}

std::vector<varda::protools::Track> ProToolsExportSessionViewModel::draftTrackChoices() const {
  std::vector<varda::protools::Track> choices;
  for (const auto& row : draftTrackOutline_) choices.push_back(row.track);
  return choices;
}

// Counts distinct picked names that have a row now. With "Kick" and "Pad" picked but "Pad"
// filtered out, the result is 1.
int ProToolsExportSessionViewModel::draftSelectedTrackCount() const {
  std::set<std::string> counted;
  for (const auto& row : draftTrackOutline_) {
    if (draft().trackNames.contains(row.track.name)) counted.insert(row.track.name);
  }
  return static_cast<int>(counted.size());
}

// A range covers what lies between two names in the displayed order, so a caller showing fewer or
// reordered rows passes that order; without it the full outline is used. The folder rule still
// gets the whole outline, so a folder click also reaches descendants not in the given order.
void ProToolsExportSessionViewModel::handleDraftTrackClick(const std::string& name, bool isRange,
                                                           const std::optional<std::vector<std::string>>& order) {
  std::vector<std::string> shown;
  if (order) {
    shown = *order;
  } else {
    for (const auto& row : draftTrackOutline_) shown.push_back(row.track.name);
  }
  auto result = draftTrackClick(name, isRange, shown, draft().trackNames, draftAnchor_, draftTrackOutline_);
  draftStore_->update([&](PrintDraftFields& d) { d.trackNames = std::move(result.picked); });
  draftAnchor_ = std::move(result.anchor);
}

void ProToolsExportSessionViewModel::selectDraftTracks(const std::vector<std::string>& names) {
  // Copied before the update: the folder rule needs the old picks beside the new ones to tell
  // which folders changed.
  const auto current = draft().trackNames;
  auto next = current;
  next.insert(names.begin(), names.end());
  const auto picked = draftSelectionExpandingFolders(next, current, draftTrackOutline_);
  draftStore_->update([&](PrintDraftFields& d) { d.trackNames = picked; });
  // With no anchor left, the next range click acts as a plain click and sets a new one.
  draftAnchor_.reset();
}

// Mirror of selectDraftTracks: erasing a picked folder also takes its descendants, while erasing a
// single child leaves its folder picked.
void ProToolsExportSessionViewModel::deselectDraftTracks(const std::vector<std::string>& names) {
  const auto current = draft().trackNames;
  auto next = current;
  for (const auto& name : names) next.erase(name);
  const auto picked = draftSelectionExpandingFolders(next, current, draftTrackOutline_);
  draftStore_->update([&](PrintDraftFields& d) { d.trackNames = picked; });
  draftAnchor_.reset();
}

std::set<std::string> ProToolsExportSessionViewModel::sessionRowNames() const {
  std::set<std::string> names;
  // Lower-cased, so lookups in this set must lower-case their names with exportLowered too.
  for (const auto& track : sessionTracks_) names.insert(exportLowered(track.name));
  return names;
}

}  // namespace orvin2
