// The editor engine's snapshot undo: one entry per main-loop turn, dropped when nothing changed,
// fader steps merged within 0.75 s, 64 entries kept, groups across turns, and what undo restores.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "tests/OrvinEditorEngine/Support/EngineHarness.h"

namespace orvin::editor {
namespace {

using namespace std::chrono_literals;
using testing::EngineHarness;
using testing::makeClip;
using testing::makeTrack;

// Makes edits on a two-lane session, ends main-loop turns by hand and reads the history back
// through its action names and by undoing. A turn's edits are committed when the loop runs, so the
// place of endTurn() in a test decides which edits share an entry. Each test starts with lanes A
// and B loaded and nothing to undo. Markers serve as the simplest edit: each one gets a random id,
// so setting a new marker is a real change even at a time used before.
Marker undoMarker(double time) { return Marker{platform::Uuid::random(), time, "M"}; }

struct EditorEngineUndo : ::testing::Test {
  EditorEngineUndo() {
    a = makeTrack("A", {makeClip(0, 10)});
    b = makeTrack("B", {makeClip(0, 10)}, 1);
    h.engine.replaceTracks({a, b});
    h.loop.runUntilIdle();
    h.engine.clearUndoHistory();
  }
  // Ends the turn: the capture's commit runs.
  void endTurn() { h.loop.runUntilIdle(); }

