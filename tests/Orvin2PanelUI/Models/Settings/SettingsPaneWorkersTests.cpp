// The settings panes' workers with real threads: the template loader, the route catalogue and the
// track preset scanner hand their results back to the main thread, the newest read or scan wins, a
// template read suspends the catalogue, and a read outlives the settings window that started it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "Orvin2PanelUI/Screens/Settings/SessionRouteCatalogue.h"
#include "Orvin2PanelUI/Screens/Settings/TemplateLoader.h"
#include "Orvin2PanelUI/Screens/Settings/TemplateSettingsTarget.h"
#include "Orvin2PanelUI/Screens/Settings/TrackPresetScanner.h"
#include "Orvin2Shared/Models/Routes/DAWRouteDiscovery.h"
#include "Orvin2Shared/Models/Templates/SessionTemplateReading.h"
#include "tests/Support/OneShotGate.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Kind = RouteCatalogueState::State::Kind;

// The main thread of the test: posts queue up and run when the test drains them.
class MainQueue {
 public:
  // The returned function keeps a pointer to this queue, so the queue must outlive every worker
  // that may still post. Posting only stores the work, whichever thread calls it.
  SettingsMainThreadPost poster() {
    return [this](std::function<void()> work) {
      std::lock_guard lock(mutex_);
      work_.push_back(std::move(work));
      changed_.notify_all();
    };
  }
  // Runs posted work until `done` holds (checked after each piece); false after 10 s without it.
  bool runUntil(const std::function<bool()>& done) {
    // One deadline covers the whole call, so several slow posts do not each get ten seconds.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // The condition is tested before any work is taken, so one that already holds returns true and
    // leaves the queue as it is.
    while (!done()) {
      std::unique_lock lock(mutex_);
      if (!changed_.wait_until(lock, deadline, [this] { return !work_.empty(); })) return false;
      auto work = std::move(work_.front());
      work_.pop_front();
      // The lock is released before the work runs, because that work may post again. The poster
      // takes the same mutex, which is not recursive, so holding it here would deadlock.
      lock.unlock();
      work();
    }
    return true;
  }

 private:
  // Guards work_, which workers fill while the test thread empties it.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> work_;
};

class GatedDiscovery final : public DAWRouteDiscovery {
 public:
  // Each read takes the next reading and waits for its gate.
  struct Planned {
    RouteDiscoveryReading<std::vector<RouteOutput>> reading;
    // Shared, so that copies of a Planned, such as those made when a braced list is assigned to
    // the vector, still refer to one gate.
    std::shared_ptr<testsupport::OneShotGate> gate = std::make_shared<testsupport::OneShotGate>();
  };
  // Has to be filled before the first read and left alone while one waits, since a waiting read
  // keeps a reference to its element.
  std::vector<Planned> planned;
  // Atomic because workers count up while the test thread polls it.
  std::atomic<int> reads{0};

  RouteDiscoveryReading<std::vector<RouteOutput>> discoverAllRoutes(std::stop_token stop) override {
    // The counter picks the reading and moves on in one step, so two overlapping reads never share
    // an entry. A read beyond the plan makes at() throw instead of returning something made up.
    const Planned& next = planned.at(static_cast<std::size_t>(reads++));
    // The read stays blocked even after it has been told to stop, which lets a test decide when an
    // outdated result arrives. It also means the gate of every started read must be opened before
    // anything joins its worker.
    next.gate->waitIgnoringStop();
    (void)stop;
    return next.reading;
  }
  std::vector<RouteOutput> discoverRoutes(std::stop_token) override { return {}; }
  RouteDiscoveryReading<FolderInputs> routingFolderInputsReading(std::stop_token) override { return {}; }
  RouteDiscoveryReading<TrackIOByName> trackIOReading(std::stop_token) override { return {}; }
};

RouteOutput bus(const char* name) { return RouteOutput{name, RouteOutputType::bus, std::nullopt}; }

