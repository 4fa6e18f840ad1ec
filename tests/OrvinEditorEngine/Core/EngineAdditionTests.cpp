// Adding tracks to the editor engine: placement order whatever order decodes finish in, one decode
// per file, bounded decodes, failures published per addition (a cancellation is none), coalesced
// landing, naming, overlap removal, clearing while decodes are in flight, and the real decoder on
// files written here.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <set>
#include <thread>

#include "OrvinEditorEngine/Core/ExtAudioFileLoader.h"
#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Core/TrackDecodeGate.h"
#include "Platform/Concurrency/CancellationError.h"
#include "tests/OrvinEditorEngine/Core/MixTestAudio.h"
#include "tests/OrvinEditorEngine/Support/EngineHarness.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin::editor {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using testing::EngineHarness;
using testing::makeModel;

// Each call draws a fresh random id, so one file can be placed several times as distinct clips.
// Left without a duration, the clip gets its length from the decoded file: what remains after
// sourceStart, so 8 s for a 10 s file entered at 2 s.
ClipPlacement clipOf(const std::filesystem::path& file, double start = 0, std::optional<double> duration = {},
                     double sourceStart = 0) {
  return ClipPlacement{platform::Uuid::random(), file, start, sourceStart, duration, std::nullopt};
}

TrackPlacement filePlacement(std::string name, std::vector<ClipPlacement> clips) {
  return TrackPlacement{std::move(name), TrackCategory{"Drums", 0xFF0000}, std::move(clips)};
}

// Names come out in the engine's track order, so an ElementsAre on the result checks placement as
// well as naming.
std::vector<std::string> trackNames(const std::vector<Track>& tracks) {
  std::vector<std::string> result;
  for (const Track& track : tracks) result.push_back(track.name);
  return result;
}

// Runs an addition to its end; answers its outcome.
AdditionOutcome addAndLand(EngineHarness& h, std::vector<TrackPlacement> placements, std::stop_token cancel = {}) {
  // Doubles as the completion flag: it stays empty until the callback has run, which is what land
  // waits for.
  std::optional<AdditionOutcome> outcome;
  // The callback writes to a local by reference, so this function must not return before it has
  // run; the land call below ensures that.
  h.engine.addTracks(std::move(placements), [&](AdditionOutcome o) { outcome = std::move(o); }, cancel);
  h.land([&] { return outcome.has_value(); });
  h.settle();
  // The dereference relies on the wait above having ended with an outcome present.
  return *outcome;
}

TEST(EditorEngineAddition, FilesDoneThreeOneTwoLandAsTracksOneTwoThreeInOneUndoEntry) {
  EngineHarness h;
  for (const char* file : {"/a/1.wav", "/a/2.wav", "/a/3.wav"}) {
    h.loader->add(file, makeModel(4));
    // A held decode cannot complete until finish names its file, which puts the completion order
    // in the test's hands.
    h.loader->hold(file);
  }
  std::optional<AdditionOutcome> outcome;
  h.engine.addTracks({filePlacement("One", {clipOf("/a/1.wav")}), filePlacement("Two", {clipOf("/a/2.wav")}),
                      filePlacement("Three", {clipOf("/a/3.wav")})},
                     [&](AdditionOutcome o) { outcome = std::move(o); });
  // All three decodes must be under way before the first is released; otherwise the order 3, 1, 2
  // would depend on thread scheduling.
  h.loader->waitForHeld(3);
  // Three completes first but has to wait for One and Two. Running the loop after each post makes
  // the engine handle that completion before the next file is released, so the three really arrive
  // one by one.
  for (const char* file : {"/a/3.wav", "/a/1.wav", "/a/2.wav"}) {
    h.loader->finish(file);
    // The 10 s is real time and merely a cap: a decode that posts nothing fails the test instead
    // of hanging it.
    ASSERT_TRUE(h.loop.waitForPost(10s));
    h.loop.runUntilIdle();
  }
  h.land([&] { return outcome.has_value(); });
  h.settle();

  EXPECT_THAT(trackNames(h.engine.tracks()), ElementsAre("One", "Two", "Three"));
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(h.engine.tracks()[i].index, static_cast<std::int64_t>(i));
  EXPECT_TRUE(outcome->failures.empty());
  EXPECT_EQ(h.engine.undoActionName(), "Add Tracks");
  EXPECT_EQ(h.player->lastTracks.size(), 3U);
  // The gains go to the player after the track list, so they are the last call it sees.
  EXPECT_EQ(h.player->calls.back(), "setGains");
  // A single undo has to remove all three tracks, although their decodes came back separately.
  h.engine.undo();
  EXPECT_TRUE(h.engine.tracks().empty());
  EXPECT_FALSE(h.engine.canUndo()) << "the three landings made one entry";
}