  EngineHarness h;
  Track a = makeTrack("A");
  Track b = makeTrack("B");
};

TEST_F(EditorEngineUndo, ChangesOfOneTurnBecomeOneEntryNamedAfterTheFirstAndUndoRestoresThemAll) {
  h.engine.setMarkers({undoMarker(1)});
  // A second kind of edit in the same turn: it joins the marker's entry, which keeps the name of
  // the first edit.
  h.engine.replaceTracks({b, a});
  endTurn();
  EXPECT_TRUE(h.engine.canUndo());
  EXPECT_EQ(h.engine.undoActionName(), "Marker");

  const auto orderBefore = h.engine.orderVersion();
  h.engine.undo();
  EXPECT_TRUE(h.engine.markers().empty());
  ASSERT_EQ(h.engine.tracks().size(), 2U);
  EXPECT_EQ(h.engine.tracks()[0].id, a.id);
  // Undo puts the old lane order back, and that counts as one more order change; the version does
  // not return to its earlier number.
  EXPECT_EQ(h.engine.orderVersion(), orderBefore + 1);
  EXPECT_FALSE(h.engine.canUndo());
  EXPECT_EQ(h.engine.redoActionName(), "Marker");
  // The player hears the restored tracks with their gains.
  ASSERT_GE(h.player->calls.size(), 2U);
  // Counted from the end because the log also holds the calls that the edits made before the undo.
  EXPECT_EQ(h.player->calls[h.player->calls.size() - 2], "setTracks");
  EXPECT_EQ(h.player->calls.back(), "setGains");

  h.engine.redo();
  EXPECT_EQ(h.engine.tracks()[0].id, b.id);
  EXPECT_EQ(h.engine.markers().size(), 1U);
  EXPECT_EQ(h.engine.undoActionName(), "Marker");
}

TEST_F(EditorEngineUndo, AChangeToTheSameValueOrOfTheSelectionAloneMakesNoEntryAndKeepsRedo) {
  h.engine.setMarkers({undoMarker(1)});
  endTurn();
  h.engine.undo();
  ASSERT_TRUE(h.engine.canRedo());

  h.engine.replaceTracks(h.engine.tracks());  // the same list again
  h.engine.selectTrack(b.id);
  endTurn();
  EXPECT_FALSE(h.engine.canUndo());
  // No entry was made, so nothing replaced the undone future and the redo is still valid.
  EXPECT_TRUE(h.engine.canRedo());

  h.engine.setMarkers({undoMarker(2)});
  endTurn();
  EXPECT_FALSE(h.engine.canRedo()) << "a new edit empties the redo stack";
}

TEST_F(EditorEngineUndo, UndoRestoresTheSelectionStoredWithTheEntry) {
  h.engine.selectTrack(a.id);
  h.engine.setMarkers({undoMarker(1)});
  endTurn();
  // Makes no entry of its own, so the newest entry is still the marker's, captured while A was
  // selected.
  h.engine.selectTrack(b.id);
  endTurn();
  h.engine.undo();
  EXPECT_EQ(h.engine.selectedTrackID(), a.id);
}

TEST_F(EditorEngineUndo, FaderStepsCloserThanThreeQuartersOfASecondMergePerTrack) {
  struct Step {
    std::chrono::milliseconds after;
    bool onB;
  };
  // A dragged at 0, 0.5, 1.0 and 1.5 s: one entry; A again exactly 0.75 s later: a second; then B,
  // then A once more (B's entry lies between): two more.
  const Step steps[] = {{0ms, false}, {500ms, false}, {500ms, false}, {500ms, false},
                        {750ms, false}, {250ms, true}, {250ms, false}};
  // The level drops by 1 dB at each step, from -1 to -7, so no step is discarded as a change to
  // the same value.
  float db = -1;
  for (const Step& step : steps) {
    h.loop.advance(step.after);
    h.engine.setFaderDB(db--, step.onB ? b.id : a.id);
    // Each step ends its own turn, so any merging comes from the time rule and not from sharing a
    // turn.
    endTurn();
  }
  int entries = 0;
  while (h.engine.canUndo()) {
    EXPECT_EQ(h.engine.undoActionName(), "Fader");
    h.engine.undo();
    ++entries;
  }
  // The gap counts from the previous step, not from the start of the drag: the step at 1.5 s still
  // merges because 1.0 s was the last one. At exactly 0.75 s it no longer does. The last A step
  // comes 0.5 s after A's previous one, but B's entry is on top by then.
  EXPECT_EQ(entries, 4);
  EXPECT_TRUE(h.engine.faderDB().empty()) << "the first entry restores the faders from before the drag";
}

TEST_F(EditorEngineUndo, TheSixtyFifthEntryDropsTheOldest) {
  for (int i = 1; i <= 65; ++i) {
    h.engine.setMarkers({undoMarker(i)});
    endTurn();
  }
  int undos = 0;
  while (h.engine.canUndo()) {
    h.engine.undo();
    ++undos;
  }
  EXPECT_EQ(undos, 64);
  ASSERT_EQ(h.engine.markers().size(), 1U);
  // Sixty-five edits would need 65 undos to reach the empty list. With 64 kept, the last undo
  // stops at the state after the first edit, the marker at 1.
  EXPECT_EQ(h.engine.markers()[0].time, 1.0) << "the state before the first edit is gone";
}

TEST_F(EditorEngineUndo, GroupsSpanTurnsUnderTheOutermostName) {
  h.engine.endUndoGroup();  // without a begin: ignored
  h.engine.beginUndoGroup("Add Tracks");
  h.engine.beginUndoGroup("Inner");
  h.engine.setMarkers({undoMarker(1)});
  // Inside a group the end of a turn does not commit, so the mute below joins the marker's entry.
  endTurn();
  h.engine.toggleMute(a.id);
  endTurn();
  h.engine.endUndoGroup();
  endTurn();
  EXPECT_FALSE(h.engine.canUndo()) << "committed only when the outermost group ends";
  // The outermost end commits at once: the name can be read without ending the turn first.
  h.engine.endUndoGroup();
  EXPECT_EQ(h.engine.undoActionName(), "Add Tracks");
  h.engine.undo();
  EXPECT_TRUE(h.engine.markers().empty());
  EXPECT_TRUE(h.engine.mutedTrackIDs().empty());
  EXPECT_FALSE(h.engine.canUndo());
}

TEST_F(EditorEngineUndo, UndoFirstCommitsTheTurnsPendingChange) {
  h.engine.setMarkers({undoMarker(1)});
  h.engine.undo();  // same turn
  EXPECT_TRUE(h.engine.markers().empty());
  // The marker must have become an entry before it was undone, or there would be nothing to redo.
  EXPECT_TRUE(h.engine.canRedo());
  h.engine.undo();  // nothing left: no change
  EXPECT_TRUE(h.engine.markers().empty());
}

TEST_F(EditorEngineUndo, SwitchingCaptureOffEmptiesTheHistory) {
  h.engine.setMarkers({undoMarker(1)});
  endTurn();
  h.engine.setUndoEnabled(false);
  EXPECT_FALSE(h.engine.canUndo());
  EXPECT_FALSE(h.engine.undoActionName());
  // An edit made while capture is off must leave no entry once its turn ends.
  h.engine.setMarkers({undoMarker(2)});
  endTurn();
  EXPECT_FALSE(h.engine.canUndo());
}

}  // namespace
}  // namespace orvin::editor
