// The engine's track edits: removing a lane with its selection and mix state, moving one lane or the
// selected block, re-ordering by a list (a repeated id refused), renaming with the naming rule,
// changing a category with regrouping, and deleting the selection as one undo entry.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "tests/OrvinEditorEngine/Support/EngineHarness.h"

namespace orvin::editor {
namespace {

using ::testing::ElementsAre;
using testing::EngineHarness;
using testing::makeClip;
using testing::makeTrack;

// Drives the engine through a harness that starts with five lanes, A to E, each holding one clip,
// and reads the outcome back as a string of lane names. SetUp leaves an empty undo history and an
// empty player call log, so the checks count what the test itself did. The fixture's own lane list
// stays as built while the engine's list changes, which lets a letter name the same lane after any
// reorder. Tests that need a fresh order hand that list to the engine again. The loop runs when a
// test says so, and that decides where one undo entry ends.
class TrackEditsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"A", "B", "C", "D", "E"}) lanes.push_back(makeTrack(name, {makeClip(0, 1)}));
    h.engine.replaceTracks(lanes);
    // The loop has to run before the history is cleared: the fill is committed as an entry at the
    // end of the turn and would otherwise turn up in a test's history later.
    h.loop.runUntilIdle();
    h.engine.clearUndoHistory();
    h.player->calls.clear();
  }
  std::string order() const {
    std::string names;
    for (const Track& track : h.engine.tracks()) names += track.name;
    return names;
  }
  // Takes 'A' to 'E': 'C' - 'A' is 2, the third lane as built, wherever the engine has moved it
  // since.
  const platform::Uuid& id(char name) const { return lanes[static_cast<std::size_t>(name - 'A')].id; }
  void select(std::initializer_list<char> names) {
    // The loop below toggles, so it must start from an empty selection, or a lane left selected
    // would be switched off.
    h.engine.selectTrack(std::nullopt);
    for (const char name : names) h.engine.toggleTrackSelection(id(name));
  }

  EngineHarness h;
  std::vector<Track> lanes;
};

TEST_F(TrackEditsTest, RemovingALaneTakesItsSelectionAndMixStateWithIt) {
  const platform::Uuid clipOfB = lanes[1].clips[0].id;
  h.engine.toggleMute(id('B'));
  h.engine.setFaderDB(-12, id('B'));
  h.engine.selectTrack(id('B'));
  h.engine.selectClip(clipOfB);
  h.engine.selectTrack(id('B'));
  // Commits and drops the mute, fader and selection edits, so the undo below has the removal alone
  // to take back. The mute was in place before the removal and must therefore return with the
  // lane.
  h.loop.runUntilIdle();
  h.engine.clearUndoHistory();
  h.player->calls.clear();

  h.engine.removeTrack(id('B'));
  EXPECT_EQ(order(), "ACDE");
  EXPECT_FALSE(h.engine.selectedTrackID());
  EXPECT_FALSE(h.engine.selectedTrackIDs().contains(id('B')));
  EXPECT_FALSE(h.engine.mutedTrackIDs().contains(id('B')));
  EXPECT_FALSE(h.engine.faderDB().contains(id('B')));
  EXPECT_FALSE(h.engine.lanePeaks().contains(id('B')));
  // SetUp's fill leaves the version at 0, so the removal makes it 1 and the undo further down
  // makes it 2.
  EXPECT_EQ(h.engine.orderVersion(), 1);
  // The match is exact: one call for the lanes and then one for their gains, both made before the
  // loop runs again.
  EXPECT_THAT(h.player->calls, ElementsAre("setTracks", "setGains"));
  h.loop.runUntilIdle();
  h.engine.undo();
  EXPECT_EQ(order(), "ABCDE");
  EXPECT_TRUE(h.engine.mutedTrackIDs().contains(id('B')));

  h.engine.removeTrack(platform::Uuid::random());
  EXPECT_EQ(h.engine.orderVersion(), 2) << "an unknown id changes nothing (the undo counted once)";
}

