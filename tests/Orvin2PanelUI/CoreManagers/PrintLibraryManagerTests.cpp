// The print library in memory: identity matching, which operations write and which do not, the
// archive folded back, reload guarded against pending writes and empty files, writes in order,
// and a round trip through the real file that keeps the ids of unnamed favourites.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <thread>

#include "Orvin2PanelUI/CoreManagers/PrintLibraryManager.h"
#include "Orvin2PanelUI/CoreProtocols/PrintLibraryStoring.h"
#include "Orvin2PanelUI/CoreServices/Persistence/BackgroundPersister.h"
#include "Orvin2PanelUI/CoreServices/PrintLibrary/PrintLibraryStore.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A library held in memory; every save is recorded, and saves can be held at a gate.
class MemoryStore final : public PrintLibraryStoring {
 public:
  // The given snapshot stands for what the file already holds, and it is not counted as a save.
  explicit MemoryStore(PrintLibrarySnapshot stored = {}) : stored_(std::move(stored)) {}

  // Loads are counted so that a test can prove that a reload never reached the store.
  PrintLibrarySnapshot load() override {
    std::lock_guard lock(mutex_);
    ++loads_;
    return stored_;
  }
  // The gate is waited on before the mutex is taken. With the order swapped, a held save would
  // keep the lock, and load, replaceStored and the other accessors would block the test thread
  // that has yet to open the gate.
  void save(const PrintLibrarySnapshot& snapshot) override {
    if (gate_) gate_->wait();
    std::lock_guard lock(mutex_);
    stored_ = snapshot;
    saves_.push_back(snapshot);
  }
  // Copies whatever is stored at the moment it runs, so the copy shows which saves came before the
  // backup.
  void keepBackup() override {
    std::lock_guard lock(mutex_);
    backups_.push_back(stored_);
  }

  // The gate is set without the mutex, so call this before a change queues the first save.
  void holdSaves(std::shared_future<void> gate) { gate_ = std::move(gate); }
  // Acts as another writer changing the file: the content is swapped without being recorded as a
  // save.
  void replaceStored(PrintLibrarySnapshot snapshot) {
    std::lock_guard lock(mutex_);
    stored_ = std::move(snapshot);
  }
  // Returns a copy made under the lock, so a test can inspect it while a background save appends
  // to the original.
  std::vector<PrintLibrarySnapshot> saves() const {
    std::lock_guard lock(mutex_);
    return saves_;
  }
  std::vector<PrintLibrarySnapshot> backups() const {
    std::lock_guard lock(mutex_);
    return backups_;
  }
  int loads() const {
    std::lock_guard lock(mutex_);
    return loads_;
  }

 private:
  mutable std::mutex mutex_;
  PrintLibrarySnapshot stored_;
  std::vector<PrintLibrarySnapshot> saves_;
  std::vector<PrintLibrarySnapshot> backups_;
  int loads_ = 0;
  // Being a shared future, the gate can be waited on by several saves, and once it is opened later
  // saves pass straight through. When empty, saves are not held.
  std::optional<std::shared_future<void>> gate_;
};

// Two prints made with the same name are separate objects, yet the library treats them as the same
// favourite because a named print is matched by its name.
Print named(std::string name) { return Print{.name = std::move(name)}; }

std::vector<std::string> namesOf(const std::vector<Print>& prints) {
  std::vector<std::string> names;
  for (const Print& p : prints) names.push_back(p.name);
  return names;
}

class PrintLibraryManagerTest : public ::testing::Test {
 protected:
  // The store is shared with the manager so that the test can look into it afterwards. Each call
  // replaces store_, so after a second call it refers to the newest manager's store.
  std::unique_ptr<PrintLibraryManager> make(PrintLibrarySnapshot stored = {}) {
    store_ = std::make_shared<MemoryStore>(std::move(stored));
    return std::make_unique<PrintLibraryManager>(store_, std::make_unique<BackgroundPersister>(pool_));
  }
  // Waits (in real time, bounded) for the manager's queued saves to finish.
  static void settle(const PrintLibraryManager& manager) {
    // The limit turns a write that never finishes into a failed assertion instead of a hanging
    // test.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (manager.pendingWrites() != 0 && std::chrono::steady_clock::now() < limit) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // A fatal assertion returns from this helper only, so the calling test carries on after it.
    ASSERT_EQ(manager.pendingWrites(), 0);
  }

  // The pool belongs to the fixture and so outlives the managers, which are locals of the test
  // bodies and whose persisters refer to it.
  BackgroundWriterPool pool_;
  std::shared_ptr<MemoryStore> store_;
};