TEST(EditorEngineAddition, OneFileUsedTwiceUnderTwoSpellingsIsDecodedOnce) {
  EngineHarness h;
  h.loader->add("/a/kick.wav", makeModel(10));
  // The second path normalises to /a/kick.wav: the dot is dropped and b/.. cancels out. That clip
  // also asks for 3 s of the file from 2 s in, which shows that sharing a decode does not mean
  // sharing the clip's range.
  addAndLand(h, {filePlacement("A", {clipOf("/a/kick.wav")}), filePlacement("B", {clipOf("/a/./b/../kick.wav", 0, 3.0, 2)})});
  EXPECT_EQ(h.loader->decodes("/a/kick.wav"), 1);
  ASSERT_EQ(h.engine.tracks().size(), 2U);
  const TrackClip& first = h.engine.tracks()[0].clips.at(0);
  const TrackClip& second = h.engine.tracks()[1].clips.at(0);
  // One decode serves both clips, so they carry the same model.
  EXPECT_EQ(first.model, second.model);
  EXPECT_EQ(second.sourceURL, "/a/./b/../kick.wav") << "a clip keeps the spelling its placement used";
  // The clip is named after the file's stem, not after its track, which is called A.
  EXPECT_EQ(first.name, "kick");
  EXPECT_EQ(first.duration, 10.0);
  EXPECT_EQ(second.duration, 3.0);
}

TEST(EditorEngineAddition, ClipDurationsComeFromTheFileWhenNotGiven) {
  struct Case {
    double sourceStart;
    std::optional<double> given;
    double expected;
  };
  // With a 10 s file, starting at 2 leaves 10 - 2 = 8. Starting at 12 would leave -2, which is
  // held at 0. A duration that was given is taken as it stands, even 25 s from a 10 s file.
  for (const Case& c : {Case{2, std::nullopt, 8}, Case{12, std::nullopt, 0}, Case{0, 25.0, 25}}) {
    // A new engine for each case keeps track 0 the one that this case added.
    EngineHarness h;
    h.loader->add("/a/ten.wav", makeModel(10));
    addAndLand(h, {filePlacement("T", {clipOf("/a/ten.wav", 0, c.given, c.sourceStart)})});
    EXPECT_EQ(h.engine.tracks().at(0).clips.at(0).duration, c.expected) << c.sourceStart;
  }
}

