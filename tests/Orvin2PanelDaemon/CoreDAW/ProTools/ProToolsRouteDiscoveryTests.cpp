/*
 * Checks how Pro Tools routes are read from the catalogue in the I/O Setup window and from the
 * strips of the Edit window. A reading returns its value together with what is missing or
 * doubtful, so a test often checks these side by side. Catalogue reads queue at the I/O Setup
 * gate, run under a time budget and close a window they opened themselves. A reader given a
 * workstation gate takes that too, which keeps another request's window from being mistaken for
 * the user's. Reconciling the tabs and building the routes are tested as plain functions.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRouteDiscovery.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "tests/Orvin2PanelDaemon/CoreAutomation/AutomationHarness.h"
#include "tests/Orvin2PanelDaemon/CoreDAW/ProTools/RoutesUi.h"

namespace orvin2 {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testsupport::automationLog;
using testsupport::AutomationHarness;
using testsupport::RoutesUi;
using Discovery = ProToolsRouteDiscovery;
using namespace std::chrono_literals;

// Builds an expected route. A type of std::nullopt means the route could not be told to be an
// output or a bus, and leaving out mapped means that no mapped output is known.
RouteOutput route(std::string name, std::optional<RouteOutputType> type, std::optional<std::string> mapped = {}) {
  return {.name = std::move(name), .type = type, .mappedOutput = std::move(mapped)};
}

// Two readers share one I/O Setup gate: discovery works without a workstation gate, gated with
// one. The gates are declared before the readers that keep their addresses, so they are built
// earlier and destroyed later; keep that order.
class RouteDiscoveryTest : public ::testing::Test {
 protected:
  RouteDiscoveryTest() {
    // A budget runs its operation beside the waiting caller, so each one in flight adds a sleeper
    // for the fake clock to reckon with. With none in flight the count is 1.
    h.concurrentSleepers = [] { return 1 + Discovery::budgetsInFlight(); };
    ui.tabRows["Output"] = {{"Out 1-2", "A 1-2"}, {"Out 3-4", "A 3-4"}};
    // The first two names differ only by case and end up as one route, so these three rows make
    // two buses.
    ui.tabRows["Bus"] = {{"FX Bus", "Out 1-2"}, {"fx bus", "Out 3-4"}, {"Verb", "path n/a"}};
  }

  AutomationHarness h;
  RoutesUi ui{h};
  Discovery::IOSetupGate gate;
  Discovery discovery{{.automator = *h.automator, .windowOps = *h.windowOps, .ioSetupGate = &gate}};
  // The same reader as the helper builds it, taking the workstation gate for each reading.
  WorkstationGate workstation;
  Discovery gated{{.automator = *h.automator,
                   .windowOps = *h.windowOps,
                   .workstationGate = &workstation,
                   .ioSetupGate = &gate}};
};

// --- The budget --------------------------------------------------------------------------------

TEST(TimeBudgetTest, GivesTheWinnerAndWaitsForTheLoser) {
  AutomationHarness h;
  h.concurrentSleepers = [] { return 1 + Discovery::budgetsInFlight(); };
  // Ends after 1 s, well inside its budget, so the call gives 7 and the clock stands at 1000
  // rather than 90000: the budget's own wait is cut short.
  const std::function<int(std::stop_token)> quick = [&h](std::stop_token stop) {
    h.clock.sleepFor(1s, stop);
    return 7;
  };
  EXPECT_EQ(h.run([&] { return Discovery::withTimeBudget<int>(h.clock, 90000, quick); }), 7);
  EXPECT_EQ(h.elapsedMs(), 1000);

  std::atomic<bool> slowEnded = false;
  const std::function<int(std::stop_token)> slow = [&](std::stop_token stop) {
    // The stop ends the one-hour sleep with a CancellationError. The 2 s that follow use an empty
    // token, because the stop already requested would cut them short as well.
    try {
      h.clock.sleepFor(1h, stop);
    } catch (const platform::CancellationError&) {
      h.clock.sleepFor(2s, {});  // it takes a while to stop
      slowEnded = true;
      throw;
    }
    return 1;
  };
  // A budget of 0 is overrun at once, and the clock then goes from 1000 to 3000: the 2 s of
  // stopping count, the hour does not. An earlier return would leave the operation using slowEnded
  // and h by reference while the test goes on.
  EXPECT_EQ(h.run([&] { return Discovery::withTimeBudget<int>(h.clock, 0, slow); }), std::nullopt);
  EXPECT_TRUE(slowEnded) << "returned only once the abandoned operation had stopped";
  EXPECT_EQ(h.elapsedMs(), 3000);

  std::stop_source caller;
  caller.request_stop();
  EXPECT_EQ(h.run([&] { return Discovery::withTimeBudget<int>(h.clock, 90000, quick, caller.get_token()); }),
            std::nullopt)
      << "a cancelled caller sees an overrun";
  // The count is back to 0 after a result, an overrun and a cancelled caller alike.
  EXPECT_EQ(Discovery::budgetsInFlight(), 0u);
}

// --- The catalogue -----------------------------------------------------------------------------

TEST_F(RouteDiscoveryTest, ReadsTheCatalogueInsideItsBudgetAndClosesTheWindow) {
  // Route names come back with their "Active." ending, while a mapped output is the plain text
  // from its row, even when that text is "path n/a".
  const RouteDiscoveryReading<std::vector<RouteOutput>> reading = h.run([&] { return discovery.discoverAllRoutes({}); });
  EXPECT_THAT(reading.value, ElementsAre(route("Out 1-2 Active.", RouteOutputType::output),
                                         route("Out 3-4 Active.", RouteOutputType::output),
                                         route("FX Bus Active.", RouteOutputType::bus, "Out 1-2"),
                                         route("Verb Active.", RouteOutputType::bus, "path n/a")));
  EXPECT_EQ(reading.value[2].mappedOutput, "Out 1-2") << "the first of two rows that differ by case";
  EXPECT_THAT(reading.missing, IsEmpty());
  EXPECT_THAT(reading.caveats, IsEmpty());
  EXPECT_FALSE(ui.ioSetupWindow) << "closed again";
  EXPECT_EQ(ui.ioSetupPresses, 1);
  EXPECT_LT(h.elapsedMs(), Discovery::kBudgetMs);
  // The gate goes back when the reading ends; if it were kept, the next catalogue read would wait
  // for good.
  EXPECT_FALSE(gate.isHeld());
}

TEST_F(RouteDiscoveryTest, AReadThatOutlastsItsBudgetIsAbandonedAndTheWindowStillCloses) {
  const platform::LogCapture log = automationLog();
  ui.onTabPress = [this](const std::string& tab) {
    // The empty token makes this sleep deaf to the budget's stop, as a hanging press would be. It
    // lasts 100 s against 90 s, so the read is given up 10 s before the press comes back.
    if (tab == "Output") h.clock.sleepFor(100s, {});  // the workstation hangs in the press
  };
  const auto reading = h.run([&] { return discovery.discoverAllRoutes({}); });
  EXPECT_THAT(reading.value, IsEmpty());
  EXPECT_THAT(reading.missing, IsEmpty());
  // A timeout is a caveat and not an entry in missing, so a caller that looks at missing alone
  // would take this for a session without routes.
  EXPECT_THAT(reading.caveats, ElementsAre(std::string(Discovery::kTimedOutText)));
  EXPECT_FALSE(ui.ioSetupWindow);
  EXPECT_GE(h.elapsedMs(), 100000) << "the abandoned read was waited for";
  EXPECT_THAT(log.messages(), ::testing::Contains(HasSubstr("exceeded its 90000ms budget")));
}

// The reader a test thread stands for. At namespace scope so that every thread constructs and
// destroys its own copy (a block-scope thread_local is constructed only in threads that pass its
// declaration).
thread_local std::string routeDiscoveryReader;

// The test holds the gate itself until A, B and C have queued in that order, then cancels B and
// lets go. A and C open the window one after the other, hence two openings, while B leaves without
// a menu press.
TEST_F(RouteDiscoveryTest, ServesThreeReadersInArrivalOrderAndLetsACancelledOneLeave) {
  std::mutex mutex;
  std::vector<std::string> readers;
  // Runs on the reader's own thread, which is why the thread-local name tells whose press it is.
  // The vector is shared between threads and needs the lock.
  ui.onMenuPress = [&] {
    std::lock_guard lock(mutex);
    readers.push_back(routeDiscoveryReader);
  };
  std::map<std::string, RouteDiscoveryReading<std::vector<RouteOutput>>> readings;
  std::stop_source cancelB;
  h.run([&] {
    std::optional<platform::FifoGate::Ticket> held(gate.acquire({}));
    std::vector<std::thread> threads;
    for (const std::string name : {"A", "B", "C"}) {
      // The name is captured by copy, because the loop variable is gone before the thread has
      // finished with it.
      threads.emplace_back([&, name] {
        routeDiscoveryReader = name;
        auto reading = discovery.discoverAllRoutes(name == "B" ? cancelB.get_token() : std::stop_token{});
        std::lock_guard lock(mutex);
        readings[name] = std::move(reading);
      });
      // Waits until this thread stands in the queue before starting the next one; otherwise the
      // scheduler would decide the order of arrival.
      gate.waitForWaiters(threads.size());
    }
    cancelB.request_stop();
    // B is joined while the gate is still held, which shows that a cancelled reader leaves the
    // queue without getting a turn. If it had to wait for the gate, this join would hang.
    threads[1].join();
    held.reset();
    threads[0].join();
    threads[2].join();
  });
  EXPECT_THAT(readers, ElementsAre("A", "C"));
  EXPECT_THAT(readings["B"].missing, ElementsAre(std::string(Discovery::kCancelledText)));
  EXPECT_EQ(readings["A"].value, readings["C"].value);
  EXPECT_EQ(readings["A"].value.size(), 4u);
  EXPECT_FALSE(ui.overlappingOpens) << "never open for two readers at once";
  EXPECT_EQ(ui.windowsOpened, 2);
}

// The cases share one fixture and run in order, so each puts the window back to closed and
// closable. If one were left open, the next read would use it instead of opening its own.
TEST_F(RouteDiscoveryTest, ReportsWhatItCouldNotReadWithoutFailing) {
  // Cancelled before the start: no request at all.
  std::stop_source stop;
  stop.request_stop();
  const std::size_t before = h.tree.requestCount();
  EXPECT_THAT(discovery.discoverAllRoutes(stop.get_token()).missing, ElementsAre(std::string(Discovery::kCancelledText)));
  EXPECT_EQ(h.tree.requestCount(), before);

  // Already open: read, no menu press, left open.
  ui.openIOSetup();
  // The window was there before the read, so the reader leaves it to whoever opened it.
  auto reading = h.run([&] { return discovery.discoverAllRoutes({}); });
  EXPECT_EQ(reading.value.size(), 4u);
  EXPECT_EQ(ui.ioSetupPresses, 0);
  EXPECT_TRUE(ui.ioSetupWindow);
  ui.closeIOSetup();

  // A window that refuses to close: only the close failure is reported.
  ui.closable = false;
  reading = h.run([&] { return discovery.discoverAllRoutes({}); });
  EXPECT_THAT(reading.value, IsEmpty());
  EXPECT_THAT(reading.missing, ElementsAre(std::string(Discovery::kNotClosedText)));
  ui.closable = true;
  ui.closeIOSetup();

  // The endpoint drops in the middle of the read (at the Bus tab): the outputs, and a missing text.
  ui.onTabPress = [this](const std::string& tab) {
    // The whole window element stops answering once the Output tab has been read, so the two
    // outputs are kept and just the buses are reported as missing.
    if (tab == "Bus") h.tree.failWith(*ui.ioSetupWindow, platform::ax::AxError::cannotComplete);
  };
  reading = h.run([&] { return discovery.discoverAllRoutes({}); });
  EXPECT_THAT(reading.value, ElementsAre(route("Out 1-2 Active.", RouteOutputType::output),
                                         route("Out 3-4 Active.", RouteOutputType::output)));
  EXPECT_THAT(reading.missing, ElementsAre(std::string(Discovery::kBusesUnreadText)));
}

// A std::nullopt is a tab that could not be read; an empty list is a tab that was read and has no
// rows. Equal lists with rows are both dropped, since a tab that did not switch reads the same
// rows twice, while two empty lists are accepted as they are.
TEST(IOSetupCatalogueTest, ReconcilesTheTwoTabs) {
  using Names = std::optional<std::vector<std::string>>;
  struct Case {
    Names outputs;
    Names buses;
    Discovery::Catalogue expected;
  };
  const std::string outputsUnread(Discovery::kOutputsUnreadText);
  const std::string busesUnread(Discovery::kBusesUnreadText);
  // The empty lists spell out the vector type, so that the optional holds an empty list instead of
  // being empty itself.
  const std::vector<Case> cases = {
      {std::nullopt, std::nullopt, {.missing = {outputsUnread, busesUnread}}},
      {std::nullopt, Names{{"B"}}, {.buses = {"B"}, .missing = {outputsUnread}}},
      {Names{{"O"}}, std::nullopt, {.outputs = {"O"}, .missing = {busesUnread}}},
      {Names{{"O", "P"}}, Names{{"O", "P"}},
       {.missing = {"the route catalogue (both I/O Setup tabs returned the same 2 row(s) \u2014 the tab switch never "
                    "happened)"}}},
      {Names{{"O"}}, Names{{"B"}}, {.outputs = {"O"}, .buses = {"B"}}},
      {Names{std::vector<std::string>{}}, Names{{"A", "B", "C"}},
       {.buses = {"A", "B", "C"},
        .caveats = {"the session\u2019s outputs (the Output tab read empty while the Bus tab holds 3 path(s))"}}},
      {Names{std::vector<std::string>{}}, Names{std::vector<std::string>{}}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Discovery::reconciledCatalogue(c.outputs, c.buses), c.expected);

  // Three of the four names share a key once outer spaces, the "Inactive." ending and case are put
  // aside, and the fourth is blank, so one route is left. It takes the first spelling, trimmed,
  // and finds its mapped output under "Bus A".
  EXPECT_THAT(Discovery::buildRoutes({}, {" Bus A ", "Bus A  Inactive.", "bus a", "  "}, {{"Bus A", "Out 1-2"}}),
              ElementsAre(route("Bus A", std::nullopt, "Out 1-2")))
      << "untyped without outputs; one route per scrubbed, case-folded key; blank names dropped";
  // "main" has the same key as the output "Main" and is dropped, so the output wins. Ä and Ö have
  // to stay distinct in the key, or these two buses would merge into one.
  EXPECT_THAT(Discovery::buildRoutes({"Main"}, {"main", "Bus Ä", "Bus Ö"}, {}),
              ElementsAre(route("Main", RouteOutputType::output), route("Bus Ä", RouteOutputType::bus),
                          route("Bus Ö", RouteOutputType::bus)));
}

// --- The Edit window ---------------------------------------------------------------------------

TEST_F(RouteDiscoveryTest, ReadsTheStripsOfEveryTrackKind) {
  // The text before " - " becomes the track name. Seven strips give five entries: Stems has
  // neither input nor output, and Odd drops out with its empty output although it has an input.
  ui.addStrip("Kick - Audio Track ", "In 1", "Drum Bus");
  ui.addStrip("Synth - MIDI Track ", "MIDI In", "Synth Bus");
  ui.addStrip("Keys - Instrument Track ", "In 2", "Drum Bus");
  ui.addStrip("Master 1 - Master Track ", std::nullopt, "Out 1-2");
  ui.addStrip("Stems - Basic Folder Track ", std::nullopt, std::nullopt);
  ui.addStrip("Odd - Audio Track ", "x", "");
  ui.addStrip("Drums - Routing Folder Track ", "Drum Bus", "Out 1-2");
  const auto reading = h.run([&] { return discovery.trackIOReading({}); });
  EXPECT_THAT(reading.missing, IsEmpty());
  const TrackIOByName expected = {{"Kick", {"In 1", "Drum Bus"}},       {"Synth", {"MIDI In", "Synth Bus"}},
                                  {"Keys", {"In 2", "Drum Bus"}},       {"Master 1", {std::nullopt, "Out 1-2"}},
                                  {"Drums", {"Drum Bus", "Out 1-2"}}};
  EXPECT_EQ(reading.value, expected);
  EXPECT_EQ(ui.ioViewPresses, 0) << "the I/O view was on already";

  // The routes are the strips' outputs, once each in the order first met: Drum Bus serves Kick and
  // Keys, Out 1-2 serves Master 1 and Drums. Their type stays empty, as this reading does not say
  // whether they are outputs or buses.
  EXPECT_THAT(h.run([&] { return discovery.discoverRoutes({}); }),
              ElementsAre(route("Drum Bus", std::nullopt), route("Synth Bus", std::nullopt),
                          route("Out 1-2", std::nullopt)));
}

// Just Drums remains. Perc and Vox both read "Shared", which cannot be tied to one of them, so
// both go, and Keys with "K" goes too. Kick is not a folder and does not count. None of these
// drops is reported in missing.
TEST_F(RouteDiscoveryTest, DropsFolderInputsThatCannotBeABus) {
  ui.addStrip("Drums - Routing Folder Track ", "Drum Bus", "Out 1-2");
  ui.addStrip("Perc - Routing Folder Track ", "Shared", "Out 1-2");
  ui.addStrip("Vox - Routing Folder Track ", "Shared", "Out 1-2");
  ui.addStrip("Keys - Routing Folder Track ", "K", "Out 1-2");
  ui.addStrip("Kick - Audio Track ", "In 1", "Drums");
  const auto reading = h.run([&] { return discovery.routingFolderInputsReading({}); });
  EXPECT_EQ(reading.value, (FolderInputs{{"Drums", "Drum Bus"}}));
  EXPECT_THAT(reading.missing, IsEmpty());
  // The shared input is listed with its folders in name order, A before B although B was given
  // first. "y" has a single reader and is left out.
  EXPECT_THAT(Discovery::ambiguousReads({{"B", "x"}, {"A", "x"}, {"C", "y"}}),
              ElementsAre(Discovery::AmbiguousRead{"x", {"A", "B"}}));
}

// With the I/O Setup window open a reading stops before it changes the Edit window, so the I/O
// view stays off and its press count at 0. discoverRoutes returns no missing list, so there the
// refusal shows as an empty result.
TEST_F(RouteDiscoveryTest, RefusesToReadTheEditWindowBehindIOSetup) {
  ui.addStrip("Kick - Audio Track ", "In 1", "Out 1-2");
  h.ui.setMark(ui.ioView, false);
  ui.openIOSetup();
  const auto folders = h.run([&] { return discovery.routingFolderInputsReading({}); });
  const auto tracks = h.run([&] { return discovery.trackIOReading({}); });
  EXPECT_THAT(folders.missing, ElementsAre(std::string(Discovery::kFolderInputsBlockedText)));
  EXPECT_THAT(tracks.missing, ElementsAre(std::string(Discovery::kTrackIOBlockedText)));
  EXPECT_THAT(h.run([&] { return discovery.discoverRoutes({}); }), IsEmpty());
  EXPECT_EQ(ui.ioViewPresses, 0);

  ui.closeIOSetup();
  // With the window gone, the same reading switches the I/O view on itself and finds the strip.
  EXPECT_EQ(h.run([&] { return discovery.trackIOReading({}); }).value.size(), 1u);
  EXPECT_EQ(ui.ioViewPresses, 1) << "the I/O view switched on";
}

// A reading has to look for the I/O Setup window once it holds the workstation gate. If it looked
// earlier, it would report a window that belongs to another request and is about to close.
TEST_F(RouteDiscoveryTest, AnIOSetupWindowOfAnotherRequestIsWaitedOutNotBlamedOnTheUser) {
  ui.addStrip("Drums - Routing Folder Track ", "Drum Bus", "Out 1-2");
  // Another request's catalogue read: it holds the workstation with its I/O Setup window open.
  std::optional<WorkstationGate::Ticket> catalogueRead(workstation.acquire({}));
  ui.openIOSetup();
  std::atomic<bool> folderReadEnded = false;
  std::atomic<bool> trackReadEnded = false;
  RouteDiscoveryReading<FolderInputs> folders;
  RouteDiscoveryReading<TrackIOByName> tracks;
  std::thread folderRead([&] {
    folders = gated.routingFolderInputsReading({});
    // Set after the result is stored, so the flag means that the reading is over. The result
    // itself is looked at only after the join.
    folderReadEnded = true;
  });
  std::thread trackRead([&] {
    tracks = gated.trackIOReading({});
    trackReadEnded = true;
  });
  // Each reading either queues behind the catalogue read or, looking at the window without
  // waiting, ends at once.
  while (workstation.waitingCount() + (folderReadEnded ? 1 : 0) + (trackReadEnded ? 1 : 0) < 2) {
    std::this_thread::yield();
  }
  // The window closes before the ticket is released. The other way round, a waiting reading could
  // get the gate and still see the window.
  ui.closeIOSetup();
  catalogueRead.reset();
  folderRead.join();
  trackRead.join();
  EXPECT_THAT(folders.missing, IsEmpty());
  EXPECT_EQ(folders.value, (FolderInputs{{"Drums", "Drum Bus"}}));
  EXPECT_THAT(tracks.missing, IsEmpty());
  EXPECT_EQ(tracks.value.size(), 1u);

  // An I/O Setup window still open once the gate is the reading's own is the user's.
  ui.openIOSetup();
  EXPECT_THAT(h.run([&] { return gated.trackIOReading({}); }).missing,
              ElementsAre(std::string(Discovery::kTrackIOBlockedText)));
  EXPECT_FALSE(workstation.isHeld());
}

// Waiting for a gate that the same thread holds would block it for good, so the request throws.
// The four readings let the error through instead of turning it into a missing text, which would
// hide a mistake in the caller.
TEST_F(RouteDiscoveryTest, ACallerHoldingTheWorkstationGetsAnErrorInsteadOfWaitingForItself) {
  ui.addStrip("Kick - Audio Track ", "In 1", "Out 1-2");
  h.run([&] {
    const WorkstationGate::Ticket held = workstation.acquire({});
    EXPECT_THROW(gated.discoverRoutes({}), WorkstationGateReentry);
    EXPECT_THROW(gated.trackIOReading({}), WorkstationGateReentry);
    EXPECT_THROW(gated.routingFolderInputsReading({}), WorkstationGateReentry);
    // Here the I/O Setup gate is already taken when the workstation gate throws, so it has to be
    // given back while the error travels up.
    EXPECT_THROW(gated.discoverAllRoutes({}), WorkstationGateReentry);
  });
  EXPECT_FALSE(gate.isHeld()) << "the I/O Setup gate taken on the way is released again";
  EXPECT_FALSE(workstation.isHeld());
  EXPECT_EQ(ui.ioSetupPresses, 0);
  EXPECT_EQ(h.run([&] { return gated.trackIOReading({}); }).value.size(), 1u) << "released, it reads as usual";
}

}  // namespace
}  // namespace orvin2