TEST_F(PrintLibraryManagerTest, WhichOperationsWrite) {
  auto manager = make();
  const Print a = named("A");
  const Print b = named("B");
  // Has no name, so its own id is all that identifies it.
  const Print unnamed;
  struct Step {
    const char* what;
    std::function<void()> run;
    // A running total since the start of the test, not the number of saves made by this step: a
    // step that repeats the previous number wrote nothing.
    std::size_t savesAfter;
  };
  const std::vector<Step> steps = {
      {"star A", [&] { manager->setFavorite(a, true); }, 1},
      {"star A again: no change, no write", [&] { manager->setFavorite(a, true); }, 1},
      {"star another print named A: same identity", [&] { manager->setFavorite(named("A"), true); }, 1},
      {"star a print named a: letter case counts", [&] { manager->setFavorite(named("a"), true); }, 2},
      {"unstar a print nobody starred: still writes", [&] { manager->setFavorite(named("Z"), false); }, 3},
      {"replace with an equal list: no write", [&] { manager->replaceFavorites(manager->favorites()); }, 3},
      {"dismiss x", [&] { manager->dismissCategory("x"); }, 4},
      {"dismiss x again: no write", [&] { manager->dismissCategory("x"); }, 4},
      {"undismiss y, never dismissed: no write", [&] { manager->undismissCategory("y"); }, 4},
      {"remove by an unknown id: still writes", [&] { manager->removeFavorite(unnamed.id); }, 5},
      {"restore shipped, nothing matching: writes once", [&] { manager->restoreShippedFavorites({}, {}); }, 6},
      {"keep a session's prints", [&] { manager->setSessionPrints("/S/Song.ptx", {a, b}); }, 7},
      {"keep the same again: no write", [&] { manager->setSessionPrints("/S/Song.ptx", {a, b}); }, 7},
      {"forget a session that keeps none: no write", [&] { manager->setSessionPrints("/S/Other.ptx", {}); }, 7},
      {"keep fewer", [&] { manager->setSessionPrints("/S/Song.ptx", {a}); }, 8},
      {"restore the archive with none: no write", [&] { manager->restoreArchivedFavorites(); }, 8},
      {"set directly: no write", [&] { manager->setFavorites({}); }, 8},
  };
  // Settling after each step ties a save to the step that caused it. The steps build on one
  // another, so they cannot be reordered without recounting.
  for (const Step& step : steps) {
    step.run();
    settle(*manager);
    EXPECT_EQ(store_->saves().size(), step.savesAfter) << step.what;
  }
  // The last save came from keeping fewer session prints. Setting the favourites directly to an
  // empty list afterwards wrote nothing, so the saved list still holds both names.
  EXPECT_THAT(namesOf(store_->saves().back().favorites), ElementsAre("A", "a"));
  EXPECT_THAT(namesOf(store_->saves().back().sessionPrints.at("/S/Song.ptx")), ElementsAre("A"));
  EXPECT_THAT(namesOf(manager->sessionPrints("/S/Song.ptx")), ElementsAre("A"));
  EXPECT_THAT(manager->sessionPrints("/S/Other.ptx"), IsEmpty());
  // Unlike the step for Other.ptx, this session does keep a print, so the empty list is a real
  // change: it is written and the session's key disappears.
  manager->setSessionPrints("/S/Song.ptx", {});
  settle(*manager);
  EXPECT_THAT(store_->saves().back().sessionPrints, IsEmpty()) << "an empty list forgets the session";
}

TEST_F(PrintLibraryManagerTest, UpdateReplacesByIdThenByIdentityElseAppends) {
  Print first = named("Chorus");
  Print third = named("Verse");
  auto manager = make(PrintLibrarySnapshot{.favorites = {first, named("Bridge"), third}});
  Print edited = third;
  edited.name = "Chorus";  // carries favourite 3's id and favourite 1's name
  // The id must be tried before the name. Matching by name first would replace favourite 1 and
  // leave "Verse" in third place.
  manager->updateFavorite(edited);
  EXPECT_THAT(namesOf(manager->favorites()), ElementsAre("Chorus", "Bridge", "Chorus"));
  EXPECT_EQ(manager->favorites()[2].id, third.id);

  // This print has a fresh id, so it can only be matched by its name. The changed index shows that
  // the stored entry was really replaced.
  Print renamedBridge = named("Bridge");
  renamedBridge.index = 7;
  manager->updateFavorite(renamedBridge);
  EXPECT_EQ(manager->favorites()[1].index, 7);
  manager->updateFavorite(named("Outro"));
  EXPECT_THAT(namesOf(manager->favorites()), ElementsAre("Chorus", "Bridge", "Chorus", "Outro"));
  settle(*manager);
  // Three updates make three saves, whether they replaced an entry or appended one.
  EXPECT_EQ(store_->saves().size(), 3u);
}

