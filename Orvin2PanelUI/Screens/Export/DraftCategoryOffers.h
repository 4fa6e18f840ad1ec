// DraftCategoryOffers: one export category resolved against the open session for the print
// editor: the tracks it brings, the folders it names that the session lacks, the bus it is captured
// from; and the rules that tick and untick categories in a draft, or find which categories a set of
// picked folders amounts to.
//
// The export screen model's category operations, the favourites' resolution and the draft's save
// use these. Pure functions over values; any thread. Track, folder and category names compare
// lower-cased; category ids compare exactly; an offer's rows keep their exact names.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Orvin2PanelUI/Screens/Export/PrintDraftFields.h"
#include "Orvin2Shared/Models/Export/ExportCategory.h"
#include "Orvin2Shared/Models/Export/ExportCategorySourceMode.h"
#include "Orvin2Shared/Models/Routes/DAWRouteDiscovery.h"
#include "VardaProToolsKit/Models/Track.h"

namespace orvin2 {

// Track name to the name of its output, as the route catalogue read it.
using TrackOutputs = std::map<std::string, std::string>;

struct DraftCategoryOffer {
  ExportCategory category;
  // The session tracks the category brings, in session order.
  std::vector<varda::protools::Track> rows;
  // Folder names the category names that no session track bears (folders mode only).
  std::vector<std::string> missing;
  // The bus the category is captured from (routing mode only).
  std::optional<RouteOutput> source;

  bool isAvailable() const;
  // The rows that are the category's own folders.
  std::vector<varda::protools::Track> folders() const;
  // One line for the category column ("2 folders", "1 of 2 folders not in this session", ...).
  std::string detail() const;
  // The help text beside it.
  std::string hint() const;

  friend bool operator==(const DraftCategoryOffer&, const DraftCategoryOffer&) = default;
};

// The route maps and mode every category rule reads.
struct CategoryContext {
  ExportCategorySourceMode mode = ExportCategorySourceMode::routing;
  FolderInputs folderInputs;
  TrackOutputs trackOutputs;
};

DraftCategoryOffer draftCategoryOffer(const ExportCategory& category, const std::vector<varda::protools::Track>& tracks,
                                      const CategoryContext& context);

// The tracks the folders `folderKeys` (lower-cased) hold, nested folders joining, in track order.
std::vector<varda::protools::Track> rowsInFolders(std::set<std::string> folderKeys,
                                                  const std::vector<varda::protools::Track>& tracks);

// `draft` with `category` ticked (only when its offer is available) or unticked; the tracks the
// ticked categories bring follow.
PrintDraftFields togglingCategory(const ExportCategory& category, const PrintDraftFields& draft,
                                  const std::vector<ExportCategory>& table,
                                  const std::vector<varda::protools::Track>& tracks, const CategoryContext& context);

// The categories of `categories`, in order, whose id is in `ids`.
std::vector<ExportCategory> draftCategories(const std::set<std::string>& ids, const std::vector<ExportCategory>& categories);

// The categories a pick amounts to: none unless every picked folder has a category and everything
// those categories bring is picked.
std::optional<std::vector<ExportCategory>> folderCategories(const std::set<std::string>& selected,
                                                            const std::vector<varda::protools::Track>& sessionTracks,
                                                            const std::vector<ExportCategory>& categories,
                                                            const CategoryContext& context);

// The category that stands for folder `folder`: by one of its folders, else by the category name
// the folder's name gives, else by its route's name.
std::optional<ExportCategory> categoryForFolder(std::string_view folder, const std::vector<ExportCategory>& categories);

// The names of the non-hidden session tracks that `categories` resolve to.
std::set<std::string> favoriteRowNames(const std::vector<ExportCategory>& categories,
                                       const std::vector<varda::protools::Track>& sessionTracks,
                                       const CategoryContext& context);

}  // namespace orvin2
