// ProToolsExportSessionViewModel: building the prints list from its three buckets.
#include "Orvin2PanelUI/CoreManagers/Settings/SettingsManaging.h"
#include "Orvin2PanelUI/Screens/Export/DefaultTemplatePrints.h"
#include "Orvin2PanelUI/Screens/Export/PrintLibraryManaging.h"
#include "Orvin2PanelUI/Screens/Export/ProToolsExportSessionViewModel.h"

namespace orvin2 {

void ProToolsExportSessionViewModel::rebuildPrints() {
  const auto favorites = deps_ && deps_->printLibrary ? deps_->printLibrary->favorites() : std::vector<Print>{};
  const auto categories = liveCategories();
  const auto context = categoryContext();
  auto resolvedFavorites =
      resolveFavorites(favorites, sessionTracks_, categories, context, favoriteSessionTracks_, categoryPrints_);
  auto resolvedCategoryPrints =
      resolveFavorites(categoryPrints_, sessionTracks_, categories, context, favoriteSessionTracks_, categoryPrints_);
  publishPrints(mergedPrintList(sessionPrints_, resolvedFavorites, resolvedCategoryPrints));
  PrintIDSet kept;
  for (const auto& print : prints_) {
    if (selectedPrintIDs_.contains(print.id)) kept.insert(print.id);
  }
  publishSelection(std::move(kept));
}

std::vector<Print> ProToolsExportSessionViewModel::favoritePrints() const {
  std::vector<Print> result;
  for (const auto& print : prints_) {
    if (print.favorite) result.push_back(print);
  }
  return result;
}

std::vector<Print> ProToolsExportSessionViewModel::customPrints() const {
  std::vector<Print> result;
  for (const auto& print : prints_) {
    if (!print.favorite) result.push_back(print);
  }
  return result;
}

std::vector<platform::Uuid> ProToolsExportSessionViewModel::printDisplayOrder() const {
  return orvin2::printDisplayOrder(prints_);
}

void ProToolsExportSessionViewModel::clearSessionPrints() {
  std::erase_if(sessionPrints_, [](const Print& print) { return !print.fromShortcut; });
  favoriteSessionTracks_.clear();
  rebuildPrints();
}

void ProToolsExportSessionViewModel::rereadPrints() {
  sessionPrints_.clear();
  favoriteSessionTracks_.clear();
  rebuildPrints();
}

void ProToolsExportSessionViewModel::clearPrintSelection() {
  printsAnchor_.reset();
  publishSelection({});
}

}  // namespace orvin2