TEST(EditorEngineAddition, EachAdditionPublishesItsFailuresAndTheOtherPlacementsStillLand) {
  EngineHarness h;
  // Nothing is registered for /a/missing.wav, so its decode fails, while the empty file fails for
  // having no frames. The two take different routes to the same kind of failure.
  h.loader->add("/a/good.wav", makeModel(4));
  h.loader->add("/a/empty.wav", makeModel(0));  // decodes to no frames at all
  const AdditionOutcome outcome = addAndLand(
      h, {filePlacement("Missing", {clipOf("/a/missing.wav")}), filePlacement("Empty", {clipOf("/a/empty.wav")}),
          filePlacement("Good", {clipOf("/a/good.wav")})});

  EXPECT_THAT(trackNames(h.engine.tracks()), ElementsAre("Good"));
  ASSERT_EQ(outcome.failures.size(), 2U);
  // The same failures are reachable in two ways: in the outcome handed to the callback and in the
  // engine's published list.
  EXPECT_EQ(h.engine.loadFailures(), outcome.failures);
  // Collecting into a set keeps the check independent of the order in which the two decodes fail.
  std::set<std::filesystem::path> failed;
  for (const LoadFailure& failure : outcome.failures) {
    failed.insert(failure.file);
    EXPECT_THAT(failure.reason, ::testing::HasSubstr(failure.file.stem().string())) << "the reason names the file";
  }
  EXPECT_EQ(failed, (std::set<std::filesystem::path>{"/a/missing.wav", "/a/empty.wav"}));
  ASSERT_TRUE(h.engine.loadError());
  h.engine.clearTracks();  // the failures belonged to the session cleared away
  EXPECT_FALSE(h.engine.loadError());
  EXPECT_TRUE(h.engine.loadFailures().empty());

  // The next addition that fails nothing publishes no failures.
  addAndLand(h, {filePlacement("Good again", {clipOf("/a/good.wav")})});
  EXPECT_TRUE(h.engine.loadFailures().empty());
}

TEST(EditorEngineAddition, ACancelledAdditionSkipsTheDecodesNotBegunWithoutReportingThemAsFailures) {
  // With a single permit, holding the first file keeps the other two queued at the gate, so they
  // have not begun when the cancellation comes.
  EngineHarness h(1);
  for (const char* file : {"/a/1.wav", "/a/2.wav", "/a/3.wav"}) h.loader->add(file, makeModel(4));
  h.loader->hold("/a/1.wav");
  std::stop_source cancel;
  std::optional<AdditionOutcome> outcome;
  h.engine.addTracks({filePlacement("One", {clipOf("/a/1.wav")}), filePlacement("Two", {clipOf("/a/2.wav")}),
                      filePlacement("Three", {clipOf("/a/3.wav")})},
                     [&](AdditionOutcome o) { outcome = std::move(o); }, cancel.get_token());
  h.loader->waitForHeld(1);
  // The stop has to come before the first file is released. The other way round, the freed permit
  // could start the second decode before the cancellation was seen.
  cancel.request_stop();
  h.loader->finish("/a/1.wav");
  h.land([&] { return outcome.has_value(); });

  EXPECT_THAT(trackNames(h.engine.tracks()), ElementsAre("One")) << "what was decoded lands";
  // Zero decodes shows that the file was skipped before the loader was asked for it, not decoded
  // and then thrown away.
  EXPECT_EQ(h.loader->decodes("/a/2.wav"), 0);
  EXPECT_TRUE(outcome->failures.empty());
  EXPECT_FALSE(h.engine.loadError());
  EXPECT_EQ(h.engine.undoActionName(), "Add Tracks");
}

// Closing the editor while a file decodes: the engine's teardown stops the decode between chunks
// instead of waiting for the rest of the file.
TEST(EditorEngineAddition, TeardownStopsADecodeUnderWay) {
  // Held by pointer so that the harness can be destroyed in the middle of the test, from another
  // thread.
  auto h = std::make_unique<EngineHarness>();
  // This copy keeps the loader alive after the harness is gone; the release below and the final
  // stopped() check both need it.
  const auto loader = h->loader;
  loader->add("/a/long.wav", makeModel(4));
  loader->hold("/a/long.wav");
  h->engine.addTracks({filePlacement("Long", {clipOf("/a/long.wav")})});
  // Without this wait the teardown could run before the decode had started, and there would be
  // nothing to stop.
  loader->waitForHeld(1);
  // The teardown runs on its own thread so that the test can time it. Done here directly, a
  // teardown that waited for the held decode would block forever, as the release comes later on
  // this thread.
  auto teardown = std::async(std::launch::async, [&h] { h.reset(); });
  const bool ended = teardown.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  if (!ended) loader->finish("/a/long.wav");  // lets a teardown that waits for the decode end
  teardown.wait();
  EXPECT_TRUE(ended) << "the teardown waited for the decode";
  // The decode ended because it was told to stop, not because finish let it through.
  EXPECT_EQ(loader->stopped(), 1);
}

