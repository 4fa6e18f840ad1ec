// FavoritePrints: how a saved favourite, stored by what it means (its export categories, or
// nothing for the whole mix), is listed in the open session, and how stored favourites are turned
// into that session-independent form.
//
// The export screen model's list rebuild resolves the print library's favourites and the automatic
// favourites with resolveFavorites; its loader converts the stored favourites once per load with
// transportableFavorites and writes the result back only when it differs. Pure functions; any
// thread.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Orvin2PanelUI/Screens/Export/DraftCategoryOffers.h"
#include "Orvin2Shared/Models/Export/Print.h"

namespace orvin2 {

// Favourite id to the session tracks the user picked for it by hand in this session.
using HandPickedTracks = std::map<platform::Uuid, std::set<std::string>>;

// The favourites as the open session lists them, in order; a favourite whose categories all left
// the settings, or a category-less one named like a template mix the session lacks, is dropped.
std::vector<Print> resolveFavorites(const std::vector<Print>& favorites,
                                    const std::vector<varda::protools::Track>& sessionTracks,
                                    const std::vector<ExportCategory>& liveCategories, const CategoryContext& context,
                                    const HandPickedTracks& handPicked, const std::vector<Print>& templateMixes);

// The favourites in their session-independent form, and those that cannot take one (so the caller
// can say which it dropped).
struct TransportableFavorites {
  std::vector<Print> kept;
  std::vector<Print> dropped;
};
TransportableFavorites transportableFavorites(const std::vector<Print>& favorites,
                                              const std::vector<ExportCategory>& liveCategories);

// Whether a draft with these category ids may be starred: any category, or editing a whole-mix
// favourite.
bool offersFavorite(const std::set<std::string>& categoryIDs, const Print* editing);

}  // namespace orvin2