// The catalogue is declared last and so destroyed first, while the queue, the discovery and the
// values its callbacks read still exist.
struct CatalogueFixture {
  MainQueue main;
  std::shared_ptr<GatedDiscovery> discovery = std::make_shared<GatedDiscovery>();
  // The catalogue reads this and the session through callbacks, so a change made after build() is
  // seen the next time it asks.
  std::vector<RouteOutput> templateRoutes;
  std::optional<std::string> session = std::string("/s/A.ptx");
  std::unique_ptr<SessionRouteCatalogue> catalogue;

  // Kept apart from construction so that a test can set its plan and routes first. The callbacks
  // hold a pointer to the fixture, which therefore must not be copied or moved afterwards.
  void build() {
    catalogue = std::make_unique<SessionRouteCatalogue>(SessionRouteCatalogue::Dependencies{
        discovery, [this] { return templateRoutes; }, [this] { return session; }, main.poster()});
  }
};

TEST(SessionRouteCatalogueTest, TemplateRoutesNeedNoHelper) {
  CatalogueFixture f;
  f.templateRoutes = {bus("Drums")};
  f.build();
  f.catalogue->refresh();
  // Checked without running the queue: template routes are taken within refresh() itself, and the
  // 1 is the number of routes.
  EXPECT_EQ(f.catalogue->state(), (RouteCatalogueState::State{Kind::usingTemplate, 1}));
  EXPECT_EQ(f.discovery->reads, 0);
}

TEST(SessionRouteCatalogueTest, TheSecondOfTwoRefreshesPublishes) {
  CatalogueFixture f;
  // The readings differ in length as well as in names, so the assertion cannot mistake one for the
  // other.
  f.discovery->planned = {{{{bus("Old")}, {}, {}}}, {{{bus("New"), bus("Newer")}, {}, {}}}};
  f.build();
  f.catalogue->refresh();
  while (f.discovery->reads < 1) std::this_thread::yield();
  // The loop above waits until the first read has taken planned[0]. Without it the two workers
  // could start in either order and swap their readings.
  f.catalogue->refresh();
  // The newer read is released while the older one is still blocked, so the second refresh must
  // not wait for the first to finish.
  f.discovery->planned[1].gate->open();
  ASSERT_TRUE(f.main.runUntil([&] { return f.catalogue->state().kind == Kind::live; }));
  EXPECT_EQ(f.catalogue->routes(), (std::vector<RouteOutput>{bus("New"), bus("Newer")}));
  // This read ignores stop requests, so its gate has to open before the catalogue is destroyed, or
  // the join would never return.
  f.discovery->planned[0].gate->open();
  f.catalogue.reset();  // joins the first read, whose late result publishes nothing
  f.main.runUntil([] { return true; });
  EXPECT_EQ(f.discovery->reads, 2);
}

TEST(SessionRouteCatalogueTest, AHelperThatDidNotAnswerIsNamedAndANewSessionRefreshesOnce) {
  CatalogueFixture f;
  // The second member of a reading lists what could not be read. Its text says the helper did not
  // answer in time, which has to turn into the caption expected below.
  f.discovery->planned = {{{{}, {"the route catalogue (the helper did not answer in time)"}, {}}},
                          {{{bus("Bus 1")}, {}, {}}}};
  // Both gates open in advance, so neither read waits and the test is paced by the queue alone.
  f.discovery->planned[0].gate->open();
  f.discovery->planned[1].gate->open();
  f.build();
  int notices = 0;
  f.catalogue->addObserver([&] { ++notices; });
  f.catalogue->refresh();
  ASSERT_TRUE(f.main.runUntil([&] { return f.catalogue->state().kind == Kind::unreadable; }));
  EXPECT_EQ(routeSourceCaption(f.catalogue->state(), 0, 0).text,
            "Couldn’t read the session’s routes: the Orvin 2 helper did not answer.");

  f.catalogue->sessionPublished();  // same path: nothing
  EXPECT_EQ(f.discovery->reads, 1);
  f.session = "/s/B.ptx";
  f.catalogue->sessionPublished();
  // The first of these calls sees the path change from A to B and starts a read. The second sees B
  // again and must start nothing, so the count ends at 2.
  f.catalogue->sessionPublished();
  ASSERT_TRUE(f.main.runUntil([&] { return f.catalogue->state().kind == Kind::live; }));
  EXPECT_EQ(f.discovery->reads, 2);
  // A lower bound, so additional notices do not fail the test.
  EXPECT_GE(notices, 4);
}