TEST_F(TrackEditsTest, ASelectedClipOnAnotherLaneSurvivesARemoval) {
  const platform::Uuid clipOfC = lanes[2].clips[0].id;
  h.engine.selectClip(clipOfC);
  h.engine.removeTrack(id('A'));
  EXPECT_EQ(h.engine.selectedClipID(), clipOfC);
  // Once the clip's own lane goes, the clip selection must go too, or it would name a clip that no
  // track holds.
  h.engine.removeTrack(id('C'));
  EXPECT_FALSE(h.engine.selectedClipID());
}

TEST_F(TrackEditsTest, MovesOneLaneOrTheSelectedBlock) {
  struct Case {
    std::initializer_list<char> selected;
    char moved;  // 0: move the selection itself
    std::int64_t by;
    std::string expected;
  };
  // The expected orders follow one rule: take the moved lanes out, count the others ahead of the
  // first moved one, add the step, limit the sum to the list and put the moved lanes back there as
  // a block. For B and D by 1 the others are A, C, E; one of them is ahead, 1 + 1 = 2, which gives
  // A C, B D, E. By -1 the place is 0, which gives BDACE.
  const Case cases[] = {
      {{}, 'A', 1, "BACDE"},
      {{}, 'A', 2, "BCADE"},
      {{}, 'A', 99, "BCDEA"},
      {{}, 'A', -1, "ABCDE"},       // already at the top
      {{'A'}, 'A', 1, "BACDE"},     // the only selected lane moves alone
      {{'B', 'C'}, 0, 1, "ADBCE"},
      {{'B', 'C'}, 0, 10, "ADEBC"},
      {{'B', 'C'}, 0, -10, "BCADE"},
      {{'B', 'D'}, 0, 1, "ACBDE"},
      {{'B', 'D'}, 0, -1, "BDACE"},
      {{'B', 'D'}, 0, 0, "ABCDE"},  // a gap is not closed by a zero move
      {{'B', 'D'}, 'D', 1, "ACBDE"},  // a member of a larger selection moves all of it
  };
  for (const Case& c : cases) {
    h.engine.replaceTracks(lanes);
    select(c.selected);
    // Read after the lanes are put back, since that may itself count as an order change; the check
    // below uses the difference across the move.
    const auto version = h.engine.orderVersion();
    if (c.moved != 0) {
      h.engine.moveTrack(id(c.moved), c.by);
    } else {
      h.engine.moveSelection(c.by);
    }
    EXPECT_EQ(order(), c.expected) << c.moved << " by " << c.by;
    // A move counts once however far it goes, so a step of 99 adds 1, and a move that leaves the
    // order as it was adds nothing.
    EXPECT_EQ(h.engine.orderVersion() - version, c.expected == "ABCDE" ? 0 : 1) << c.expected;
  }
}

TEST_F(TrackEditsTest, ReordersByAListWhileUnlistedLanesFollow) {
  struct Case {
    std::vector<char> list;
    std::string expected;
  };
  // Listed lanes come first in list order and the others follow in the order they had: C, A leaves
  // B, D, E behind them.
  const Case cases[] = {
      {{}, "ABCDE"},
      {{'E'}, "EABCD"},
      {{'C', 'A'}, "CABDE"},
      {{'C', 'C'}, "ABCDE"},  // a repeated id is refused
      {{'E', 'D', 'C', 'B', 'A'}, "EDCBA"},
  };
  for (const Case& c : cases) {
    h.engine.replaceTracks(lanes);
    std::vector<platform::Uuid> ids;
    for (const char name : c.list) ids.push_back(id(name));
    ids.push_back(platform::Uuid::random());  // unknown ids are ignored
    // The repeated-id case drops the unknown id again, so the repeat is the one possible reason
    // for the refusal. The size is tested first, which keeps the indexing valid for shorter lists.
    if (c.list.size() == 2 && c.list[0] == c.list[1]) ids.pop_back();
    h.engine.reorderTracks(ids);
    EXPECT_EQ(order(), c.expected);
  }
}

