/*
 * Works out which session tracks an export category brings to a print draft, and keeps the draft's
 * track names in step as categories are switched on and off. draftCategoryOffer goes one of two
 * ways by the context's mode: by the category's folder names, or by what is routed into its bus.
 * Both extend the folders they find through rowsInFolders and give rows in session order.
 * Toggling, favourites and the way back from selected folders to categories build on these offers.
 * Lookups by folder or category name go through exportLowered, while a draft's track names are
 * kept and compared as they are.
 */
#include "Orvin2PanelUI/Screens/Export/DraftCategoryOffers.h"

#include <algorithm>
#include <map>

#include "Orvin2PanelUI/Models/Settings/ImportDefaults.h"
#include "Orvin2PanelUI/Screens/Export/ExportNameRules.h"
#include "Orvin2Shared/ProTools/ProToolsNameMatching.h"
#include "Platform/Text/Joined.h"

namespace orvin2 {

using varda::protools::Track;

namespace {

// Whether `name` feeds the bus whose scrubbed, lower-cased name is `bus`.
bool offerNameFeedsBus(const std::string& name, const std::string& bus) {
  if (name.empty()) return false;
  // The matcher gets this name as its one candidate, so any result means that it matched the bus.
  return ProToolsNameMatching::resolvedMixSourceName(bus, {name}).has_value();
}

std::vector<std::string> offerTrackNames(const std::vector<Track>& tracks) {
  std::vector<std::string> names;
  for (const auto& track : tracks) names.push_back(track.name);
  return names;
}

// A folder not found goes into `missing` in the category's own spelling. The source stays unset,
// so a single missing folder is enough to make the offer unavailable.
DraftCategoryOffer folderModeOffer(const ExportCategory& category, const std::vector<Track>& tracks) {
  std::map<std::string, const Track*> byName;
  // Holds all tracks, not just folder tracks, so a category's folder also counts as found when an
  // ordinary track has its name.
  for (const auto& track : tracks) byName[exportLowered(track.name)] = &track;
  DraftCategoryOffer offer{category, {}, {}, std::nullopt};
  std::set<std::string> found;
  for (const auto& folder : category.folders) {
    if (auto hit = byName.find(exportLowered(folder)); hit != byName.end()) {
      found.insert(exportLowered(hit->second->name));
    } else {
      offer.missing.push_back(folder);
    }
  }
  offer.rows = rowsInFolders(found, tracks);
  return offer;
}

// Gathers the folders that feed the bus, takes the rows in them, then adds tracks whose own output
// goes there. `missing` stays empty in this mode: a configured folder that the session lacks
// simply matches nothing. A category without a route output gives an empty offer with no source.
DraftCategoryOffer routingModeOffer(const ExportCategory& category, const std::vector<Track>& tracks,
                                    const CategoryContext& context) {
  DraftCategoryOffer offer{category, {}, {}, std::nullopt};
  if (!category.routeOutput) return offer;
  const auto bus = exportLowered(RouteOutput::scrubbedName(category.routeOutput->name));
  std::set<std::string> fed;
  for (const auto& [folder, input] : context.folderInputs) {
    if (offerNameFeedsBus(input, bus)) fed.insert(exportLowered(folder));
  }
  // The category's own folders count whatever their input is.
  for (const auto& folder : category.folders) fed.insert(exportLowered(folder));
  // Folder tracks are matched by their own name only when neither the inputs nor the category gave
  // a folder.
  if (fed.empty()) {
    for (const auto& track : tracks) {
      if (isFolderTrack(track) && offerNameFeedsBus(track.name, bus)) fed.insert(exportLowered(track.name));
    }
  }
  // An empty key would match a track without a name as if it were a feeding folder.
  fed.erase(std::string());
  std::map<std::string, std::string> outputs;
  for (const auto& [track, output] : context.trackOutputs) outputs[exportLowered(track)] = output;
  std::set<std::string> keep;
  for (const auto& track : rowsInFolders(fed, tracks)) keep.insert(exportLowered(track.name));
  for (const auto& track : tracks) {
    const auto key = exportLowered(track.name);
    const auto mapped = outputs.find(key);
    // An output in the context replaces the track's own, even when it is empty, and an empty one
    // feeds no bus. If the context sends "Kick" to "Drums" while the track says "Main", "Drums" is
    // what gets tested.
    const auto& output = mapped != outputs.end() ? mapped->second : track.output;
    if (offerNameFeedsBus(output, bus)) keep.insert(key);
  }
  // `keep` is sorted by key, so the tracks are walked again to give the rows in session order.
  for (const auto& track : tracks) {
    if (keep.contains(exportLowered(track.name))) offer.rows.push_back(track);
  }
  // Set even when no row was found, since the bus can be captured without any.
  offer.source = category.routeOutput;
  return offer;
}

}  // namespace

bool DraftCategoryOffer::isAvailable() const {
  // A source is enough by itself; without one the offer needs at least one row and no missing
  // folder.
  if (source) return true;
  if (rows.empty()) return false;
  return missing.empty();
}

// Gives only the rows the category names itself, leaving out the member tracks and nested folders
// that rowsInFolders added.
std::vector<Track> DraftCategoryOffer::folders() const {
  std::set<std::string> own;
  for (const auto& folder : category.folders) own.insert(exportLowered(folder));
  std::vector<Track> result;
  for (const auto& row : rows) {
    if (own.contains(exportLowered(row.name))) result.push_back(row);
  }
  return result;
}

std::string DraftCategoryOffer::detail() const {
  if (source) return RouteOutput::scrubbedName(source->name);
  const auto m = missing.size();
  // Found and missing folders together: three configured with one absent reads "1 of 3 folders not
  // in this session". A routing category without a route output has no rows and nothing missing,
  // so it reads "Not configured" even if it lists folders.
  const auto n = folders().size() + m;
  const std::string word = n == 1 ? "folder" : "folders";
  if (n == 0) return "Not configured";
  if (m > 0) return std::to_string(m) + " of " + std::to_string(n) + " " + word + " not in this session";
  return std::to_string(n) + " " + word;
}

// Tests its cases in the same order as detail(), so that the two texts describe the same state.
std::string DraftCategoryOffer::hint() const {
  if (source) {
    const auto bus = RouteOutput::scrubbedName(source->name);
    if (rows.empty()) return "Captured from " + bus + " \u2014 no routing folder in this session feeds it";
    return "Captured from " + bus + ", soloing " + platform::joined(offerTrackNames(rows), ", ");
  }
  const auto n = folders().size() + missing.size();
  if (n == 0) return "This category names no routing folder \u2014 pick one in Settings \u25B8 Export";
  if (!missing.empty()) return "Not in this session: " + platform::joined(missing, ", ");
  return "Solos " + platform::joined(offerTrackNames(folders()), ", ");
}

DraftCategoryOffer draftCategoryOffer(const ExportCategory& category, const std::vector<Track>& tracks,
                                      const CategoryContext& context) {
  if (context.mode == ExportCategorySourceMode::folders) return folderModeOffer(category, tracks);
  return routingModeOffer(category, tracks, context);
}

std::vector<Track> rowsInFolders(std::set<std::string> folderKeys, const std::vector<Track>& tracks) {
  // Passes repeat because a nested folder may be listed before its parent. With key A and the
  // folders C (in B), then B (in A), the first pass adds B, the second C, and the third adds
  // nothing and ends the loop. Keys are only added, and only from the names in `tracks`, so it
  // ends even if parents form a circle.
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& track : tracks) {
      if (!isFolderTrack(track) || track.parent.empty()) continue;
      if (folderKeys.contains(exportLowered(track.parent)) && folderKeys.insert(exportLowered(track.name)).second) {
        grew = true;
      }
    }
  }
  std::vector<Track> rows;
  for (const auto& track : tracks) {
    const bool isFolderItself = folderKeys.contains(exportLowered(track.name));
    const bool isMember = !track.parent.empty() && folderKeys.contains(exportLowered(track.parent));
    if (isFolderItself || isMember) rows.push_back(track);
  }
  return rows;
}