// A template reader whose read the test releases, reporting two phases first.
class GatedReader final : public SessionTemplateReading {
 public:
  testsupport::OneShotGate gate;
  std::atomic<int> reads{0};
  // Checked before the outcome. A test that opens the gate has to set one of the two, because
  // value() throws on an empty outcome.
  std::optional<SessionTemplateReadError> failure;
  std::optional<SessionTemplateReadOutcome> outcome;

  SessionTemplateReadOutcome readCurrentSession(const Progress& progress, std::stop_token stop) override {
    ++reads;
    // Both phases are reported before the gate, so a test can watch them arrive while the read is
    // held.
    progress(SessionTemplateReadPhase::waitingForProTools);
    progress(SessionTemplateReadPhase::readingTracks);
    // Unlike the wait in GatedDiscovery, this one is given the stop token, so a loader destroyed
    // in the middle of a read can end it without the gate being opened.
    gate.wait(stop);
    if (failure) throw *failure;
    return outcome.value();
  }
  SessionTemplateReadOutcome readTemplate(const platform::FileUrl&, TemplateCachePolicy, const Progress& progress,
                                          std::stop_token stop) override {
    // Both ways of reading share one path, so the gate, the counter and the planned result work
    // for either.
    return readCurrentSession(progress, stop);
  }
};

class StoreTarget final : public TemplateSettingsTarget {
 public:
  const ImportDefaults& importDefaults() const override { return defaults; }
  void setImportDefaults(ImportDefaults value) override { defaults = std::move(value); }
  void setExportCategories(std::vector<ExportCategory> value) override { exportCategories = std::move(value); }
  // The count shows whether an answer reached this store, and how many times.
  void flushPendingChanges() override { ++flushes; }
  ImportDefaults defaults;
  std::vector<ExportCategory> exportCategories;
  int flushes = 0;
};

SessionTemplateReadOutcome drumsTemplate() {
  // Both paths have the file name stem "Band", which is where the template name expected by the
  // tests comes from; nothing else in the content carries it.
  ProToolsTemplateContent content{.sourcePath = platform::FileUrl(fs::path("/t/Band.ptxt")),
                                  .sessionPath = platform::FileUrl(fs::path("/s/Band.ptx"))};
  content.folders = {{.name = "Drums"}};
  content.routes = {bus("Drum Bus")};
  return {content, std::nullopt};
}

