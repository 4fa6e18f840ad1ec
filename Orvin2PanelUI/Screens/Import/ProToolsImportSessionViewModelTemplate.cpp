// ProToolsImportSessionViewModel: the Settings template: adopting it (mode, categories, tracks, the
// routes and folders a session built from it will have), the installed templates listed again at
// each adoption, the template track or preset each track gets, and whether the template can stand
// in for a session.
#include <set>

#include "Orvin2PanelUI/Screens/Import/ProToolsImportSessionViewModel.h"
#include "Orvin2Shared/Models/Import/ImportCategoryResolver.h"
#include "Platform/Text/CaseMapping.h"

namespace orvin2 {

// Without a source path there is no template: tracks, planned routes and folders are emptied,
// while the mode, name and categories are taken as given either way. The derived state is
// refreshed last, once all these fields are in place.
void ProToolsImportSessionViewModel::adoptSettingsTemplate(
    const std::optional<std::string>& sourcePath, const std::optional<std::string>& name, ImportMode mode,
    const std::vector<RouteOutput>& routes, const std::vector<ProToolsTemplateContent::TemplateTrack>& tracks,
    const std::vector<ImportCategoryDefault>& categories) {
  if (sessionTemplates_ != nullptr) {
    assign(installedTemplateGroups_, sessionTemplates_->templateGroups(),
           &ProToolsImportSessionViewModel::installedTemplateGroupsChanged);
  }
  std::optional<std::filesystem::path> url;
  if (sourcePath) url = std::filesystem::path(*sourcePath);
  assign(settingsTemplateURL_, url, &ProToolsImportSessionViewModel::settingsTemplateURLChanged);
  assign(settingsTemplateName_, name, &ProToolsImportSessionViewModel::settingsTemplateNameChanged);
  assign(placementMode_, mode, &ProToolsImportSessionViewModel::placementModeChanged);
  repairPlaceTracksSelection();
  assign(templateCategories_, categories, &ProToolsImportSessionViewModel::templateCategoriesChanged);
  assign(templateTracks_, url ? tracks : std::vector<ProToolsTemplateContent::TemplateTrack>{},
         &ProToolsImportSessionViewModel::templateTracksChanged);
  assign(plannedSessionRoutes_, url ? plannedRoutes(routes, categories) : std::vector<RouteOutput>{},
         &ProToolsImportSessionViewModel::plannedSessionRoutesChanged);
  templateFolders_ = url ? plannedFolders(categories) : RouteFolders{};
  // A source already present is adopted again under the same live session name. This comes after
  // the template's fields are stored, so whatever the adoption reads of them is already the new
  // state.
  if (source_) adoptImportSource(liveSessionName_);
  if (!url) {
    // The settings template cannot stay the chosen source once it is gone. Any other choice is
    // left as it is.
    if (templateSource_ == TemplateSource::settings) {
      assign(templateSource_, TemplateSource::installed, &ProToolsImportSessionViewModel::templateSourceChanged);
    }
  } else if (!hasSeededTemplateSource_) {
    // The settings template is preselected only the first time one arrives, so later adoptions
    // keep a choice made since. The flag is not reset when the template goes: adopting one, then
    // none, then one again ends on `installed`.
    hasSeededTemplateSource_ = true;
    assign(templateSource_, TemplateSource::settings, &ProToolsImportSessionViewModel::templateSourceChanged);
  }
  refreshDerived();
}

void ProToolsImportSessionViewModel::setTemplateSource(TemplateSource source) {
  assign(templateSource_, source, &ProToolsImportSessionViewModel::templateSourceChanged);
}

void ProToolsImportSessionViewModel::setTrackPresets(std::vector<ProToolsTrackPreset> presets,
                                                     std::optional<std::string> folderPath) {
  assign(trackPresets_, std::move(presets), &ProToolsImportSessionViewModel::trackPresetsChanged);
  trackPresetsFolderPath_ = std::move(folderPath);
}

// An empty name is stored like any other. templateTrack then returns it instead of the category's
// default, so the track counts as unanswered until another name is set.
void ProToolsImportSessionViewModel::setTemplateTrack(const platform::Uuid& trackID, const std::string& name) {
  const auto current = templateTrackByTrack_.find(trackID);
  if (current != templateTrackByTrack_.end() && current->second == name) return;
  templateTrackByTrack_.insert_or_assign(trackID, name);
  emit templateTrackByTrackChanged();
}

void ProToolsImportSessionViewModel::setTemplateTrackFor(const QString& trackID, const QString& name) {
  if (const auto id = platform::Uuid::parse(trackID.toStdString())) setTemplateTrack(*id, name.toStdString());
}

// Lists the template's audio tracks first, then the open session's audio rows whose names are not
// taken yet, ignoring case. A template with Drums and Bass and a session with drums and Vox give
// Drums, Bass, Vox. Routing mode offers nothing.
std::vector<ProToolsTemplateContent::TemplateTrack> ProToolsImportSessionViewModel::offerableTemplateTracks() const {
  if (placementMode_ == ImportMode::routing) return {};
  std::vector<ProToolsTemplateContent::TemplateTrack> offered;
  std::set<std::string> names;
  for (const auto& track : templateTracks_) {
    if (track.kind != TemplateTrackKind::audio) continue;
    offered.push_back(track);
    names.insert(platform::CaseMapping::lowercased(track.name));
  }
  for (const auto& row : openSessionRows()) {
    if (row.kind != TemplateTrackKind::audio) continue;
    // `insert` reports false for a name already seen, which also keeps two session rows of the
    // same name from both being offered. Template tracks are not tested this way and all stay in
    // the list.
    if (names.insert(platform::CaseMapping::lowercased(row.name)).second) offered.push_back(row);
  }
  return offered;
}

// A name set for the track wins, even an empty one. Otherwise the track's category is looked up
// among the template's categories and supplies its default. An empty result means that no
// destination is known.
std::string ProToolsImportSessionViewModel::templateTrack(const orvin::editor::Track& track) const {
  if (placementMode_ == ImportMode::routing) return {};
  if (const auto chosen = templateTrackByTrack_.find(track.id); chosen != templateTrackByTrack_.end()) {
    return chosen->second;
  }
  const auto category = ImportCategoryResolver::resolve({}, {track.category.name}, std::nullopt, templateCategories_);
  if (!category) return {};
  // The same category holds one default per kind of destination, so switching the kind changes the
  // answer of each track that has no name of its own.
  switch (destinationKind()) {
    case ImportDestinationKind::templateTrack: return category->templateTrack;
    case ImportDestinationKind::trackPreset: return category->trackPreset;
    case ImportDestinationKind::output: return {};
  }
  return {};
}

// The changes are made on a copy and handed over in one assignment, so a selection of fifty rows
// is not published fifty times.
void ProToolsImportSessionViewModel::assignTemplateTrackToSelection(const QString& name) {
  auto changed = templateTrackByTrack_;
  for (const auto& id : routingSelection_) changed[id] = name.toStdString();
  assign(templateTrackByTrack_, std::move(changed), &ProToolsImportSessionViewModel::templateTrackByTrackChanged);
}

// For outputs only an explicit entry in selectedRoutes_ counts as an answer. For template tracks
// and presets a category default counts too, because templateTrack falls back to it.
std::size_t ProToolsImportSessionViewModel::unansweredTrackCount(const std::vector<orvin::editor::Track>& tracks) const {
  std::size_t count = 0;
  for (const auto& track : tracks) {
    if (destinationKind() == ImportDestinationKind::output) {
      if (!selectedRoutes_.contains(track.id)) ++count;
    } else if (templateTrack(track).empty()) {
      ++count;
    }
  }
  return count;
}

// Gives no name unless a template is set and it holds at least one planned route or track. Without
// a name of its own the file name serves, less its last extension: "Mix.v2.ptx" becomes "Mix.v2".
std::optional<std::string> ProToolsImportSessionViewModel::usableTemplateName() const {
  if (!settingsTemplateURL_) return std::nullopt;
  if (plannedSessionRoutes_.empty() && templateTracks_.empty()) return std::nullopt;
  if (settingsTemplateName_) return settingsTemplateName_;
  return settingsTemplateURL_->stem().string();
}

bool ProToolsImportSessionViewModel::destinationWillHoldTemplateStructure() const {
  // Matching template tracks needs the template's structure in the session, and bringing its tracks
  // in first puts it there: either way its routes and folders exist by the time the stems are routed.
  return !plannedSessionRoutes_.empty() && (placementMode_ == ImportMode::matchTemplate || importsTemplateTracks_);
}

// Wider than destinationWillHoldTemplateStructure: a source that is itself a session template is
// enough, whatever the placement mode. The check for planned routes comes first because that
// second condition does not test them.
bool ProToolsImportSessionViewModel::templatePopulatesDestination() const {
  if (plannedSessionRoutes_.empty()) return false;
  return destinationWillHoldTemplateStructure() ||
         (source_ && source_->kind() == ImportSource::Kind::sessionTemplate);
}

// Looks only at the planned routes and the kind of source. Neither the placement mode nor
// importsTemplateTracks_ has a say here.
bool ProToolsImportSessionViewModel::templateIsTheWholeCatalogue() const {
  return !plannedSessionRoutes_.empty() && source_ && source_->kind() == ImportSource::Kind::sessionTemplate;
}

}  // namespace orvin2
