// PrintLibraryManager: the print library in memory (favourite prints, saved export presets,
// dismissed suggestions, the archive of favourites, each session's own prints), published to the
// export screen and written back to the library file in the background after every change.
//
// One per process, shared by every panel graph (PanelWorkers::printLibraryManager), so panels in
// one Pro Tools process see each other's changes and never write over each other's library. The
// export screen's model is its user: it reloads the library when it loads a session, and adds,
// replaces and removes favourites and dismissals as the user works.
//
// Favourites are matched by Print::Identity: a named print by its exact name (letter case counts),
// an unnamed one by its id. Prints keep their ids in the file, so an unnamed favourite still
// matches itself after a reload.
//
// Writing. Every change that writes takes a snapshot of the six fields and queues a save of the
// whole library on the manager's BackgroundPersister; saves run one at a time in the order asked,
// so the file ends with the latest state. While a save is queued or running, reload() reads
// nothing, so a change on its way to the file is never undone by reading the older file. The
// published fields may also be set directly (setFavorites, setDismissedCategoryIDs); that writes
// nothing until persist() is called.
//
// GUI thread only, except pendingWrites(), which any thread may read. Nothing reports failure: the
// store logs its own. Each changed field emits its signal once, after the change.
#pragma once

#include <QObject>
#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Orvin2PanelUI/Models/Export/PrintLibrarySnapshot.h"

namespace orvin2 {

class BackgroundPersister;
class PrintLibraryStoring;

class PrintLibraryManager : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool isFavoritesArchived READ isFavoritesArchived NOTIFY isFavoritesArchivedChanged)

 public:
  // Loads the library from `store` and folds back an archive (writing only then). `store` is also
  // used by the persister's jobs, which may outlive the manager.
  PrintLibraryManager(std::shared_ptr<PrintLibraryStoring> store, std::unique_ptr<BackgroundPersister> persister,
                      QObject* parent = nullptr);
  ~PrintLibraryManager() override;

  // The process's library over the default file, made on first use (on the GUI thread) and kept.
  static std::shared_ptr<PrintLibraryManager> makeShared();

  const std::vector<Print>& favorites() const { return favorites_; }
  const std::vector<ExportPreset>& presets() const { return presets_; }
  const std::set<std::string>& dismissedCategoryIDs() const { return dismissedCategoryIDs_; }
  const std::vector<Print>& archivedFavorites() const { return archivedFavorites_; }
  bool isFavoritesArchived() const { return isFavoritesArchived_; }
  // Every session's own prints, by the session file's path.
  const std::map<std::string, std::vector<Print>>& sessionPrints() const { return sessionPrints_; }
  // The prints the session in `sessionFile` keeps of its own, in order; none for another session.
  std::vector<Print> sessionPrints(const std::string& sessionFile) const;
  // Saves asked for and not yet finished.
  int pendingWrites() const { return pendingWrites_->load(); }

  // Set a published field without writing the file; persist() writes it.
  void setFavorites(std::vector<Print> favorites);
  void setDismissedCategoryIDs(std::set<std::string> ids);

  // Reads the file again and publishes what changed, then folds back an archive. Does nothing while
  // a save is pending, and keeps the library in memory when the file gives an empty one.
  void reload();
  // With true, appends `print` unless a favourite has its identity (then nothing is written); with
  // false, removes every favourite with its identity and writes, also when none matched.
  void setFavorite(const Print& print, bool isFavorite);
  // Replaces the first favourite with `print`'s id, else the first with its identity, else appends.
  void updateFavorite(const Print& print);
  // Replaces every favourite; nothing happens when `favorites` equals the current list.
  void replaceFavorites(std::vector<Print> favorites);
  // Removes every favourite with `id`; writes also when none matched.
  void removeFavorite(const platform::Uuid& id);
  // Adds or removes a dismissal; writes only when the set changed.
  void dismissCategory(const std::string& id);
  void undismissCategory(const std::string& id);
  // Brings back the shipped favourites: drops the user's favourites and archived favourites named
  // like one of `names` (letter case ignored) and forgets `dismissalKeys`. Writes once, always.
  void restoreShippedFavorites(const std::set<std::string>& names, const std::set<std::string>& dismissalKeys);
  // Folds the archive into the favourites (an archived print wins over a favourite of the same
  // identity), empties it and clears the flag; does nothing when there is no archive and no flag.
  void restoreArchivedFavorites();
  // Keeps `prints` as the session's own and writes; an empty list forgets the session. Nothing
  // happens when they are what the session keeps already.
  void setSessionPrints(const std::string& sessionFile, std::vector<Print> prints);
  // Queues a save of the whole library as it is now.
  void persist();
  // Before the first change of this manager's life that drops favourites the user saved, queues
  // a copy of the library file as it will then stand (after the saves already queued); later calls
  // do nothing.
  void keepBackupBeforeDroppingFavorites();

 signals:
  void favoritesChanged();
  void presetsChanged();
  void dismissedCategoryIDsChanged();
  void archivedFavoritesChanged();
  void isFavoritesArchivedChanged();
  void sessionPrintsChanged();

 private:
  void publish(PrintLibrarySnapshot snapshot, bool onlyChanges);
  PrintLibrarySnapshot snapshot() const;

  std::shared_ptr<PrintLibraryStoring> store_;
  std::unique_ptr<BackgroundPersister> persister_;
  std::shared_ptr<std::atomic<int>> pendingWrites_;
  bool backupKept_ = false;

  std::vector<Print> favorites_;
  std::vector<ExportPreset> presets_;
  std::set<std::string> dismissedCategoryIDs_;
  std::vector<Print> archivedFavorites_;
  bool isFavoritesArchived_ = false;
  std::map<std::string, std::vector<Print>> sessionPrints_;
};

}  // namespace orvin2