TEST(TemplateLoaderTest, AReadSuspendsTheCatalogueReportsPhasesAndAnswersIntoTheStoreOpenNow) {
  CatalogueFixture f;
  f.discovery->planned = {{{{bus("Live")}, {}, {}}}};
  // The route read could finish at once if it started, so a count of 0 later on shows that the
  // catalogue held it back and not that it was slow.
  f.discovery->planned[0].gate->open();
  f.build();
  auto reader = std::make_shared<GatedReader>();
  reader->outcome = drumsTemplate();
  StoreTarget firstWindow;
  StoreTarget secondWindow;
  // The loader asks for the target through a callback that reads this pointer, so changing it
  // redirects the answer to another window.
  TemplateSettingsTarget* open = &firstWindow;
  // Declared after the fixture and both windows, so it is destroyed before anything it refers to.
  TemplateLoader loader({reader, [&] { return open; }, f.main.poster(), nullptr});
  loader.attachCatalogue(f.catalogue.get());

  loader.load(std::nullopt, TemplateCachePolicy::fresh);
  // No posted work has run yet, so load() itself must set the first phase and suspend the
  // catalogue before it returns.
  EXPECT_EQ(loader.state(), TemplateLoading::State::reading(SessionTemplateReadPhase::waitingForProTools));
  EXPECT_TRUE(f.catalogue->isSuspended());
  // Nothing below calls refresh() again, yet the catalogue goes live once the template read is
  // over.
  f.catalogue->refresh();
  EXPECT_EQ(f.discovery->reads, 0) << "no route read while the template read drives Pro Tools";
  // Sent while the first read is held at its gate. The reader's count of 1 further down shows that
  // it neither queued nor restarted anything.
  loader.load(std::nullopt, TemplateCachePolicy::fresh);
  ASSERT_TRUE(f.main.runUntil([&] {
    return loader.state() == TemplateLoading::State::reading(SessionTemplateReadPhase::readingTracks);
  }));

  // The window closes and another opens before the read ends.
  loader.attachCatalogue(nullptr);
  open = &secondWindow;
  loader.attachCatalogue(f.catalogue.get());
  reader->gate.open();
  // The finished read first waits as a decision that carries the template's name;
  // applyGeneratedCategories() answers it later.
  ASSERT_TRUE(f.main.runUntil([&] { return loader.categoryDecision().has_value(); }));
  EXPECT_EQ(reader->reads, 1) << "a load while reading is ignored";
  EXPECT_EQ(loader.categoryDecision()->templateName, "Band");
  // The suspension ends with the read and not with the decision, so the session's routes can be
  // read while the decision is still open.
  EXPECT_FALSE(f.catalogue->isSuspended());
  ASSERT_TRUE(f.main.runUntil([&] { return f.catalogue->state().kind == Kind::live; }));

  // The answer attaches the template: the catalogue shows its routes in place of the session's.
  f.templateRoutes = {bus("Drum Bus")};
  // The template routes are set just before this call, because the fixture supplies them and not
  // the store. The catalogue looks at them again during the call, as its state is checked below
  // without running the queue.
  loader.applyGeneratedCategories();
  EXPECT_EQ(secondWindow.defaults.templateName, "Band");
  EXPECT_EQ(secondWindow.flushes, 1);
  // The window that started the read gets no write, although it still exists.
  EXPECT_EQ(firstWindow.flushes, 0);
  EXPECT_EQ(f.catalogue->state(), (RouteCatalogueState::State{Kind::usingTemplate, 1}));
}

// A settings window opened while a template read drives Pro Tools waits for it: its catalogue reads
// no routes of the read's temporary session, and reads the user's once the read has ended.
TEST(TemplateLoaderTest, AWindowOpenedDuringATemplateReadWaitsForItBeforeReadingRoutes) {
  CatalogueFixture f;
  f.discovery->planned = {{{{bus("Live")}, {}, {}}}};
  f.discovery->planned[0].gate->open();
  f.build();
  auto reader = std::make_shared<GatedReader>();
  reader->outcome = drumsTemplate();
  StoreTarget window;
  TemplateLoader loader({reader, [&] { return &window; }, f.main.poster(), nullptr});
  // No catalogue is attached yet, so attaching one later has to take the running read into
  // account.
  loader.load(std::nullopt, TemplateCachePolicy::fresh);

  loader.attachCatalogue(f.catalogue.get());
  // Attaching suspends at once; waiting for the next phase report would leave a gap in which
  // routes could be read.
  EXPECT_TRUE(f.catalogue->isSuspended());
  f.catalogue->refresh();
  EXPECT_EQ(f.discovery->reads, 0) << "the new window read the template's session";
  reader->gate.open();
  ASSERT_TRUE(f.main.runUntil([&] { return f.catalogue->state().kind == Kind::live; }));
  // The refresh that was held back and the end of the template read must together lead to one
  // route read, not two. The plan has no second entry.
  EXPECT_EQ(f.discovery->reads, 1);
  EXPECT_FALSE(f.catalogue->isSuspended());
}