// The archived prints come first and then the current ones not among them: x and the unnamed print
// from the archive, then y. The current x is dropped, which the index of 1 proves.
TEST_F(PrintLibraryManagerTest, ConstructionFoldsTheArchiveBackWithTheArchivedCopyWinning) {
  Print archivedX = named("x");
  archivedX.index = 1;
  const Print archivedUnnamed;
  auto manager = make(PrintLibrarySnapshot{.favorites = {named("x"), named("y")},
                                           .archivedFavorites = {archivedX, archivedUnnamed},
                                           .isFavoritesArchived = true});
  ASSERT_EQ(manager->favorites().size(), 3u);
  EXPECT_EQ(manager->favorites()[0].index, 1);
  EXPECT_EQ(manager->favorites()[1].id, archivedUnnamed.id);
  EXPECT_EQ(manager->favorites()[2].name, "y");
  EXPECT_THAT(manager->archivedFavorites(), IsEmpty());
  EXPECT_FALSE(manager->isFavoritesArchived());
  // Folding the archive back is itself saved, once, so the next start finds no archive to fold.
  settle(*manager);
  EXPECT_EQ(store_->saves().size(), 1u);
}

// Shipped names match regardless of letter case, so both "full mix" and "FULL MIX" go when "Full
// Mix" is restored. Of the dismissals, just the listed id is forgotten and "drums" stays.
TEST_F(PrintLibraryManagerTest, RestoreShippedFavoritesDropsTheUsersCopiesAndForgetsDismissals) {
  auto manager = make(PrintLibrarySnapshot{.favorites = {named("full mix"), named("Keep"), named("FULL MIX")},
                                           .dismissedCategoryIDs = {"template-mix:Full Mix", "drums"}});
  int favoriteSignals = 0;
  QObject::connect(manager.get(), &PrintLibraryManager::favoritesChanged, [&] { ++favoriteSignals; });
  manager->restoreShippedFavorites({"Full Mix"}, {"template-mix:Full Mix"});
  EXPECT_THAT(namesOf(manager->favorites()), ElementsAre("Keep"));
  EXPECT_THAT(manager->dismissedCategoryIDs(), ElementsAre("drums"));
  // Two favourites were removed, but listeners hear of it once, after the list is changed as a
  // whole.
  EXPECT_EQ(favoriteSignals, 1);
  settle(*manager);
  EXPECT_EQ(store_->saves().size(), 1u);
}

TEST_F(PrintLibraryManagerTest, ReloadPublishesOnlyWhatChanged) {
  const Print a = named("A");
  auto manager = make(PrintLibrarySnapshot{.favorites = {a}});
  int favoriteSignals = 0;
  int dismissedSignals = 0;
  QObject::connect(manager.get(), &PrintLibraryManager::favoritesChanged, [&] { ++favoriteSignals; });
  QObject::connect(manager.get(), &PrintLibraryManager::dismissedCategoryIDsChanged, [&] { ++dismissedSignals; });
  // The stored favourite is a copy of the one in memory, id included, so the new dismissal is the
  // sole difference.
  store_->replaceStored(PrintLibrarySnapshot{.favorites = {a}, .dismissedCategoryIDs = {"x"}});
  manager->reload();
  EXPECT_EQ(favoriteSignals, 0);  // ids are kept, so the same favourites are not republished
  EXPECT_EQ(dismissedSignals, 1);
  settle(*manager);
  // Taking in the stored state must not write it back.
  EXPECT_THAT(store_->saves(), IsEmpty());
}

TEST_F(PrintLibraryManagerTest, ReloadKeepsTheLibraryInMemoryWhenTheFileReadsEmpty) {
  auto manager = make(PrintLibrarySnapshot{.favorites = {named("A")}});
  // The store now reads as empty while the manager still holds a favourite, as when the file is
  // missing.
  store_->replaceStored({});
  manager->reload();
  EXPECT_THAT(namesOf(manager->favorites()), ElementsAre("A"));

  // Here both sides are empty, so the reload has nothing to announce. This call also replaces
  // store_, so the check of saves below concerns this second manager's store.
  auto empty = make();
  int heard = 0;
  QObject::connect(empty.get(), &PrintLibraryManager::favoritesChanged, [&] { ++heard; });
  empty->reload();
  EXPECT_EQ(heard, 0);
  settle(*empty);
  EXPECT_THAT(store_->saves(), IsEmpty());
}

