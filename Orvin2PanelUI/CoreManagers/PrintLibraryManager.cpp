/*
 * Holds the six library fields in memory and moves them between the store and the views. Edits
 * change a field, emit its signal and then call persist(), which queues a snapshot of all six; the
 * two plain setters leave that last step to the caller. Loading goes the other way, from the store
 * through publish() into the fields, after which restoreArchivedFavorites() merges an archive.
 * Because signals go out before the save is queued, a slot that edits the library again has its
 * change included in the outer save too.
 */
#include "Orvin2PanelUI/CoreManagers/PrintLibraryManager.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "Orvin2PanelUI/CoreProtocols/PrintLibraryStoring.h"
#include "Orvin2PanelUI/CoreServices/Persistence/BackgroundPersister.h"
#include "Orvin2PanelUI/CoreServices/PrintLibrary/PrintLibraryStore.h"
#include "Platform/Text/CaseMapping.h"

namespace orvin2 {

namespace {

bool hasIdentity(const std::vector<Print>& prints, const Print::Identity& identity) {
  return std::any_of(prints.begin(), prints.end(), [&](const Print& p) { return p.identity() == identity; });
}

// Removes the prints whose lower-cased name is in `lowerNames`, keeping the order of the rest.
void eraseNamed(std::vector<Print>& prints, const std::set<std::string>& lowerNames) {
  // Both sides must be lower-cased by the same function: the caller prepares the set, and the
  // print's name is mapped here.
  std::erase_if(prints, [&](const Print& p) { return lowerNames.contains(platform::CaseMapping::lowercased(p.name)); });
}

}  // namespace

PrintLibraryManager::PrintLibraryManager(std::shared_ptr<PrintLibraryStoring> store,
                                         std::unique_ptr<BackgroundPersister> persister, QObject* parent)
    : QObject(parent),
      store_(std::move(store)),
      persister_(std::move(persister)),
      pendingWrites_(std::make_shared<std::atomic<int>>(0)) {
  publish(store_->load(), /*onlyChanges=*/false);
  restoreArchivedFavorites();
}

// Defaulted here and not in the header, which only forward-declares BackgroundPersister; the
// unique_ptr needs the complete type to delete it.
PrintLibraryManager::~PrintLibraryManager() = default;

std::shared_ptr<PrintLibraryManager> PrintLibraryManager::makeShared() {
  return std::make_shared<PrintLibraryManager>(std::make_shared<PrintLibraryStore>(),
                                               std::make_unique<BackgroundPersister>());
}

// Fields are replaced one at a time, each followed by its signal, so during a reload a slot on
// favoritesChanged still sees the old presets. With onlyChanges false all six signals go out, even
// for equal values.
void PrintLibraryManager::publish(PrintLibrarySnapshot loaded, bool onlyChanges) {
  if (!onlyChanges || loaded.favorites != favorites_) {
    favorites_ = std::move(loaded.favorites);
    emit favoritesChanged();
  }
  if (!onlyChanges || loaded.presets != presets_) {
    presets_ = std::move(loaded.presets);
    emit presetsChanged();
  }
  if (!onlyChanges || loaded.dismissedCategoryIDs != dismissedCategoryIDs_) {
    dismissedCategoryIDs_ = std::move(loaded.dismissedCategoryIDs);
    emit dismissedCategoryIDsChanged();
  }
  if (!onlyChanges || loaded.archivedFavorites != archivedFavorites_) {
    archivedFavorites_ = std::move(loaded.archivedFavorites);
    emit archivedFavoritesChanged();
  }
  if (!onlyChanges || loaded.isFavoritesArchived != isFavoritesArchived_) {
    isFavoritesArchived_ = loaded.isFavoritesArchived;
    emit isFavoritesArchivedChanged();
  }
  if (!onlyChanges || loaded.sessionPrints != sessionPrints_) {
    sessionPrints_ = std::move(loaded.sessionPrints);
    emit sessionPrintsChanged();
  }
}

PrintLibrarySnapshot PrintLibraryManager::snapshot() const {
  return PrintLibrarySnapshot{.favorites = favorites_,
                              .presets = presets_,
                              .dismissedCategoryIDs = dismissedCategoryIDs_,
                              .archivedFavorites = archivedFavorites_,
                              .isFavoritesArchived = isFavoritesArchived_,
                              .sessionPrints = sessionPrints_};
}

void PrintLibraryManager::setFavorites(std::vector<Print> favorites) {
  if (favorites == favorites_) return;
  favorites_ = std::move(favorites);
  emit favoritesChanged();
}

void PrintLibraryManager::setDismissedCategoryIDs(std::set<std::string> ids) {
  if (ids == dismissedCategoryIDs_) return;
  dismissedCategoryIDs_ = std::move(ids);
  emit dismissedCategoryIDsChanged();
}

void PrintLibraryManager::reload() {
  // The file may still be older than memory here. The skipped reload is not made up for later; the
  // caller has to ask again.
  if (pendingWrites() != 0) return;
  PrintLibrarySnapshot loaded = store_->load();
  const bool memoryHoldsSomething = !favorites_.empty() || !presets_.empty() || !dismissedCategoryIDs_.empty() ||
                                    !archivedFavorites_.empty() || !sessionPrints_.empty();
  // Publishing the empty result would wipe the lists in memory, and the next persist() would carry
  // that loss into the file.
  if (loaded.isEmpty() && memoryHoldsSomething) return;
  publish(std::move(loaded), /*onlyChanges=*/true);
  restoreArchivedFavorites();
}

void PrintLibraryManager::restoreArchivedFavorites() {
  if (!isFavoritesArchived_ && archivedFavorites_.empty()) return;
  std::vector<Print> kept;
  std::unordered_set<Print::Identity> seen;
  // The archive goes first because the first print of an identity is the one kept: archive [A, B]
  // with favourites [B, C] gives A, B, C with the archived B. Duplicates within one list are
  // dropped the same way.
  for (const std::vector<Print>* list : {&archivedFavorites_, &favorites_}) {
    for (const Print& print : *list) {
      if (seen.insert(print.identity()).second) kept.push_back(print);
    }
  }
  favorites_ = std::move(kept);
  emit favoritesChanged();
  if (!archivedFavorites_.empty()) {
    archivedFavorites_.clear();
    emit archivedFavoritesChanged();
  }
  if (isFavoritesArchived_) {
    isFavoritesArchived_ = false;
    emit isFavoritesArchivedChanged();
  }
  // Once this is saved, the next load finds neither archive nor flag and returns at the top.
  persist();
}

void PrintLibraryManager::setFavorite(const Print& print, bool isFavorite) {
  // Taken before the list changes, because `print` may refer to an element that the erase moves or
  // destroys.
  const Print::Identity identity = print.identity();
  if (isFavorite) {
    if (hasIdentity(favorites_, identity)) return;
    favorites_.push_back(print);
    emit favoritesChanged();
  } else if (std::erase_if(favorites_, [&](const Print& p) { return p.identity() == identity; }) > 0) {
    emit favoritesChanged();
  }
  persist();
}

void PrintLibraryManager::updateFavorite(const Print& print) {
  // The id is tried first so that a renamed favourite replaces its old self in place; its identity
  // is its name, which no longer matches after the rename.
  auto slot = std::find_if(favorites_.begin(), favorites_.end(), [&](const Print& p) { return p.id == print.id; });
  if (slot == favorites_.end()) {
    const Print::Identity identity = print.identity();
    slot = std::find_if(favorites_.begin(), favorites_.end(), [&](const Print& p) { return p.identity() == identity; });
  }
  if (slot != favorites_.end()) {
    *slot = print;
  } else {
    favorites_.push_back(print);
  }
  emit favoritesChanged();
  persist();
}

void PrintLibraryManager::replaceFavorites(std::vector<Print> favorites) {
  if (favorites == favorites_) return;
  favorites_ = std::move(favorites);
  emit favoritesChanged();
  persist();
}

void PrintLibraryManager::removeFavorite(const platform::Uuid& id) {
  if (std::erase_if(favorites_, [&](const Print& p) { return p.id == id; }) > 0) emit favoritesChanged();
  persist();
}

void PrintLibraryManager::dismissCategory(const std::string& id) {
  if (!dismissedCategoryIDs_.insert(id).second) return;
  emit dismissedCategoryIDsChanged();
  persist();
}

void PrintLibraryManager::undismissCategory(const std::string& id) {
  if (dismissedCategoryIDs_.erase(id) == 0) return;
  emit dismissedCategoryIDsChanged();
  persist();
}

void PrintLibraryManager::restoreShippedFavorites(const std::set<std::string>& names,
                                                  const std::set<std::string>& dismissalKeys) {
  std::set<std::string> lowerNames;
  for (const std::string& name : names) lowerNames.insert(platform::CaseMapping::lowercased(name));
  const std::size_t favoriteCount = favorites_.size();
  eraseNamed(favorites_, lowerNames);
  if (favorites_.size() != favoriteCount) emit favoritesChanged();
  const std::size_t archivedCount = archivedFavorites_.size();
  eraseNamed(archivedFavorites_, lowerNames);
  if (archivedFavorites_.size() != archivedCount) emit archivedFavoritesChanged();
  bool forgot = false;
  // erase() stands left of || so that it runs for every key. The other way round, the first hit
  // would short-circuit and leave the later keys dismissed.
  for (const std::string& key : dismissalKeys) forgot = dismissedCategoryIDs_.erase(key) > 0 || forgot;
  if (forgot) emit dismissedCategoryIDsChanged();
  persist();
}

std::vector<Print> PrintLibraryManager::sessionPrints(const std::string& sessionFile) const {
  const auto found = sessionPrints_.find(sessionFile);
  return found == sessionPrints_.end() ? std::vector<Print>{} : found->second;
}

void PrintLibraryManager::setSessionPrints(const std::string& sessionFile, std::vector<Print> prints) {
  const auto found = sessionPrints_.find(sessionFile);
  if (prints.empty()) {
    if (found == sessionPrints_.end()) return;
    sessionPrints_.erase(found);
  } else {
    if (found != sessionPrints_.end() && found->second == prints) return;
    sessionPrints_.insert_or_assign(sessionFile, std::move(prints));
  }
  emit sessionPrintsChanged();
  persist();
}

void PrintLibraryManager::persist() {
  // Counted before queuing, since the job may finish before enqueue() returns and would then take
  // the counter to -1.
  pendingWrites_->fetch_add(1);
  // The job owns its captures and does not touch `this`, so it can run after the manager is gone,
  // and edits made after this point are not in its snapshot.
  persister_->enqueue([store = store_, snapshot = snapshot(), pending = pendingWrites_] {
    store->save(snapshot);
    // Comes after save(), so that reload() cannot read while the write is still running.
    pending->fetch_sub(1);
  });
}

void PrintLibraryManager::keepBackupBeforeDroppingFavorites() {
  if (backupKept_) return;
  backupKept_ = true;
  // Not counted in pendingWrites_, so a reload() may go ahead while the copy is being made.
  persister_->enqueue([store = store_] { store->keepBackup(); });
}

}  // namespace orvin2