TEST(EditorEngineAddition, DecodesRunNoWiderThanTheGateWhateverTheNumberOfFiles) {
  // Two permits for seven files, so at least five have to queue.
  EngineHarness h(2);
  std::vector<TrackPlacement> placements;
  for (int i = 0; i < 7; ++i) {
    const std::string file = "/a/" + std::to_string(i) + ".wav";
    h.loader->add(file, makeModel(1));
    placements.push_back(filePlacement("T", {clipOf(file)}));
  }
  addAndLand(h, std::move(placements));
  // An upper bound rather than an equality: fast decodes may happen not to overlap at all.
  EXPECT_LE(h.loader->mostRunning(), 2U);
  // All seven ask for the name T. The first gets it and the rest are numbered in placement order,
  // whichever decode ended first.
  EXPECT_THAT(trackNames(h.engine.tracks()), ElementsAre("T", "T 1", "T 2", "T 3", "T 4", "T 5", "T 6"));
}

TEST(EditorEngineAddition, ClearingDropsTracksStillDecodingAndTheBatchWaitingToLand) {
  EngineHarness h;
  h.loader->add("/a/fast.wav", makeModel(4));
  h.loader->add("/a/slow.wav", makeModel(4));
  h.loader->hold("/a/slow.wav");
  std::optional<AdditionOutcome> outcome;
  h.engine.addTracks({filePlacement("Fast", {clipOf("/a/fast.wav")}), filePlacement("Slow", {clipOf("/a/slow.wav")})},
                     [&](AdditionOutcome o) { outcome = std::move(o); });
  // Fast is decoded and waits in the batch; slow is still decoding.
  h.land([&] { return h.loop.delayedCount() > 0; });
  // The clear has two things to drop: Fast, whose delayed flush is pending, and Slow, whose decode
  // is still running.
  h.engine.clearTracks();
  // Releasing Slow after the clear is the point of the test: its late result must not bring a
  // track back. The completion callback still has to arrive, and the wait below depends on it.
  h.loader->finish("/a/slow.wav");
  h.land([&] { return outcome.has_value(); });
  h.settle();

  EXPECT_TRUE(h.engine.tracks().empty());
  // Tracks that did not land leave no undo entry behind.
  EXPECT_FALSE(h.engine.canUndo());
  EXPECT_EQ(h.player->count("setTracks"), 1U) << "only the clear's empty list reached the player";
}

TEST(EditorEngineAddition, ALoneAdditionLandsTenMillisecondsAfterItsTrackIsReady) {
  EngineHarness h;
  h.loader->add("/a/1.wav", makeModel(1));
  std::optional<std::chrono::nanoseconds> landedAt;
  // Records the harness clock at the first tracks announcement; later ones are ignored.
  auto watch = h.engine.subscribe([&](EngineProperty p) {
    if (p == EngineProperty::tracks && !landedAt) landedAt = h.clock.now().time_since_epoch();
  });
  h.engine.addTracks({filePlacement("One", {clipOf("/a/1.wav")})});
  // Waits for the decode's post without running the loop, so the clock read next is still the time
  // at which the track became ready.
  ASSERT_TRUE(h.loop.waitForPost(10s));
  const auto readyAt = h.clock.now().time_since_epoch();
  h.land([&] { return landedAt.has_value(); });
  EXPECT_EQ(*landedAt - readyAt, 10ms);
}

