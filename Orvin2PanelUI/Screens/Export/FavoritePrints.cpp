/*
 * Turns stored favourites into prints for the open session, and reduces them to a form that does
 * not depend on one session's tracks. Both directions rest on categories: resolving looks them up
 * by id among the live ones and derives tracks from them, while the transportable form drops the
 * tracks and, where a favourite has only folders, works out categories from these. The lower-cased
 * template mix names mark favourites that can't be taken as the user's own by name.
 */
#include "Orvin2PanelUI/Screens/Export/FavoritePrints.h"

#include <map>
#include <set>

#include "Orvin2PanelUI/Screens/Export/DefaultTemplatePrints.h"
#include "Orvin2PanelUI/Screens/Export/ExportNameRules.h"

namespace orvin2 {

using varda::protools::Track;

namespace {

std::set<std::string> templateMixNames() {
  std::set<std::string> names;
  for (const auto& mix : defaultTemplateMixes()) names.insert(exportLowered(mix.name));
  return names;
}

// Names must match exactly here, without lower-casing. When two session tracks share a name only
// the first is taken, and the result follows session order.
std::vector<Track> sessionTracksNamed(const std::vector<Track>& sessionTracks, const std::set<std::string>& names) {
  std::vector<Track> result;
  std::set<std::string> taken;
  for (const auto& track : sessionTracks) {
    if (names.contains(track.name) && taken.insert(track.name).second) result.push_back(track);
  }
  return result;
}

}  // namespace

std::vector<Print> resolveFavorites(const std::vector<Print>& favorites, const std::vector<Track>& sessionTracks,
                                    const std::vector<ExportCategory>& liveCategories, const CategoryContext& context,
                                    const HandPickedTracks& handPicked, const std::vector<Print>& templateMixes) {
  const auto templateNames = templateMixNames();
  std::map<std::string, const ExportCategory*> liveByID;
  // The first of several categories with the same id wins. The map points into liveCategories,
  // which has to stay unchanged during the call.
  for (const auto& category : liveCategories) liveByID.try_emplace(category.id, &category);
  std::vector<Print> listed;
  for (const auto& favorite : favorites) {
    const Print* mix = nullptr;
    for (const auto& candidate : templateMixes) {
      if (candidate.identity() == favorite.identity()) {
        mix = &candidate;
        break;
      }
    }
    // A favourite's own categories come first, then those of the template mix with the same
    // identity; with neither, the list is empty and the code after this block decides.
    const auto& categories = !favorite.categories.empty() ? favorite.categories
                             : mix != nullptr             ? mix->categories
                                                          : favorite.categories;
    Print copy = favorite;
    if (!categories.empty()) {
      std::vector<ExportCategory> resolved;
      for (const auto& category : categories) {
        // The live category replaces the stored one, so later edits to it take effect. Ids no
        // longer live fall away, and a favourite left with none is not listed.
        if (auto live = liveByID.find(category.id); live != liveByID.end()) resolved.push_back(*live->second);
      }
      if (resolved.empty()) continue;
      const auto picked = handPicked.find(favorite.id);
      // A hand-picked set replaces the category rows entirely, even when it is empty.
      copy.tracks = sessionTracksNamed(sessionTracks, picked != handPicked.end()
                                                          ? picked->second
                                                          : favoriteRowNames(resolved, sessionTracks, context));
      copy.categories = std::move(resolved);
      listed.push_back(std::move(copy));
      continue;
    }
    // With no categories to go by, a favourite bearing a template's name is listed only if a given
    // mix matched it.
    if (mix == nullptr && templateNames.contains(exportLowered(favorite.name))) continue;
    copy.tracks.clear();
    listed.push_back(std::move(copy));
  }
  return listed;
}

TransportableFavorites transportableFavorites(const std::vector<Print>& favorites,
                                              const std::vector<ExportCategory>& liveCategories) {
  const auto templateNames = templateMixNames();
  TransportableFavorites result;
  for (const auto& favorite : favorites) {
    Print copy = favorite;
    if (!favorite.categories.empty()) {
      copy.tracks.clear();
      copy.inheritedSource.reset();
      result.kept.push_back(std::move(copy));
      continue;
    }
    if (favorite.tracks.empty()) {
      copy.inheritedSource.reset();
      result.kept.push_back(std::move(copy));
      continue;
    }
    // Tested before the folders, so a template-named favourite with tracks but no categories is
    // dropped even if its folders would match a category.
    if (templateNames.contains(exportLowered(favorite.name))) {
      result.dropped.push_back(favorite);
      continue;
    }
    std::set<std::string> ids;
    for (const auto& track : favorite.tracks) {
      // Plain tracks say nothing about categories: two folders and a vocal track, with one folder
      // matched, give a favourite with that one category.
      if (!isFolderTrack(track)) continue;
      if (auto category = categoryForFolder(track.name, liveCategories)) ids.insert(category->id);
    }
    if (ids.empty()) {
      result.dropped.push_back(favorite);
      continue;
    }
    copy.tracks.clear();
    copy.inheritedSource.reset();
    copy.categories.clear();
    // Walking the live list gives its order, and two folders of one category add it once.
    for (const auto& category : liveCategories) {
      if (ids.contains(category.id)) copy.categories.push_back(category);
    }
    result.kept.push_back(std::move(copy));
  }
  return result;
}

bool offersFavorite(const std::set<std::string>& categoryIDs, const Print* editing) {
  // A favourite that already has no categories can stay one while edited; any other print needs at
  // least one ticked category.
  if (editing != nullptr && editing->favorite && editing->categories.empty()) return true;
  return !categoryIDs.empty();
}

}  // namespace orvin2