TEST_F(PrintLibraryManagerTest, ReloadDuringAPendingWriteReadsNothing) {
  auto manager = make();
  std::promise<void> open;
  // The first save will block on this promise, which keeps the write pending for as long as the
  // test needs.
  store_->holdSaves(open.get_future().share());
  manager->setFavorite(named("New"), true);
  ASSERT_EQ(manager->pendingWrites(), 1);
  // Taken after construction, so loads made while building the manager do not count.
  const int loadsBefore = store_->loads();
  // An older library is put in the store while the newer change waits to be written. A reload now
  // would bring it back and lose "New".
  store_->replaceStored(PrintLibrarySnapshot{.favorites = {named("Older")}});
  manager->reload();
  EXPECT_EQ(store_->loads(), loadsBefore);
  EXPECT_THAT(namesOf(manager->favorites()), ElementsAre("New"));
  // Lets the held save through, which overwrites "Older"; the reload after it may read again and
  // finds "New".
  open.set_value();
  settle(*manager);
  manager->reload();
  EXPECT_THAT(namesOf(manager->favorites()), ElementsAre("New"));
}

// The changes are made without settling in between. Each save must carry the library as it stood
// at its own change, so three separate snapshots arrive instead of three copies of the last.
TEST_F(PrintLibraryManagerTest, QuickChangesAreWrittenInOrderAndTheLastOneWins) {
  auto manager = make();
  manager->setFavorite(named("1"), true);
  manager->setFavorite(named("2"), true);
  manager->setFavorite(named("1"), false);
  settle(*manager);
  const auto saves = store_->saves();
  ASSERT_EQ(saves.size(), 3u);
  EXPECT_THAT(namesOf(saves[0].favorites), ElementsAre("1"));
  EXPECT_THAT(namesOf(saves[1].favorites), ElementsAre("1", "2"));
  EXPECT_THAT(namesOf(saves[2].favorites), ElementsAre("2"));
}

// The backup has to run behind the save of "Kept" and ahead of the save of the empty list. Earlier
// it would copy an empty store, and later the favourites would already be gone.
TEST_F(PrintLibraryManagerTest, BackupIsTakenOnceAfterTheWritesAlreadyQueued) {
  auto manager = make();
  manager->setFavorite(named("Kept"), true);
  manager->keepBackupBeforeDroppingFavorites();
  manager->replaceFavorites({});
  // A second request from the same manager adds no backup, so the good copy is not followed by one
  // of the emptied library.
  manager->keepBackupBeforeDroppingFavorites();
  settle(*manager);
  // Waits for the pool's threads to end, so the backups are counted after the background work is
  // over.
  pool_.joinAll();
  ASSERT_EQ(store_->backups().size(), 1u);
  EXPECT_THAT(namesOf(store_->backups()[0].favorites), ElementsAre("Kept"));
}

// Through the real file: an unnamed favourite keeps its id across a reload and a new manager, so
// starring it again adds no second copy.
TEST_F(PrintLibraryManagerTest, UnnamedFavoriteKeepsItsIdentityAcrossReloadsOfTheRealFile) {
  testsupport::TemporaryFolder folder{"print-library-manager"};
  const auto file = folder.path() / "com.varda-co.orvin2" / "prints.orvinbin";
  // With no name to match on, the id alone tells whether this print is already a favourite, so the
  // file must preserve it.
  const Print unnamed;
  {
    PrintLibraryManager manager(std::make_shared<PrintLibraryStore>(file),
                                std::make_unique<BackgroundPersister>(pool_));
    manager.setFavorite(unnamed, true);
    manager.dismissCategory("template-mix:TV Mix");
    settle(manager);
    // Settling first matters, because a reload with a write pending reads nothing and the ids
    // would never pass through the file.
    manager.reload();
    manager.setFavorite(unnamed, true);
    EXPECT_EQ(manager.favorites().size(), 1u);
    settle(manager);
  }
  // The first manager is gone by now, so whatever this one knows came from the file.
  PrintLibraryManager next(std::make_shared<PrintLibraryStore>(file), std::make_unique<BackgroundPersister>(pool_));
  ASSERT_EQ(next.favorites().size(), 1u);
  EXPECT_EQ(next.favorites()[0], unnamed);
  EXPECT_THAT(next.dismissedCategoryIDs(), ElementsAre("template-mix:TV Mix"));
}

// The process's library writes the file in the product's container under Application Support.
TEST_F(PrintLibraryManagerTest, TheProcessLibraryKeepsItsFileInTheProductContainer) {
  const auto manager = PrintLibraryManager::makeShared();
  manager->setFavorite(named("TV Mix"), true);
  settle(*manager);
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  // Stops here if the variable is unset, since building a path from a null pointer below is
  // undefined.
  ASSERT_NE(dataHome, nullptr);
  // A separate store reads the file, so the result does not depend on the manager's memory. The
  // exact match also requires that the data folder held no other favourites before the test.
  const PrintLibrarySnapshot stored =
      PrintLibraryStore(std::filesystem::path(dataHome) / "com.varda-co.orvin2" / "prints.orvinbin").load();
  EXPECT_THAT(namesOf(stored.favorites), ElementsAre("TV Mix"));
}

}  // namespace
}  // namespace orvin2