TEST(EditorEngineAddition, AFlushWaitsWhileTracksKeepArrivingButStartsNoWaitAfterThreeTenthsOfASecond) {
  // Ten permits let the ten held decodes be under way together, which waitForHeld(10) needs.
  EngineHarness h(10);
  std::vector<std::string> files;
  for (int i = 0; i < 10; ++i) {
    files.push_back("/a/" + std::to_string(i) + ".wav");
    h.loader->add(files.back(), makeModel(1));
    h.loader->hold(files.back());
    // Ten separate additions with one track apiece, so no track has to wait for an earlier one of
    // its own list and each counts as a new arrival.
    h.engine.addTracks({filePlacement("T", {clipOf(files.back())})});
  }
  h.loader->waitForHeld(10);
  std::optional<std::chrono::nanoseconds> landedAt;
  auto watch = h.engine.subscribe([&](EngineProperty p) {
    if (p == EngineProperty::tracks && !landedAt) landedAt = h.clock.now().time_since_epoch();
  });
  // One track ready at 0 ms, then one 5 ms before each check of the batch (at 10, 50, 90 ... 330 ms).
  for (int i = 0; i < 10; ++i) {
    // Arrivals fall at 0, 5, 45, 85 and so on up to 5 + 8 * 40 = 325 ms. Each check but the last
    // finds a track that came since the previous one and waits 40 ms more. At 290 ms the arrival
    // of 285 ms still earns a wait; at 330 ms the 300 ms limit has passed, so the arrival of 325
    // ms lands with the rest.
    if (i > 0) h.loop.advance(i == 1 ? 5ms : 40ms);
    h.loader->finish(files[static_cast<std::size_t>(i)]);
    ASSERT_TRUE(h.loop.waitForPost(10s));
    h.loop.runUntilIdle();
  }
  EXPECT_FALSE(landedAt) << "still waiting at 325 ms";
  h.land([&] { return landedAt.has_value(); });
  EXPECT_EQ(*landedAt, 330ms) << "the wait begun at 290 ms is the last";
  // The track that arrived 5 ms before the flush is in it too.
  EXPECT_EQ(h.engine.tracks().size(), 10U);
  EXPECT_EQ(h.player->count("setTracks"), 1U);
}

TEST(EditorEngineAddition, AdditionsArrivingTogetherLandInOneFlush) {
  EngineHarness h;
  h.loader->add("/a/1.wav", makeModel(1));
  h.loader->add("/a/2.wav", makeModel(1));
  int done = 0;
  // Both callbacks raise one counter, so reaching 2 means that both additions have completed.
  h.engine.addTracks({filePlacement("One", {clipOf("/a/1.wav")})}, [&](AdditionOutcome) { ++done; });
  h.engine.addTracks({filePlacement("Two", {clipOf("/a/2.wav")})}, [&](AdditionOutcome) { ++done; });
  // Both decodes post back before the loop takes a turn.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (h.loop.postedCount() < 2 && std::chrono::steady_clock::now() < deadline) h.loop.waitForPost(10ms);
  h.land([&] { return done == 2; });
  EXPECT_EQ(h.player->count("setTracks"), 1U);
  EXPECT_EQ(h.engine.tracks().size(), 2U);
}