namespace {

// An id with no category in `table` brings nothing. Availability is not looked at, so the rows of
// a category with missing folders count too.
std::set<std::string> namesBroughtBy(const std::set<std::string>& ids, const std::vector<ExportCategory>& table,
                                     const std::vector<Track>& tracks, const CategoryContext& context) {
  std::set<std::string> names;
  for (const auto& category : table) {
    if (!ids.contains(category.id)) continue;
    for (const auto& row : draftCategoryOffer(category, tracks, context).rows) names.insert(row.name);
  }
  return names;
}

std::set<std::string> offerSetMinus(const std::set<std::string>& a, const std::set<std::string>& b) {
  std::set<std::string> result;
  // std::set_difference needs both ranges sorted alike, which the two sets ensure.
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(result, result.end()));
  return result;
}

}  // namespace

// Switching off is always possible, but switching on needs an available offer; otherwise the draft
// comes back unchanged. The track names are then adjusted by the difference between the old and
// new selections.
PrintDraftFields togglingCategory(const ExportCategory& category, const PrintDraftFields& draft,
                                  const std::vector<ExportCategory>& table, const std::vector<Track>& tracks,
                                  const CategoryContext& context) {
  const auto old = draft.categoryIDs;
  auto next = old;
  if (old.contains(category.id)) {
    next.erase(category.id);
  } else {
    if (!draftCategoryOffer(category, tracks, context).isAvailable()) return draft;
    next.insert(category.id);
  }
  PrintDraftFields result = draft;
  const auto stillBrought = namesBroughtBy(next, table, tracks, context);
  for (const auto& name : namesBroughtBy(offerSetMinus(old, next), table, tracks, context)) {
    // A track goes only if no remaining category brings it. If one category brings Kick and Snare
    // and another Snare and Bass, switching the first off removes Kick and keeps Snare.
    if (!stillBrought.contains(name)) result.trackNames.erase(name);
  }
  for (const auto& name : namesBroughtBy(offerSetMinus(next, old), table, tracks, context)) {
    result.trackNames.insert(name);
  }
  result.categoryIDs = next;
  // Clearing the last category also clears the favourite choice, and adding one later does not
  // bring it back.
  if (next.empty()) result.addToFavorites = false;
  return result;
}

