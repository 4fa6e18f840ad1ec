// ProToolsExportSessionViewModel: export categories offered to the print editor and ticked into its
// draft.
#include "Orvin2PanelUI/CoreManagers/Settings/SettingsManaging.h"
#include "Orvin2PanelUI/Screens/Export/ProToolsExportSessionViewModel.h"

namespace orvin2 {

// Ticks and unticks export categories in the editor's draft: a toggle rule gets the category, the
// current draft, the live categories and the active tracks, and the draft it returns replaces the
// stored one. Offers and toggles look at active tracks only, while the folder match looks at all
// session tracks. The draft's track anchor is dropped after a toggle, since the picked tracks may
// have changed under it.
CategoryContext ProToolsExportSessionViewModel::categoryContext() const {
  return CategoryContext{categorySourceMode(), folderInputs_, trackOutputs_};
}

DraftCategoryOffer ProToolsExportSessionViewModel::draftCategoryOffer(const ExportCategory& category) const {
  return orvin2::draftCategoryOffer(category, activeSessionTracks(), categoryContext());
}

// An id that no live category has leaves both the draft and the anchor as they were.
void ProToolsExportSessionViewModel::toggleDraftCategory(const std::string& id) {
  const auto categories = liveCategories();
  const auto found =
      std::find_if(categories.begin(), categories.end(), [&](const ExportCategory& c) { return c.id == id; });
  if (found == categories.end()) return;
  const auto tracks = activeSessionTracks();
  const auto context = categoryContext();
  draftStore_->replace(togglingCategory(*found, draft(), categories, tracks, context));
  draftAnchor_.reset();
}

void ProToolsExportSessionViewModel::addDraftCategories(const std::vector<std::string>& ids) {
  const auto categories = liveCategories();
  const auto tracks = activeSessionTracks();
  const auto context = categoryContext();
  for (const auto& category : categories) {
    // The rule flips a category, so one already ticked must be skipped or it would be unticked.
    // With A ticked and ids A, B, B, only B is toggled, once.
    if (std::find(ids.begin(), ids.end(), category.id) == ids.end() || draft().categoryIDs.contains(category.id)) continue;
    draftStore_->replace(togglingCategory(category, draft(), categories, tracks, context));
  }
  draftAnchor_.reset();
}

void ProToolsExportSessionViewModel::removeDraftCategories(const std::vector<std::string>& ids) {
  const auto categories = liveCategories();
  const auto tracks = activeSessionTracks();
  const auto context = categoryContext();
  for (const auto& category : categories) {
    if (std::find(ids.begin(), ids.end(), category.id) == ids.end() || !draft().categoryIDs.contains(category.id)) continue;
    // draft() is read afresh on each pass, so each removal builds on the one before.
    draftStore_->replace(togglingCategory(category, draft(), categories, tracks, context));
  }
  draftAnchor_.reset();
}

std::optional<std::vector<ExportCategory>> ProToolsExportSessionViewModel::draftFolderCategories() const {
  return folderCategories(draft().trackNames, sessionTracks_, liveCategories(), categoryContext());
}

}  // namespace orvin2
