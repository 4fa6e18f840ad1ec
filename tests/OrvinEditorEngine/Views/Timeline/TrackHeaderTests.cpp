// The track header against a real engine: clicks select on release, drags past 6 pt reorder by
// whole rows, the rename commits on deselection, the fader field commits typed levels, and the
// mute and solo highlight and the context menu follow the header's state.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Views/Timeline/Components/MuteSoloPickerState.h"
#include "OrvinEditorEngine/Views/Timeline/Track/FaderFieldController.h"
#include "OrvinEditorEngine/Views/Timeline/Track/TrackHeaderController.h"
#include "tests/OrvinEditorEngine/Support/EngineHarness.h"

namespace orvin::editor {
namespace {

using testing::EngineHarness;
using testing::makeTrack;
namespace Flag = platform::ModifierFlag;

// Five tracks t0…t4 in rows of 96 pt.
struct FiveTracks {
  // Each name carries its starting row, so order() shows a move as a rearrangement of t0…t4. The
  // tests read tracks() only after settle().
  FiveTracks() {
    std::vector<Track> tracks;
    for (int i = 0; i < 5; ++i) tracks.push_back(makeTrack("t" + std::to_string(i), {}, i));
    h.engine.replaceTracks(tracks);
    h.settle();
  }
  // Builds a header's inputs from the engine as it stands at the call. The selected flag is a
  // plain bool taken then, so after a selection change the header learns of it only when a test
  // passes fresh inputs. The row must be within the track list.
  TrackHeaderController::Inputs inputs(int row, double rowHeight = 96) const {
    const Track& track = h.engine.tracks()[static_cast<std::size_t>(row)];
    TrackHeaderController::Inputs in{track, h.engine.selectedTrackIDs().contains(track.id)};
    in.rowHeight = rowHeight;
    return in;
  }
  std::vector<std::string> order() const {
    std::vector<std::string> names;
    for (const Track& t : h.engine.tracks()) names.push_back(t.name);
    return names;
  }
  EngineHarness h;
};

// Googletest builds the fixture anew for each test, so a selection or a move in one test does not
// reach the next.
struct TrackHeader : ::testing::Test, FiveTracks {};

TEST_F(TrackHeader, ReleasedDragsMoveByWholeRowsRoundedHalfAwayFromZero) {
  struct Case {
    double dy;
    int from;
    std::vector<std::string> expected;
  };
  // The travel is divided by the 96 pt row height: 144 / 96 = 1.5 rounds to 2 rows, so t0 lands at
  // index 2; -1.5 rounds to -2; 143 / 96 = 1.49 gives 1; -0.5 gives -1; 47 / 96 = 0.49 gives 0 and
  // the order stays.
  const std::vector<Case> cases{
      {144, 0, {"t1", "t2", "t0", "t3", "t4"}},
      {-144, 4, {"t0", "t1", "t4", "t2", "t3"}},
      {143, 0, {"t1", "t0", "t2", "t3", "t4"}},
      {-48, 1, {"t1", "t0", "t2", "t3", "t4"}},
      {47, 0, {"t0", "t1", "t2", "t3", "t4"}},
  };
  for (const auto& c : cases) {
    // A new engine per case, because each expected order starts from t0…t4 and the previous case
    // may have moved a track.
    FiveTracks fresh;
    TrackHeaderController header(fresh.h.engine, fresh.inputs(c.from));
    std::vector<double> reported;
    int ended = 0;
    header.onReorderChanged = [&](double dy) { reported.push_back(dy); };
    header.onReorderEnded = [&] { ++ended; };
    // Offsets are the total travel since the press, not steps: added up, 6 + 143 = 149 would round
    // to 2 rows where 1 is expected. This first move arms the drag at exactly the threshold.
    header.dragMoved(0, c.dy > 0 ? 6 : -6);
    header.dragMoved(0, c.dy);
    header.dragReleased(0, c.dy, 0);
    EXPECT_EQ(fresh.order(), c.expected) << c.dy;
    // One report for each armed move and none from the release, even in the 47 pt case where no
    // row changes.
    EXPECT_EQ(reported.size(), 2U);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(fresh.h.engine.selectedTrackIDs().empty()) << "a drag is no click";
  }
}

TEST_F(TrackHeader, APressUnderSixPointsIsAClickAndAnArmedDragStaysArmed) {
  TrackHeaderController header(h.engine, inputs(2));
  int changes = 0, ended = 0;
  header.onReorderChanged = [&](double) { ++changes; };
  header.onReorderEnded = [&] { ++ended; };
  // (5, 5) is 7.07 pt in a straight line and still a click, so the threshold has to be met along
  // one axis, not by the distance.
  header.dragMoved(5, 5);
  header.dragReleased(5, 5, 0);
  EXPECT_EQ(changes, 0);
  // The end is reported for a click too, so a listener cannot take it as proof that a drag took
  // place.
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(h.engine.selectedTrackIDs(), MultiTrackEngine::IDSet{h.engine.tracks()[2].id});

  header.dragMoved(6, 0);  // armed at exactly 6 pt
  header.dragMoved(1, 2);  // back within 6 pt: still armed and reporting
  EXPECT_TRUE(header.isReorderArmed());
  EXPECT_EQ(header.dragOffset(), 2);
  // Had this counted as a Command click, it would have toggled the selected t2 off and left 0
  // tracks selected instead of 1.
  header.dragReleased(1, 2, Flag::command);  // n = 0: nothing moves, no selection change
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(h.engine.selectedTrackIDs().size(), 1U);
  EXPECT_FALSE(header.isReorderArmed());

  TrackHeaderController other(h.engine, inputs(4));
  // A release with no move before it is a click. Toggling adds t4 to the selected t2, which makes
  // 2; a range from t2 through t4 would hold 3.
  other.dragReleased(0, 0, Flag::command | Flag::shift);  // Command wins: toggles
  EXPECT_EQ(h.engine.selectedTrackIDs().size(), 2U);
  // This move is far past the threshold, so the release ends a drag. Converting NaN to an integer
  // is undefined in C++, so the release travel cannot be turned into a row count unchecked.
  other.dragMoved(0, 1e300);
  other.dragReleased(0, std::nan(""), 0);  // no usable travel: nothing moves
  EXPECT_EQ(order(), (std::vector<std::string>{"t0", "t1", "t2", "t3", "t4"}));
}

TEST_F(TrackHeader, LayoutTiersTextsAndTheContextMenuFollowTheHeader) {
  struct Tier {
    double rowHeight;
    bool category, fader;
    double spacing, inset;
  };
  // The spacings fit 0.4 × (rowHeight - 58) held within 4…16: 76 gives 7.2, 96 gives 15.2, and 200
  // would give 56.8 but stops at 16. The inset is a seventh of the row height up to 14, which 200
  // / 7 = 28.6 exceeds.
  for (const auto& t : std::vector<Tier>{{57.9, false, false, 4, 57.9 / 7}, {58, true, false, 4, 58.0 / 7},
                                         {76, true, true, 7.2, 76.0 / 7}, {96, true, true, 15.2, 96.0 / 7},
                                         {40, false, false, 4, 40.0 / 7}, {200, true, true, 16, 14}}) {
    TrackHeaderController header(h.engine, inputs(0, t.rowHeight));
    EXPECT_EQ(header.showsCategoryLine(), t.category) << t.rowHeight;
    EXPECT_EQ(header.showsFaderRow(), t.fader) << t.rowHeight;
    EXPECT_NEAR(header.columnSpacing(), t.spacing, 1e-9) << t.rowHeight;
    EXPECT_NEAR(header.stripInset(), t.inset, 1e-9) << t.rowHeight;
  }

  for (int row : {1, 2, 3}) h.engine.toggleTrackSelection(h.engine.tracks()[static_cast<std::size_t>(row)].id);
  // Three tracks selected: a selected header names them in its tooltip and its Move items; one not
  // selected moves (and says) only itself.
  const struct {
    int row;
    const char* help;
    const char* up;
    const char* down;
  } texts[] = {{1, "Drag to move the 3 selected tracks together", "Move 3 Tracks Up", "Move 3 Tracks Down"},
               {4, "Drag up or down to reorder. Select several tracks (Ctrl-click / Shift-click) to move them together.",
                "Move Track Up", "Move Track Down"}};
  for (const auto& t : texts) {
    TrackHeaderController header(h.engine, inputs(t.row));
    EXPECT_EQ(header.reorderHelp(), t.help) << t.row;
    std::vector<std::string> moves;
    for (const auto& entry : header.contextMenu()) {
      if (entry.title.starts_with("Move ")) moves.push_back(entry.title);
    }
    EXPECT_EQ(moves, (std::vector<std::string>{t.up, t.down})) << t.row;
  }
  TrackHeaderController first(h.engine, inputs(0));
  std::vector<platform::Uuid> chosen;
  auto in = inputs(0);
  // A level this close to unity still leaves the reset entry enabled.
  in.faderDB = -0.05F;
  in.trackCategories = {TrackCategory{"Music", 0x3366FF}, TrackCategory{"Drums", 0xFF0000}};
  in.trackMenuActions = {TrackMenuAction("Export Stem", [&](const platform::Uuid& id) { chosen.push_back(id); })};
  first.setInputs(in);
  auto menu = first.contextMenu();
  std::vector<std::string> titles;
  for (const auto& entry : menu) {
    if (entry.kind != TrackMenuItem::Kind::separator) titles.push_back(entry.title + (entry.enabled ? "" : " (off)"));
  }
  // t0 is in the top row, so only its Move Track Up is off.
  EXPECT_EQ(titles, (std::vector<std::string>{"t0 (off)", "Rename Track\u2026", "Reset Fader to 0.0 dB", "Category",
                                              "Move Track Up (off)", "Move Track Down", "Export Stem",
                                              "Remove Track"}));
  EXPECT_EQ(menu[0].kind, TrackMenuItem::Kind::title);  // the first section is titled with the track's name
  EXPECT_EQ(menu[1].kind, TrackMenuItem::Kind::item);
  EXPECT_EQ(menu[2].kind, TrackMenuItem::Kind::separator);
  // Menu indices count the separators that the titles list leaves out, so Category is fourth in
  // titles but menu[5].
  EXPECT_TRUE(menu[5].items[0].checked);
  EXPECT_FALSE(menu[5].items[1].checked);
  menu[5].items[1].action();
  EXPECT_EQ(h.engine.tracks()[0].category.name, "Drums");
  // The callback takes a track id while an entry's action takes no argument, so the header has to
  // supply the id of its own track.
  const auto id = in.track.id;
  for (auto& entry : menu) {
    if (entry.title == "Export Stem") entry.action();
  }
  EXPECT_EQ(chosen, std::vector<platform::Uuid>{id});
  // These inputs set no categories, and the Move item stands at the index Category had above. Row
  // 2 is one of the three selected tracks.
  EXPECT_EQ(TrackHeaderController(h.engine, inputs(2)).contextMenu()[5].title, "Move 3 Tracks Up");
}

TEST_F(TrackHeader, ARenameCommitsOnReturnOrDeselectionAndNotAfterEscape) {
  // The track must start out selected, since the second half depends on the change from selected
  // to not selected.
  h.engine.selectTrack(h.engine.tracks()[0].id);
  TrackHeaderController header(h.engine, inputs(0));
  header.beginRename();
  EXPECT_EQ(header.draftName(), "t0");
  header.draftEdited("Lead");
  header.cancelRename();
  header.commitRename();  // the focus loss after Escape
  EXPECT_EQ(h.engine.tracks()[0].name, "t0");

  header.beginRename();
  header.draftEdited("Lead");
  h.engine.selectTrack(h.engine.tracks()[1].id);  // another track is clicked
  // The commit comes from the header seeing its selected flag go from true to false. These inputs
  // still carry the old name t0, so the draft must be stored rather than replaced by it.
  header.setInputs(inputs(0));
  EXPECT_EQ(h.engine.tracks()[0].name, "Lead");
  EXPECT_FALSE(header.isEditingName());
}

TEST_F(TrackHeader, TheFaderFieldCommitsTypedLevelsAndKeepsTypingThroughOutsideChanges) {
  const auto id = h.engine.tracks()[0].id;
  FaderFieldController field(h.engine, id, 0);
  int releases = 0;
  field.onReleaseFocus = [&] { ++releases; };
  struct Case {
    const char* typed;
    float level;
    const char* shown;
  };
  // Typed text may have a plus sign, a decimal comma and a unit. Levels are limited to 12 dB at
  // the top, so 20 becomes 12, and -inf is stored as -60 and shown as the infinity sign.
  for (const auto& c : std::vector<Case>{{"-6", -6, "-6.0"}, {"+3,5 dB", 3.5F, "+3.5"}, {"20", 12, "+12.0"},
                                         {"-inf", -60, "-\u221e"}}) {
    field.focusChanged(true);
    field.textEdited(c.typed);
    field.returnPressed();
    EXPECT_FLOAT_EQ(h.engine.faderDB(id), c.level) << c.typed;
    EXPECT_EQ(field.draft(), c.shown) << c.typed;
    EXPECT_TRUE(field.isFocused()) << "Return keeps the focus";
  }
  // Text that is no level is dropped: the field shows the current level again, -60 from the last
  // case, and gives up the focus. The count of 1 also proves that the four valid Returns did not.
  field.textEdited("loud");
  field.returnPressed();
  EXPECT_EQ(field.draft(), "-\u221e");
  EXPECT_EQ(releases, 1);

  field.focusChanged(true);
  field.textEdited("-3");
  field.levelChanged(-20);  // an undo elsewhere does not overwrite the typing
  EXPECT_EQ(field.draft(), "-3");
  field.focusChanged(false);  // focus loss commits
  EXPECT_FLOAT_EQ(h.engine.faderDB(id), -3);

  field.focusChanged(true);
  field.textEdited("5");
  field.sliderDragBegan();  // grabbing the slider discards the typing
  EXPECT_EQ(field.draft(), "-3.0");
  // With the typing gone, the focus loss must not commit the discarded 5.
  field.focusChanged(false);
  EXPECT_FLOAT_EQ(h.engine.faderDB(id), -3);
  // This position lies just below unity: a negative level above -0.05 rounds to zero at one
  // decimal but keeps its sign. The reset then stores an exact 0, shown without one.
  field.sliderMoved(0.72);
  EXPECT_EQ(field.draft(), "-0.0");
  field.resetToUnity();
  EXPECT_EQ(field.draft(), "0.0");
  EXPECT_FLOAT_EQ(h.engine.faderDB(id), 0);
}

TEST(MuteSoloPicker, TheHighlightSlidesToANewCellAndFadesWhereItIsForNone) {
  using Selection = MuteSoloPickerState::Selection;
  EXPECT_EQ(MuteSoloPickerState(Selection::none).column(), 0);
  EXPECT_EQ(MuteSoloPickerState(Selection::solo).column(), 1);  // no slide when first shown soloed
  MuteSoloPickerState picker(Selection::solo);
  // The result tells whether the highlight has to slide, that is, whether its column changed.
  // Going to none keeps the column, so it is false; from there to mute the column goes from 1 to
  // 0, so it is true even though the highlight was hidden.
  EXPECT_FALSE(picker.setSelection(Selection::none));
  EXPECT_EQ(picker.column(), 1);  // stays under "S" while hidden
  EXPECT_TRUE(picker.setSelection(Selection::mute));
  EXPECT_EQ(picker.column(), 0);
  EXPECT_FALSE(picker.setSelection(Selection::none));
  EXPECT_EQ(picker.column(), 0);
}

}  // namespace
}  // namespace orvin::editor
