// ProToolsExportSessionViewModel: starring and unstarring listed prints.
#include "Orvin2PanelUI/Screens/Export/PrintLibraryManaging.h"
#include "Orvin2PanelUI/Screens/Export/ProToolsExportSessionViewModel.h"

namespace orvin2 {

// Moves a listed print between the library's favourites and sessionPrints_, then has rebuildPrints
// merge the buckets into a new list. Starring takes the print out of the session bucket and hands
// the library a copy; unstarring does the reverse. The two expanded flags are separate from this
// and emit their signal only on a real change.
void ProToolsExportSessionViewModel::toggleFavorite(const platform::Uuid& id) {
  if (!deps_ || !deps_->printLibrary) return;
  const auto found = std::find_if(prints_.begin(), prints_.end(), [&](const Print& print) { return print.id == id; });
  if (found == prints_.end()) return;
  const Print print = *found;
  auto& library = *deps_->printLibrary;
  if (!print.favorite) {
    // Only category prints can be starred from the list: a favourite is stored by its categories.
    if (print.categories.empty()) return;
    std::erase_if(sessionPrints_, [&](const Print& p) { return p.identity() == print.identity(); });
    Print starred = print;
    // Stored without tracks, since rebuildPrints resolves favourites against the current session's
    // tracks.
    starred.tracks.clear();
    starred.favorite = true;
    library.setFavorite(starred, true);
  } else {
    library.removeFavorites(print.id);
    library.persist();
    Print unstarred = print;
    unstarred.favorite = false;
    // Erasing by identity first prevents a second copy when the session bucket already holds this
    // print.
    std::erase_if(sessionPrints_, [&](const Print& p) { return p.identity() == unstarred.identity(); });
    sessionPrints_.push_back(unstarred);
  }
  rebuildPrints();
}

void ProToolsExportSessionViewModel::setFavoritesExpanded(bool expanded) {
  if (isFavoritesExpanded_ == expanded) return;
  isFavoritesExpanded_ = expanded;
  emit isFavoritesExpandedChanged();
}

void ProToolsExportSessionViewModel::setCustomExpanded(bool expanded) {
  if (isCustomExpanded_ == expanded) return;
  isCustomExpanded_ = expanded;
  emit isCustomExpandedChanged();
}

}  // namespace orvin2
