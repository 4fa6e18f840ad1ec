// Fakes of the export screen model's collaborators: the session manager, the settings, the print
// library and the route discovery. Each records what the model asked of it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Orvin2PanelUI/CoreManagers/Settings/SettingsManaging.h"
#include "Orvin2PanelUI/Screens/Export/ExportSessionService.h"
#include "Orvin2PanelUI/Screens/Export/PrintLibraryManaging.h"
#include "Orvin2Shared/Models/Routes/DAWRouteDiscovery.h"

namespace exporttest {

// The session manager: its current session is what the test sets; a refresh can be held until the
// test releases it.
class FakeSessionService : public orvin2::ExportSessionService {
 public:
  std::optional<varda::protools::SessionInfo> currentSession() const override {
    std::lock_guard lock(mutex_);
    return session_;
  }
  // Each refresh takes the running count as its ticket and, while refreshes are held, waits until
  // releasedUpTo_ reaches it. With two held refreshes, releaseRefresh(1) lets the first return and
  // keeps the second waiting; releaseRefresh(2) would let both go. The stop token is not read, so
  // a held refresh ends through releaseRefresh alone.
  void refreshSession(std::stop_token) override {
    std::unique_lock lock(mutex_);
    ++refreshes_;
    const int ticket = refreshes_;
    released_.wait(lock, [&] { return !holdRefresh_ || releasedUpTo_ >= ticket; });
  }
  std::vector<varda::protools::SessionTrackImport> sessionArrangement(std::stop_token) override {
    std::lock_guard lock(mutex_);
    return arrangement;
  }
  // Keeps one observer; a later registration replaces the earlier one.
  std::shared_ptr<void> observeCurrentSession(std::function<void()> onPublished) override {
    std::lock_guard lock(mutex_);
    observer_ = std::move(onPublished);
    return std::make_shared<int>(0);
  }

  // What sessionArrangement answers (set before the model reads it).
  std::vector<varda::protools::SessionTrackImport> arrangement;

  void publish(std::optional<varda::protools::SessionInfo> session) {
    std::function<void()> observer;
    {
      std::lock_guard lock(mutex_);
      session_ = std::move(session);
      // The observer is copied under the lock and called after it is released. An observer that
      // reads currentSession() locks the same non-recursive mutex and would deadlock if it were
      // called inside the block. It runs on the thread that called publish.
      observer = observer_;
    }
    if (observer) observer();
  }
  void holdRefreshes() {
    std::lock_guard lock(mutex_);
    holdRefresh_ = true;
  }
  void releaseRefresh(int ticket) {
    {
      std::lock_guard lock(mutex_);
      // Taking the maximum keeps a late release of a lower ticket from holding back tickets
      // already let through.
      releasedUpTo_ = std::max(releasedUpTo_, ticket);
    }
    // Wakes all waiters because each waits for a different ticket; those not yet released check
    // their condition and go back to sleep.
    released_.notify_all();
  }
  // The count rises before a refresh starts to wait, so a test can see that a held refresh has
  // begun.
  int refreshes() const {
    std::lock_guard lock(mutex_);
    return refreshes_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable released_;
  std::optional<varda::protools::SessionInfo> session_;
  std::function<void()> observer_;
  bool holdRefresh_ = false;
  int refreshes_ = 0;
  int releasedUpTo_ = 0;
};

// Plain fields behind the getters and setters: a test can prepare a value directly and read back
// what the model stored. Nothing is announced when a value changes.
class FakeSettings : public orvin2::SettingsManaging {
 public:
  orvin2::ExportData defaults;
  orvin2::ImportDefaults importSettings;
  std::vector<orvin2::ExportCategory> categories;
  orvin2::ExportCategorySourceMode mode = orvin2::ExportCategorySourceMode::routing;
  bool restoreShipped = false;

  orvin2::ExportData defaultExportData() const override { return defaults; }
  void setDefaultExportData(const orvin2::ExportData& data) override { defaults = data; }
  orvin2::ImportDefaults importDefaults() const override { return importSettings; }
  void setImportDefaults(const orvin2::ImportDefaults& settings) override { importSettings = settings; }
  std::vector<orvin2::ExportCategory> exportCategories() const override { return categories; }
  void setExportCategories(const std::vector<orvin2::ExportCategory>& c) override { categories = c; }
  orvin2::ExportCategorySourceMode exportCategorySourceMode() const override { return mode; }
  void setExportCategorySourceMode(orvin2::ExportCategorySourceMode m) override { mode = m; }
  void restoreDefaults() override {}
  // Answers true once for each time a test sets restoreShipped, because the read also clears the
  // flag.
  bool consumeShippedFavoritesRestore() override { return std::exchange(restoreShipped, false); }
};

// The print library in memory; records persists and the copy kept before drops.
class FakePrintLibrary : public orvin2::PrintLibraryManaging {
 public:
  std::vector<orvin2::Print> stored;
  std::set<std::string> dismissed;
  int persists = 0;
  int copiesKept = 0;
  std::vector<std::string> events;