TEST_F(TrackEditsTest, RenamesTrimmedAndNumberedAgainstTheOtherLanes) {
  struct Case {
    std::string requested;
    std::string stored;
  };
  // The rows run in sequence on lane A without a reset: the blank request keeps "Drums" because
  // the row before stored it.
  const Case cases[] = {
      {"  Drums \n", "Drums"},
      {" \n\t ", "Drums"},  // nothing left: unchanged
      {"b", "b 1"},         // another lane's name in any case is numbered
      {"DRUMS", "DRUMS"},   // its own name in other letters is kept
  };
  for (const Case& c : cases) {
    h.engine.renameTrack(id('A'), c.requested);
    EXPECT_EQ(h.engine.tracks()[0].name, c.stored) << c.requested;
  }
  EXPECT_TRUE(h.player->calls.empty()) << "a name is not the player's business";
  EXPECT_EQ(h.engine.orderVersion(), 0);
}

TEST_F(TrackEditsTest, ACategoryChangeRegroupsTheLanesOfThatCategory) {
  const TrackCategory drums{"Drums", 0xFF0000};
  h.engine.replaceTracks(lanes);
  h.engine.setTrackCategory(id('B'), drums);
  EXPECT_EQ(order(), "ABCDE") << "no other lane had it: nobody moves";
  h.engine.setTrackCategory(id('D'), drums);
  EXPECT_EQ(order(), "ABDCE") << "D joins B";
  h.engine.setTrackCategory(id('A'), drums);
  EXPECT_EQ(order(), "BDACE") << "A joins the last of them";
  const auto version = h.engine.orderVersion();
  h.engine.setTrackCategory(id('A'), drums);
  EXPECT_EQ(h.engine.orderVersion(), version) << "the same category changes nothing";

  // The order is BDACE here, so index 3 is C, which still has the category it was built with. It
  // is held as a copy because the next call changes the list.
  const TrackCategory music = h.engine.tracks()[3].category;
  h.engine.setTrackCategory(id('B'), music);
  EXPECT_EQ(order(), "DACEB") << "B joins the last music lane";
  select({'C', 'E'});
  h.engine.setTrackCategory(id('E'), drums);
  EXPECT_EQ(order(), "DACEB") << "the selected lanes change together, already behind the last drums lane";
  // The call named E alone, so finding C among the drums lanes shows that the whole selection
  // changed. B, which was not selected, keeps the other category.
  std::string drumLanes;
  for (const Track& track : h.engine.tracks()) {
    if (track.category == drums) drumLanes += track.name;
  }
  EXPECT_EQ(drumLanes, "DACE");
}

TEST_F(TrackEditsTest, DeletingTheSelectionIsOneUndoEntry) {
  select({'B', 'D'});
  h.engine.selectClip(lanes[4].clips[0].id);
  // E held a single clip, so its lane disappears from the order along with it, while B and D stay.
  h.engine.deleteSelection();
  EXPECT_EQ(order(), "ABCD") << "a selected clip goes alone";

  // With a clip selected the delete would take the clip, as above, so that selection is cleared
  // before the lanes are selected again.
  h.engine.selectClip(std::nullopt);
  select({'B', 'D'});
  h.loop.runUntilIdle();
  // Drops the clip deletion's entry; otherwise the last canUndo() check could not tell one entry
  // from two.
  h.engine.clearUndoHistory();
  h.engine.deleteSelection();
  EXPECT_EQ(order(), "AC");
  h.loop.runUntilIdle();
  h.engine.undo();
  EXPECT_EQ(order(), "ABCD");
  EXPECT_FALSE(h.engine.canUndo());

  // The undo brings back the selection stored with its entry, so it is cleared to test a delete
  // with nothing selected.
  h.engine.selectTrack(std::nullopt);
  h.engine.deleteSelection();
  EXPECT_EQ(order(), "ABCD");
}

}  // namespace
}  // namespace orvin::editor
