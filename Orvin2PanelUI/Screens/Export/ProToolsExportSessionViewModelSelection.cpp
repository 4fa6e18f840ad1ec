// ProToolsExportSessionViewModel: selecting prints, removing them and storing changed prints where
// they live.
#include "Orvin2PanelUI/Screens/Export/PrintLibraryManaging.h"
#include "Orvin2PanelUI/Screens/Export/ProToolsExportSessionViewModel.h"

namespace orvin2 {

// Applies clicks, removals and edits after helpers have decided their effect: printClick gives the
// new selection and anchor, and removalPlan sorts the ids by the bucket they leave. Removals and
// edits change the buckets or the library and end in rebuildPrints, because prints_ is derived
// from them and would lose a direct edit at the next rebuild.
void ProToolsExportSessionViewModel::handlePrintClick(const platform::Uuid& id, bool isRange) {
  auto result = printClick(id, isRange, printDisplayOrder(), selectedPrintIDs_, printsAnchor_);
  printsAnchor_ = result.anchor;
  publishSelection(std::move(result.selection));
}

void ProToolsExportSessionViewModel::removePrints(const PrintIDSet& ids) {
  const auto plan = removalPlan(ids, prints_, sessionPrints_, categoryPrints_, liveCategories());
  if (plan.isEmpty()) return;
  std::erase_if(sessionPrints_, [&](const Print& print) { return plan.sessionPrintIDs.contains(print.id); });
  std::erase_if(categoryPrints_, [&](const Print& print) { return plan.categoryPrintIDs.contains(print.id); });
  if (deps_ && deps_->printLibrary) {
    auto& library = *deps_->printLibrary;
    // Erasing a category print is not enough: its key is recorded as dismissed so that it is not
    // planned again.
    for (const auto& key : plan.dismissalKeys) {
      if (library.insertDismissedCategoryID(key)) library.persist();
    }
    for (const auto& id : plan.favoriteIDs) {
      library.removeFavorites(id);
      library.persist();
    }
  }
  auto selection = selectedPrintIDs_;
  for (const auto* removed : {&plan.sessionPrintIDs, &plan.categoryPrintIDs, &plan.favoriteIDs}) {
    for (const auto& id : *removed) {
      selection.erase(id);
      if (printsAnchor_ == id) printsAnchor_.reset();
    }
  }
  publishSelection(std::move(selection));
  rebuildPrints();
}

void ProToolsExportSessionViewModel::replaceInBuckets(const Print& old, const Print& changed) {
  // The old print's flag picks the place to update, since that is where the print is stored now.
  if (old.favorite) {
    if (deps_ && deps_->printLibrary) {
      Print stored = changed;
      stored.tracks.clear();
      deps_->printLibrary->updateFavorite(stored);
    }
  } else {
    std::erase_if(sessionPrints_, [&](const Print& print) { return print.identity() == old.identity(); });
    // The changed print goes to the end of the bucket, whatever position the old one had.
    sessionPrints_.push_back(changed);
  }
  rebuildPrints();
}

}  // namespace orvin2