  std::vector<orvin2::Print> favorites() const override { return stored; }
  std::set<std::string> dismissedCategoryIDs() const override { return dismissed; }
  // Each session's own prints, by its file, and how often they were written.
  std::map<std::string, std::vector<orvin2::Print>> kept;
  int sessionPrintWrites = 0;
  // An unknown session and one with no prints both read as an empty list, which matches the erase
  // in setSessionPrints.
  std::vector<orvin2::Print> sessionPrints(const std::string& sessionFile) const override {
    const auto found = kept.find(sessionFile);
    return found == kept.end() ? std::vector<orvin2::Print>{} : found->second;
  }
  void setSessionPrints(const std::string& sessionFile, const std::vector<orvin2::Print>& prints) override {
    // An unchanged list is not counted as a write. Storing one print, storing the same list again
    // and then storing an empty list gives sessionPrintWrites = 2, and the entry is gone. An empty
    // list for an unknown session counts nothing.
    if (sessionPrints(sessionFile) == prints) return;
    if (prints.empty()) {
      kept.erase(sessionFile);
    } else {
      kept[sessionFile] = prints;
    }
    ++sessionPrintWrites;
  }
  void removeFavorites(const platform::Uuid& id) override {
    std::erase_if(stored, [&](const orvin2::Print& p) { return p.id == id; });
  }
  // True only if the ID was not already dismissed.
  bool insertDismissedCategoryID(const std::string& id) override { return dismissed.insert(id).second; }
  void removeDismissedCategoryID(const std::string& id) override { dismissed.erase(id); }
  void persist() override { ++persists; }
  void reload() override {}
  void replaceFavorites(const std::vector<orvin2::Print>& favorites) override {
    // Replacing the favorites with an equal list leaves no event and no persist, so a test can
    // check that nothing was rewritten.
    if (favorites == stored) return;
    events.push_back("replace");
    stored = favorites;
    ++persists;
  }
  void restoreShippedFavorites(const std::set<std::string>&, const std::set<std::string>&) override {
    events.push_back("restoreShipped");
  }
  // Matches by identity(), while updateFavorite and removeFavorites match by id. Adding a print
  // that is already a favorite changes nothing and is not counted; removing counts a persist even
  // when no print matched.
  void setFavorite(const orvin2::Print& print, bool favorite) override {
    const bool known = std::any_of(stored.begin(), stored.end(), [&](const orvin2::Print& p) { return p.identity() == print.identity(); });
    if (favorite && !known) {
      stored.push_back(print);
      ++persists;
    } else if (!favorite) {
      std::erase_if(stored, [&](const orvin2::Print& p) { return p.identity() == print.identity(); });
      ++persists;
    }
  }
  // A print with a known id is replaced in its place, so the order of the favorites holds; an
  // unknown one is appended. Either way it counts one persist.
  void updateFavorite(const orvin2::Print& print) override {
    for (auto& p : stored) {
      if (p.id == print.id) {
        p = print;
        ++persists;
        return;
      }
    }
    stored.push_back(print);
    ++persists;
  }
  void keepCopyBeforeDroppingFavorites() override {
    // Goes into the same list as "replace", so a test can check that the copy was kept before the
    // favorites were replaced.
    events.push_back("keepCopy");
    ++copiesKept;
  }
};

// Route discovery answering from the test's catalogue and counting reads.
// Answers at once with its routes; while held, a catalogue read waits until it is let go or stopped.
class FakeRouteDiscovery : public orvin2::DAWRouteDiscovery {
 public:
  std::vector<orvin2::RouteOutput> routes;
  orvin2::FolderInputs inputs;
  orvin2::TrackIOByName io;
  std::atomic<int> catalogueReads = 0;

  std::vector<orvin2::RouteOutput> discoverRoutes(std::stop_token) override { return routes; }
  orvin2::RouteDiscoveryReading<std::vector<orvin2::RouteOutput>> discoverAllRoutes(std::stop_token stop) override {
    // Counted before the wait, so a test can see that a held read has started. The counter is
    // atomic because it is changed outside the mutex and may be read from another thread.
    ++catalogueReads;
    {
      std::unique_lock lock(mutex_);
      // Returns when the hold is lifted or a stop is requested, whichever comes first. A stopped
      // read still goes on to answer with the full routes. This overload taking a stop token is
      // why letGo_ is a condition_variable_any.
      letGo_.wait(lock, stop, [this] { return !held_; });
    }
    return {routes, {}, {}};
  }
  void hold(bool held) {
    {
      std::lock_guard lock(mutex_);
      held_ = held;
    }
    letGo_.notify_all();
  }
  orvin2::RouteDiscoveryReading<orvin2::FolderInputs> routingFolderInputsReading(std::stop_token) override {
    return {inputs, {}, {}};
  }
  orvin2::RouteDiscoveryReading<orvin2::TrackIOByName> trackIOReading(std::stop_token) override { return {io, {}, {}}; }

 private:
  std::mutex mutex_;
  std::condition_variable_any letGo_;
  bool held_ = false;
};

}  // namespace exporttest