// The first file decodes last: the four behind it wait for it, then all five land in one flush,
// and the tracks decoded while a flush is coalescing join it.
TEST(EditorEngineAddition, TracksReadyInOrderLandTogetherInOneFlush) {
  // Eight permits, so that all eight files can be held at once and released in a chosen order.
  EngineHarness h(8);
  std::vector<TrackPlacement> placements;
  std::vector<std::string> files;
  for (int i = 0; i < 8; ++i) {
    files.push_back("/a/" + std::to_string(i) + ".wav");
    h.loader->add(files.back(), makeModel(1));
    h.loader->hold(files.back());
    placements.push_back(filePlacement("T" + std::to_string(i), {clipOf(files.back())}));
  }
  std::optional<AdditionOutcome> outcome;
  h.engine.addTracks(std::move(placements), [&](AdditionOutcome o) { outcome = std::move(o); });
  h.loader->waitForHeld(8);
  // Releases one file and lets the engine take in its result before returning, so successive calls
  // give a fixed arrival order.
  const auto finish = [&](int i) {
    h.loader->finish(files[static_cast<std::size_t>(i)]);
    ASSERT_TRUE(h.loop.waitForPost(10s));
    h.loop.runUntilIdle();
  };
  // Files 1 to 4 are decoded but cannot land while file 0, placed before them, is still held.
  for (int i = 1; i < 5; ++i) finish(i);
  // The gap closes here: tracks 0 to 4 are now ready in an unbroken run.
  finish(0);
  h.land([&] { return h.engine.tracks().size() >= 5; });
  EXPECT_EQ(h.engine.tracks().size(), 5U);
  EXPECT_EQ(h.player->count("setTracks"), 1U);
  // The clock is not advanced between these three releases, so the last two results join the flush
  // that the first one scheduled.
  for (int i = 5; i < 8; ++i) finish(i);
  h.land([&] { return outcome.has_value(); });
  h.settle();
  EXPECT_EQ(h.engine.tracks().size(), 8U);
  EXPECT_EQ(h.player->count("setTracks"), 2U) << "T5, T6 and T7 together";
  EXPECT_THAT(trackNames(h.engine.tracks()), ElementsAre("T0", "T1", "T2", "T3", "T4", "T5", "T6", "T7"));
}

TEST(EditorEngineAddition, AnEmptyListChangesNothing) {
  EngineHarness h;
  bool done = false;
  // The callback has to run inside this call, since the flag is checked before the loop gets a
  // turn.
  h.engine.addTracks({}, [&](AdditionOutcome) { done = true; });
  EXPECT_TRUE(done);
  // No work was posted either, so an empty list costs no flush.
  EXPECT_EQ(h.loop.runUntilIdle(), 0U);
  EXPECT_TRUE(h.announced.empty());
}

