// The engine's Qt model: additions awaited as coroutines land as property changes with their
// signals, invokable operations reach the engine by identifier text, and an addition still awaited
// when the model goes away finishes empty.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Views/MultiTrackEngineModel.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "tests/OrvinEditorEngine/Support/FakeTrackLoader.h"
#include "tests/OrvinEditorEngine/Support/RecordingPlayer.h"
#include "tests/Support/QtEventLoopDriver.h"

namespace orvin::editor {
namespace {

using namespace std::chrono_literals;
using testing::FakeTrackLoader;
using testing::makeModel;
using testing::RecordingPlayer;

// Runs the Qt model over a fake loader, a recording player and a virtual clock. Each test starts
// addTracks() inside a small coroutine that stores its outcome, then drives the Qt event loop
// until that outcome, or the state it waits for, is there. The loader knows two of the three files
// placed, so an addition that completes lands two tracks and reports one failure. Results are then
// read back through the model's properties, getters and signals.
struct EditorEngineModel : ::testing::Test {
  EditorEngineModel() {
    loader->add("/a/kick.wav", makeModel(4));
    loader->add("/a/snare.wav", makeModel(6));
  }
  // Makes one track per file, named after the file's stem, so "/a/kick.wav" becomes "kick". Tracks
  // are given no identifier here, which is why the tests read theirs back from the model.
  std::vector<TrackPlacement> placements() const {
    std::vector<TrackPlacement> result;
    for (const char* file : {"/a/kick.wav", "/a/snare.wav", "/a/missing.wav"}) {
      result.push_back(TrackPlacement{std::filesystem::path(file).stem().string(), TrackCategory{"Drums", 0xFF0000},
                                      {ClipPlacement{platform::Uuid::random(), file, 0, 0, std::nullopt, std::nullopt}}});
    }
    return result;
  }

  platform::VirtualClock clock;
  // The tests keep their own handle to the loader, so they can still ask it for decode counts
  // after giving it to the model.
  std::shared_ptr<FakeTrackLoader> loader = std::make_shared<FakeTrackLoader>();
  std::shared_ptr<RecordingPlayer> player = std::make_shared<RecordingPlayer>();
};

TEST_F(EditorEngineModel, AnAwaitedAdditionLandsAsPropertiesWithTheirSignals) {
  MultiTrackEngineModel model(loader, player, clock, 100, 3);
  // The spies are connected before the addition starts, so no signal it sends is missed.
  QSignalSpy tracksChanged(&model, &MultiTrackEngineModel::tracksChanged);
  QSignalSpy undoChanged(&model, &MultiTrackEngineModel::canUndoChanged);
  std::optional<AdditionOutcome> outcome;
  // A lambda coroutine reaches its captures through the lambda object, so run must be a named
  // local that outlives the task; a temporary would leave them dangling.
  auto run = [&]() -> QCoro::Task<void> { outcome = co_await model.addTracks(placements()); };
  auto task = run();
  testsupport::driveQtEventLoop(clock, [&] { return outcome.has_value(); }, 50ms);

  // An assertion that stops the test, because the next line indexes the list.
  ASSERT_EQ(outcome->failures.size(), 1U);
  EXPECT_EQ(outcome->failures[0].file, "/a/missing.wav");
  const QVariantList tracks = model.property("tracks").toList();
  ASSERT_EQ(tracks.size(), 2);
  EXPECT_EQ(tracks[0].toMap()["name"].toString(), "kick");
  // The 6.0 is the length the fixture registered for the snare, carried through to the property.
  EXPECT_EQ(tracks[1].toMap()["clips"].toList()[0].toMap()["duration"].toDouble(), 6.0);
  EXPECT_GE(tracksChanged.count(), 1);
  EXPECT_GE(undoChanged.count(), 1);
  EXPECT_EQ(model.property("undoActionName").toString(), "Add Tracks");
  EXPECT_EQ(model.property("loadFailures").toList().size(), 1);
  EXPECT_EQ(model.property("loadError").toMap()["file"].toString(), "/a/missing.wav");
}

TEST_F(EditorEngineModel, InvokableOperationsReachTheEngineByIdentifierText) {
  MultiTrackEngineModel model(loader, player, clock, 100, 3);
  std::optional<AdditionOutcome> outcome;
  auto run = [&]() -> QCoro::Task<void> { outcome = co_await model.addTracks(placements()); };
  auto task = run();
  testsupport::driveQtEventLoop(clock, [&] { return outcome.has_value(); }, 50ms);
  const QString kick = model.tracks()[0].toMap()["id"].toString();
  const QString snare = model.tracks()[1].toMap()["id"].toString();

  // Created after the addition, so it counts only the mute below: two tracks change with one
  // signal.
  QSignalSpy mutedChanged(&model, &MultiTrackEngineModel::mutedTrackIDsChanged);
  QMetaObject::invokeMethod(&model, "selectTrack", Q_ARG(QString, kick));
  // With these flags the click adds the snare to the selection, and the kick remains the selected
  // track.
  QMetaObject::invokeMethod(&model, "clickTrack", Q_ARG(QString, snare), Q_ARG(bool, false), Q_ARG(bool, true));
  EXPECT_EQ(model.selectedTrackIDs().size(), 2);
  EXPECT_EQ(model.selectedTrackID(), kick);
  model.toggleMute(snare);  // one of two selected: both
  EXPECT_EQ(model.mutedTrackIDs().size(), 2);
  EXPECT_EQ(mutedChanged.count(), 1);
  // -80 is below the fader's floor and is stored as -60.
  model.setFaderDB(kick, -80);
  EXPECT_EQ(model.faderDB()[kick].toDouble(), -60.0);
  // Text that is no identifier clears the selection; it does not leave the kick selected.
  model.selectTrack("not an id");
  EXPECT_TRUE(model.selectedTrackID().isEmpty());

  testsupport::driveQtEventLoop(clock, [&] { return model.canUndo(); });
  model.undo();  // the mute and the fader came in one turn: one entry, named after the first
  EXPECT_TRUE(model.faderDB().isEmpty());
  EXPECT_TRUE(model.mutedTrackIDs().isEmpty());
  EXPECT_EQ(model.redoActionName(), "Mute / Solo");
}

TEST_F(EditorEngineModel, AnAdditionStillAwaitedWhenTheModelGoesAwayFinishesEmpty) {
  // Held by pointer so that the test can destroy the model in the middle of an addition.
  auto model = std::make_unique<MultiTrackEngineModel>(loader, player, clock, 100, 3);
  std::optional<AdditionOutcome> outcome;
  auto run = [&]() -> QCoro::Task<void> { outcome = co_await model->addTracks(placements()); };
  auto task = run();
  // The decodes are done and the tracks wait on the clock for their batch to land.
  testsupport::driveQtEventLoop(clock, [&] { return clock.sleeperCount() > 0 && loader->decodes("/a/missing.wav") == 1; });
  // The coroutine is suspended inside addTracks() here. It must still be resumed, or outcome would
  // stay empty, and afterwards it touches only outcome, not the model.
  model.reset();
  testsupport::driveQtEventLoop(clock, [&] { return outcome.has_value(); });
  // The missing file had already been tried, yet no failure is reported: the result is empty, not
  // partial.
  EXPECT_TRUE(outcome->failures.empty());
}

}  // namespace
}  // namespace orvin::editor