std::vector<ExportCategory> draftCategories(const std::set<std::string>& ids, const std::vector<ExportCategory>& categories) {
  std::vector<ExportCategory> result;
  // Walking the table gives its order rather than the order of the ids, and drops ids it doesn't
  // hold.
  for (const auto& category : categories) {
    if (ids.contains(category.id)) result.push_back(category);
  }
  return result;
}

// Succeeds only if a folder is selected, each selected folder has a category, and the selection
// holds all the rows those categories would bring. Further selected tracks don't matter.
std::optional<std::vector<ExportCategory>> folderCategories(const std::set<std::string>& selected,
                                                            const std::vector<Track>& sessionTracks,
                                                            const std::vector<ExportCategory>& categories,
                                                            const CategoryContext& context) {
  std::set<std::string> ids;
  bool anyFolder = false;
  for (const auto& track : sessionTracks) {
    if (!isFolderTrack(track) || !selected.contains(track.name)) continue;
    anyFolder = true;
    const auto category = categoryForFolder(track.name, categories);
    if (!category) return std::nullopt;
    ids.insert(category->id);
  }
  if (!anyFolder) return std::nullopt;
  std::vector<ExportCategory> candidates;
  std::set<std::string> taken;
  for (const auto& category : categories) {
    // Table order, with the first category kept where an id occurs twice.
    if (ids.contains(category.id) && taken.insert(category.id).second) candidates.push_back(category);
  }
  // Hidden tracks are not asked for, because favoriteRowNames leaves them out.
  for (const auto& name : favoriteRowNames(candidates, sessionTracks, context)) {
    if (!selected.contains(name)) return std::nullopt;
  }
  return candidates;
}

// Three full passes over the table, strongest match first: a listed folder, then the category name
// derived from the folder, then the bus name. A later category that lists "Drums" therefore beats
// an earlier one merely named "Drums".
std::optional<ExportCategory> categoryForFolder(std::string_view folder, const std::vector<ExportCategory>& categories) {
  const auto key = exportLowered(folder);
  if (key.empty()) return std::nullopt;
  for (const auto& category : categories) {
    for (const auto& own : category.folders) {
      if (exportLowered(own) == key) return category;
    }
  }
  const auto derived = exportLowered(ImportDefaults::categoryName(folder));
  if (!derived.empty()) {
    for (const auto& category : categories) {
      if (exportLowered(category.categoryName) == derived) return category;
    }
  }
  for (const auto& category : categories) {
    if (category.routeOutput && exportLowered(RouteOutput::scrubbedName(category.routeOutput->name)) == key) {
      return category;
    }
  }
  return std::nullopt;
}

std::set<std::string> favoriteRowNames(const std::vector<ExportCategory>& categories, const std::vector<Track>& sessionTracks,
                                       const CategoryContext& context) {
  std::vector<Track> candidates;
  for (const auto& track : sessionTracks) {
    // Hidden tracks are removed before the offers are made, not after. In folder mode a category's
    // hidden folder is thus not found and leads to none of its members.
    if (!track.isHidden) candidates.push_back(track);
  }
  std::set<std::string> names;
  for (const auto& category : categories) {
    for (const auto& row : draftCategoryOffer(category, candidates, context).rows) names.insert(row.name);
  }
  return names;
}

}  // namespace orvin2