TEST(TemplateLoaderTest, AFailedReadSaysWhyAndTheLoaderEndsARunningRead) {
  MainQueue main;
  auto reader = std::make_shared<GatedReader>();
  reader->failure = SessionTemplateReadError::proToolsUnavailable();
  StoreTarget target;
  auto loader = std::make_unique<TemplateLoader>(
      TemplateLoader::Dependencies{reader, [&] { return &target; }, main.poster(), nullptr});
  loader->load(std::nullopt, TemplateCachePolicy::fresh);
  reader->gate.open();
  ASSERT_TRUE(main.runUntil([&] { return loader->state().kind == TemplateLoading::State::Kind::failed; }));
  // The text shown is the error's own message, so the loader must not replace it with a general
  // one.
  EXPECT_EQ(loader->state().text, SessionTemplateReadError::proToolsUnavailable().message());
  // A failed read must leave the stored settings untouched.
  EXPECT_EQ(target.flushes, 0);

  // A second read left running when the panel goes: the loader stops it and waits for it.
  auto blocked = std::make_shared<GatedReader>();
  auto second = std::make_unique<TemplateLoader>(
      TemplateLoader::Dependencies{blocked, [&] { return &target; }, main.poster(), nullptr});
  // This gate is never opened, so the reset below can return only if the loader asks the read to
  // stop before waiting for it. Waiting alone would hang the test.
  second->load(std::nullopt, TemplateCachePolicy::fresh);
  second.reset();
  EXPECT_EQ(target.flushes, 0);
}

TEST(TrackPresetScannerTest, ScansOnAWorkerAndTheNewestScanPublishes) {
  testsupport::TemporaryFolder folder("preset-scanner");
  const fs::path mine = folder.path() / "Mine";
  const fs::path big = folder.path() / "Big";
  fs::create_directories(mine / "Drums");
  fs::create_directories(big);
  std::ofstream(mine / "Vox Chain.ptxp") << "x";
  // Lies in a subfolder and has an upper-case extension, so the expected count of 2 requires both
  // a walk into subfolders and an extension test that ignores case.
  std::ofstream(mine / "Drums" / "Kick.PTXP") << "x";
  // Fifty files exceed the scanner's limit of 20, so this folder can never give a complete scan.
  for (int i = 0; i < 50; ++i) std::ofstream(big / ("P" + std::to_string(i) + ".ptxp")) << "x";

  MainQueue main;
  TrackPresetScanner scanner(main.poster(), 20);
  int publications = 0;
  scanner.setObserver([&] { ++publications; });
  // The two scans start back to back, and the size tells them apart: this folder would give 20
  // presets, the next one gives 2.
  scanner.scan(big.string(), true);
  scanner.scan(mine.string(), true);
  ASSERT_TRUE(main.runUntil([&] { return scanner.presets().size() == 2; }));
  EXPECT_TRUE(scanner.isComplete());
  scanner.scan(mine.string(), true);  // unchanged: nothing starts
  scanner.scan(mine.string(), false);
  EXPECT_TRUE(scanner.presets().empty()) << "leaving the track-preset mode empties the list at once";
  // The list is empty at this point, so the first non-empty one must come from this scan.
  scanner.scan(big.string(), true);
  ASSERT_TRUE(main.runUntil([&] { return !scanner.presets().empty(); }));
  EXPECT_FALSE(scanner.isComplete()) << "the walk stops at its limit";
  EXPECT_EQ(scanner.presets().size(), 20u);
  main.runUntil([] { return true; });
  // Three changes are expected: the two presets, the emptied list and the capped list of 20. A
  // result from the overtaken first scan would be a fourth.
  EXPECT_LE(publications, 3) << "the scan overtaken by a newer one never published";
}

}  // namespace
}  // namespace orvin2
