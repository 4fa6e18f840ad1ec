/*
 * Passes most of the export model's library calls straight to the shared manager. Three edits are
 * worked out here instead: each takes a copy of the favorites or of the dismissed ids, alters it,
 * and sets it back only if something changed. The read and the write back are separate calls, so
 * these edits rely on staying on the one GUI thread.
 */
#include "Orvin2PanelUI/PanelShell/ExportPrintLibrary.h"

#include <algorithm>
#include <utility>

#include "Orvin2PanelUI/CoreManagers/PrintLibraryManager.h"

namespace orvin2 {

ExportPrintLibrary::ExportPrintLibrary(std::shared_ptr<PrintLibraryManager> manager) : manager_(std::move(manager)) {}

std::vector<Print> ExportPrintLibrary::favorites() const { return manager_->favorites(); }

std::set<std::string> ExportPrintLibrary::dismissedCategoryIDs() const { return manager_->dismissedCategoryIDs(); }

std::vector<Print> ExportPrintLibrary::sessionPrints(const std::string& sessionFile) const {
  return manager_->sessionPrints(sessionFile);
}

void ExportPrintLibrary::setSessionPrints(const std::string& sessionFile, const std::vector<Print>& prints) {
  manager_->setSessionPrints(sessionFile, prints);
}

void ExportPrintLibrary::removeFavorites(const platform::Uuid& id) {
  auto kept = manager_->favorites();
  // Erases every print with this id, not just the first: from ids A, B, A, removing A counts 2 and
  // leaves B. A count of 0 leaves the manager's list unset.
  const auto removed = std::erase_if(kept, [&](const Print& print) { return print.id == id; });
  if (removed > 0) manager_->setFavorites(std::move(kept));
}

bool ExportPrintLibrary::insertDismissedCategoryID(const std::string& id) {
  auto ids = manager_->dismissedCategoryIDs();
  // A repeated id answers false and leaves the manager untouched: with {a} held, inserting a
  // answers false, while inserting b sets {a, b} and answers true.
  if (!ids.insert(id).second) return false;
  manager_->setDismissedCategoryIDs(std::move(ids));
  return true;
}

void ExportPrintLibrary::removeDismissedCategoryID(const std::string& id) {
  auto ids = manager_->dismissedCategoryIDs();
  if (ids.erase(id) > 0) manager_->setDismissedCategoryIDs(std::move(ids));
}

void ExportPrintLibrary::persist() { manager_->persist(); }

void ExportPrintLibrary::reload() { manager_->reload(); }

void ExportPrintLibrary::replaceFavorites(const std::vector<Print>& favorites) { manager_->replaceFavorites(favorites); }

void ExportPrintLibrary::restoreShippedFavorites(const std::set<std::string>& names,
                                                 const std::set<std::string>& dismissalKeys) {
  manager_->restoreShippedFavorites(names, dismissalKeys);
}

void ExportPrintLibrary::setFavorite(const Print& print, bool favorite) { manager_->setFavorite(print, favorite); }

void ExportPrintLibrary::updateFavorite(const Print& print) { manager_->updateFavorite(print); }

void ExportPrintLibrary::keepCopyBeforeDroppingFavorites() { manager_->keepBackupBeforeDroppingFavorites(); }

}  // namespace orvin2