TEST(EditorEngineAddition, NewNamesAreNumberedApartCaseInsensitively) {
  struct Case {
    std::string requested;
    // The taken names are given in lower case, and the comparison ignores the case of the
    // requested name; the result keeps the requested spelling.
    std::unordered_set<std::string> taken;
    std::string expected;
  };
  // A free name is returned unchanged. A trailing number after a space is counted on: Bass 2 gives
  // 3, and 007 reads as 7 and gives 8 without its zeros. Where the ending is no usable number, a 1
  // is appended instead: no text before the space, a doubled sign, or the largest 64-bit value,
  // which cannot be raised by one.
  const Case cases[] = {
      {"Kick", {}, "Kick"},
      {"Kick", {"kick"}, "Kick 1"},
      {"KICK", {"kick", "kick 1"}, "KICK 2"},
      {"Bass 2", {"bass 2"}, "Bass 3"},
      {"Take 007", {"take 007"}, "Take 8"},
      {"Take +4", {"take +4"}, "Take 5"},
      {"Mix x", {"mix x"}, "Mix x 1"},
      {" 5", {" 5"}, " 5 1"},
      {"Big 9223372036854775807", {"big 9223372036854775807"}, "Big 9223372036854775807 1"},
      {"Odd +-3", {"odd +-3"}, "Odd +-3 1"},
      {"Über", {"über"}, "Über 1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MultiTrackEngine::uniqueTrackName(c.requested, c.taken), c.expected) << c.requested;
  }
}

TEST(EditorEngineAddition, OverlapsWithinATrackAreCutAtTheNextClip) {
  struct Case {
    const char* what;
    std::vector<std::tuple<double, double, double>> clips;  // start, duration, source start (10 s files)
    std::vector<std::pair<double, double>> expected;         // start, duration
  };
  // A clip's length is the smallest of its own duration, the distance to the next start and the
  // material left. In the fourth case these are 20, 15 and 10 - 0 = 10, so 10 wins. In the last
  // one 10 - 12 is held at 0, and the clip stays in the list with no length.
  const Case cases[] = {
      {"cut at the next start", {{0, 10, 0}, {5, 10, 0}}, {{0, 5}, {5, 10}}},
      {"equal starts keep the last", {{0, 4, 0}, {0, 6, 0}}, {{0, 6}}},
      {"touching clips stay whole", {{0, 5, 0}, {5, 5, 0}}, {{0, 5}, {5, 5}}},
      {"never past the material", {{0, 20, 0}, {15, 2, 0}}, {{0, 10}, {15, 2}}},
      {"a source start past the end gives nothing, not less", {{0, 5, 12}, {3, 1, 0}}, {{0, 0}, {3, 1}}},
  };
  const auto model = makeModel(10);
  for (const Case& c : cases) {
    std::vector<TrackClip> clips;
    for (const auto& [start, duration, sourceStart] : c.clips) {
      // The constructor takes the source start before the duration, the reverse of the tuple's
      // order. Both are doubles, so a swap would compile.
      clips.emplace_back(platform::Uuid::random(), "c", start, "/a.wav", model, sourceStart, duration);
    }
    std::vector<std::pair<double, double>> result;
    for (const TrackClip& clip : MultiTrackEngine::resolvingOverlaps(clips)) result.emplace_back(clip.startTime, clip.duration);
    EXPECT_EQ(result, c.expected) << c.what;
  }
}

TEST(EditorEngineDecodeGate, PermitsPassToWaitersInArrivalOrder) {
  TrackDecodeGate gate(3);
  // Uses up the three permits, so the threads started below have to queue.
  for (int i = 0; i < 3; ++i) gate.acquire();
  std::vector<int> order;
  std::mutex mutex;
  // Declared after the mutex and the vector that its threads use, so it is destroyed, and its
  // threads joined, before them.
  std::vector<std::jthread> waiters;
  // The second thread starts after the gate counts the first as waiting (4 - 3 = 1, then 5 - 3 =
  // 2). That fixes the arrival order which the test then compares with the order of service.
  for (int i = 4; i <= 5; ++i) {
    waiters.emplace_back([&, i] {
      gate.acquire();
      std::lock_guard lock(mutex);
      order.push_back(i);
    });
    while (gate.waiterCount() < static_cast<std::size_t>(i - 3)) std::this_thread::yield();
  }
  gate.release();
  // The lock is taken anew on each pass, which leaves the waiter gaps in which to record itself.
  while (true) {
    std::lock_guard lock(mutex);
    if (order.size() == 1) break;
  }
  EXPECT_EQ(gate.availablePermits(), 0) << "a release with a waiter hands the permit straight on";
  gate.release();
  // Clearing the vector joins both threads, so the order can be read below without the mutex.
  waiters.clear();
  EXPECT_EQ(order, (std::vector<int>{4, 5}));
  // With nobody waiting, this release raises the free count from 0 to 1. The permits handed to the
  // two waiters were not given back, so the count does not return to 3.
  gate.release();
  EXPECT_EQ(gate.availablePermits(), 1);

  // A stopped waiter leaves the queue without a permit.
  TrackDecodeGate busy(1);
  busy.acquire();
  std::stop_source stop;
  // The one permit is taken, so this acquire can end only through its stop token, by throwing. The
  // stop is requested after the thread is seen in the queue, so it wakes a real waiter.
  std::jthread cancelled([&] { EXPECT_THROW(busy.acquire(stop.get_token()), platform::CancellationError); });
  while (busy.waiterCount() == 0) std::this_thread::yield();
  stop.request_stop();
  cancelled.join();
  EXPECT_EQ(busy.waiterCount(), 0U);
}

TEST(EditorEngineAddition, TheRealDecoderAddsWrittenFilesAndNamesBadOnes) {
  testsupport::TemporaryFolder folder("orvin-engine");
  const auto good = folder.path() / "Tone.wav";
  // 24,000 frames at 48,000 Hz make the 0.5 s that the clip's duration is checked against.
  mixtest::writeWav(good, 48000, 2, 24000, [](int c, std::int64_t k) { return mixtest::toneSample(1, c, k); });
  const auto text = folder.path() / "Notes.wav";
  // The temporary stream is destroyed at the end of this statement, which writes out and closes
  // the file before the decoder opens it.
  std::ofstream(text) << "not audio at all";
  const auto empty = folder.path() / "Empty.wav";
  // A WAV file with no frames; the sample function is there only to satisfy the signature.
  mixtest::writeWav(empty, 48000, 2, 0, [](int, std::int64_t) { return 0.0F; });
  EngineHarness h(3, std::make_shared<ExtAudioFileLoader>(65536, true));

  const AdditionOutcome outcome = addAndLand(
      h, {filePlacement("Tone", {clipOf(good)}), filePlacement("Notes", {clipOf(text)}), filePlacement("Empty", {clipOf(empty)})});
  ASSERT_THAT(trackNames(h.engine.tracks()), ElementsAre("Tone"));
  const TrackClip& clip = h.engine.tracks()[0].clips.at(0);
  EXPECT_EQ(clip.model->channelCount(), 2);
  EXPECT_DOUBLE_EQ(clip.duration, 0.5);
  // A peak well above zero shows that real samples reached the lane, not just a length and a
  // channel count.
  EXPECT_GT(h.engine.lanePeaks().at(h.engine.tracks()[0].id), 0.3F);
  ASSERT_EQ(outcome.failures.size(), 2U);
  for (const LoadFailure& failure : outcome.failures) {
    EXPECT_THAT(failure.reason, ::testing::HasSubstr(failure.file.filename().string()));
  }
  // Decodes may fail in either order, so the two files are matched without regard to it.
  EXPECT_THAT(outcome.failures, ::testing::UnorderedElementsAre(::testing::Field(&LoadFailure::file, text),
                                                                ::testing::Field(&LoadFailure::file, empty)));
}

TEST(EditorEngineAddition, OneFileSplitOnSilenceOrTrimmedOrWhole) {
  EngineHarness h;
  h.loader->add("/a/silent.wav", makeModel(4, 0.0F));
  h.loader->add("/a/tone.wav", makeModel(4));
  struct Case {
    const char* file;
    bool split, trim;
    std::size_t clips;
  };
  // Both cases add to the same engine, so the second Take finds its name in use and becomes Take
  // 1. The silent file, split on silence, still lands as a track, with no clips in it.
  for (const Case& c : {Case{"/a/silent.wav", true, true, 0}, Case{"/a/tone.wav", false, false, 1}}) {
    std::optional<AdditionOutcome> outcome;
    h.engine.addTrack(c.file, "Take", 1.5, c.split, c.trim, TrackCategory{}, [&](AdditionOutcome o) { outcome = o; });
    h.land([&] { return outcome.has_value(); });
    EXPECT_EQ(h.engine.tracks().back().clips.size(), c.clips) << c.file;
    // An addition through addTrack is named in the singular, unlike the Add Tracks of a list.
    EXPECT_EQ(h.engine.undoActionName(), "Add Track");
  }
  EXPECT_EQ(h.engine.tracks().back().clips.at(0).startTime, 1.5);
  EXPECT_EQ(h.engine.tracks().back().name, "Take 1");

  std::optional<AdditionOutcome> failed;
  h.engine.addTrack("/a/none.wav", "X", 0, false, false, TrackCategory{}, [&](AdditionOutcome o) { failed = o; });
  h.land([&] { return failed.has_value(); });
  ASSERT_EQ(failed->failures.size(), 1U);
  EXPECT_EQ(h.engine.loadError()->file, "/a/none.wav");
  // The failed addition leaves the two earlier tracks as they were.
  EXPECT_EQ(h.engine.tracks().size(), 2U);
}

}  // namespace
}  // namespace orvin::editor
