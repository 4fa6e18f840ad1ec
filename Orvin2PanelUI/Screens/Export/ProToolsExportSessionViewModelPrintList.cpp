// ProToolsExportSessionViewModel: building the prints list from its three buckets, and keeping the
// session's own prints with the session.
#include <algorithm>
#include <iterator>

#include "Orvin2PanelUI/CoreManagers/Settings/SettingsManaging.h"
#include "Orvin2PanelUI/Screens/Export/DefaultTemplatePrints.h"
#include "Orvin2PanelUI/Screens/Export/PrintLibraryManaging.h"
#include "Orvin2PanelUI/Screens/Export/ProToolsExportSessionViewModel.h"

namespace orvin2 {

// Merges session prints, the library's favourites and the category prints into prints_, so code
// that changes a bucket calls rebuildPrints afterwards. Each rebuild also stores the session's
// prints and trims the selection. adoptStoredSessionPrints binds the session bucket to the loaded
// session's file through sessionPrintsFile_, and storeSessionPrints writes under that file only.
// With no file bound nothing is written, so the order of resetting the binding and rebuilding
// decides whether a removal is stored.
void ProToolsExportSessionViewModel::rebuildPrints() {
  const auto favorites = deps_ && deps_->printLibrary ? deps_->printLibrary->favorites() : std::vector<Print>{};
  const auto categories = liveCategories();
  const auto context = categoryContext();
  auto resolvedFavorites =
      resolveFavorites(favorites, sessionTracks_, categories, context, favoriteSessionTracks_, categoryPrints_);
  auto resolvedCategoryPrints =
      resolveFavorites(categoryPrints_, sessionTracks_, categories, context, favoriteSessionTracks_, categoryPrints_);
  publishPrints(mergedPrintList(sessionPrints_, resolvedFavorites, resolvedCategoryPrints));
  // Cheap to call on each rebuild, because it compares with the last stored prints before writing.
  storeSessionPrints();
  // Selected ids that are no longer listed are dropped. With A and B selected and B gone from
  // prints_, only A is published.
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
  // Unbinding before rebuildPrints keeps the emptied bucket from being written, so the session's
  // stored prints survive. Prints flagged fromShortcut stay in the bucket.
  sessionPrintsFile_.reset();
  favoriteSessionTracks_.clear();
  rebuildPrints();
}

void ProToolsExportSessionViewModel::discardSessionPrints() {
  std::erase_if(sessionPrints_, [](const Print& print) { return !print.fromShortcut; });
  // Stored while the file is still bound, so that the removal reaches the stored prints, unlike in
  // clearSessionPrints. After the reset, the store inside rebuildPrints does nothing.
  storeSessionPrints();
  sessionPrintsFile_.reset();
  favoriteSessionTracks_.clear();
  rebuildPrints();
}

void ProToolsExportSessionViewModel::rereadPrints() {
  // Shortcut prints go too. With the file unbound nothing is written, and the next
  // adoptStoredSessionPrints reads the stored prints again.
  sessionPrints_.clear();
  sessionPrintsFile_.reset();
  favoriteSessionTracks_.clear();
  rebuildPrints();
}

void ProToolsExportSessionViewModel::adoptStoredSessionPrints() {
  std::optional<std::string> file;
  // Stays empty when no session is loaded or the loaded one has no path; such a session's prints
  // are not stored.
  if (loadedSession_ && loadedSession_->path) file = loadedSession_->path->string();
  if (file == sessionPrintsFile_) {
    if (!file || !deps_ || !deps_->printLibrary) return;
    // Another panel on this session changed its prints since this model read or wrote them.
    std::vector<Print> stored = deps_->printLibrary->sessionPrints(*file);
    if (stored == sessionPrintsAsStored_) return;
    // The stored prints replace the non-favourite ones held here and go to the front; favourites
    // in the bucket stay.
    std::erase_if(sessionPrints_, [](const Print& print) { return !print.favorite; });
    sessionPrints_.insert(sessionPrints_.begin(), stored.begin(), stored.end());
    sessionPrintsAsStored_ = std::move(stored);
    return;
  }
  // Prints of another stored session are kept under its own file: they are not this one's.
  if (sessionPrintsFile_) sessionPrints_.clear();
  sessionPrintsFile_ = file;
  sessionPrintsAsStored_.clear();
  if (!file || !deps_ || !deps_->printLibrary) return;
  sessionPrintsAsStored_ = deps_->printLibrary->sessionPrints(*file);
  // The bucket can already hold prints when no file was bound before, for instance after restore.
  // Stored prints join them, and where two share an identity the one already held wins.
  for (const Print& stored : sessionPrintsAsStored_) {
    const bool known = std::any_of(sessionPrints_.begin(), sessionPrints_.end(),
                                   [&](const Print& print) { return print.identity() == stored.identity(); });
    if (!known) sessionPrints_.push_back(stored);
  }
}

void ProToolsExportSessionViewModel::storeSessionPrints() {
  if (!sessionPrintsFile_ || !deps_ || !deps_->printLibrary) return;
  std::vector<Print> own;
  // Favourites are left out because the library keeps them separately.
  std::copy_if(sessionPrints_.begin(), sessionPrints_.end(), std::back_inserter(own),
               [](const Print& print) { return !print.favorite; });
  if (own == sessionPrintsAsStored_) return;
  deps_->printLibrary->setSessionPrints(*sessionPrintsFile_, own);
  // Remembering what was written lets adoptStoredSessionPrints tell this model's own write from a
  // change made by another panel.
  sessionPrintsAsStored_ = std::move(own);
}

void ProToolsExportSessionViewModel::clearPrintSelection() {
  // The anchor is cleared as well, so the next range click does not extend from a print chosen
  // before.
  printsAnchor_.reset();
  publishSelection({});
}

void ProToolsExportSessionViewModel::setPrintImportReport(std::optional<PrintImportPlan::Report> report) {
  if (printImportReport_ == report) return;
  printImportReport_ = std::move(report);
  emit printImportReportChanged();
}

QString ProToolsExportSessionViewModel::printImportSummaryText() const {
  if (!printImportReport_) return {};
  // A report without a summary gives empty text, just like no report.
  return QString::fromStdString(printImportReport_->summary().value_or(""));
}

}  // namespace orvin2
