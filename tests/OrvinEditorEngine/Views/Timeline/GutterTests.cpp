// The header pane: a reorder drag marks the row it would land on and the header commits the move;
// headers are built only inside the row window and kept through engine changes, so a typed level or
// a fader drag survives them; a header's menu, tooltip and its spring back to its row.
#include <QtQml/QQmlExtensionPlugin>

#include <QQuickItem>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Views/Timeline/Interaction/EdgeAutoScroller.h"
#include "OrvinEditorEngine/Views/Timeline/MultiTrack/VirtualizationWindow.h"
#include "OrvinEditorEngine/Views/Timeline/Panes/GutterController.h"
#include "OrvinEditorEngine/Views/Timeline/Panes/GutterItem.h"
#include "OrvinEditorEngine/Views/Timeline/Panes/TrackListHeaderItem.h"
#include "OrvinEditorEngine/Views/Timeline/Track/TrackHeaderItem.h"
#include "tests/OrvinEditorEngine/Views/Timeline/TimelineViewFixture.h"
#include "tests/Orvin2PanelUI/Controls/SteppedFrames.h"
#include "tests/Support/SpringSettling.h"

namespace orvin::editor {
namespace {

using testing::makeClip;
using testing::makeTrack;

// Drives the controller by itself, with no window or header items: five rows of 96 pt and a
// scroller whose two callbacks are counted, so each finished drag must show up as one begin and
// one end.
TEST(GutterReorder, MarksTheRowHalfARowAwayAndRunsTheAutoScrollerOncePerDrag) {
  EdgeAutoScroller scroller;
  int begins = 0, ends = 0;
  scroller.onBegin = [&] { ++begins; };
  scroller.onEnd = [&] { ++ends; };
  GutterController gutter(scroller);
  gutter.setRowCount(5);
  gutter.setRowHeight(96);
  struct Case {
    std::int64_t source;
    double dy;
    std::optional<std::int64_t> marked;
  };
  // With rows of 96 pt, 47 pt is just under half a row and still counts as the source row, which
  // is not marked; 48 pt is exactly half and marks the neighbour, upwards as well as downwards.
  // Far travel is held to the list: row 0 dragged up 5000 pt stays on itself, so nothing is
  // marked, and row 1 dragged down 5000 pt marks the last row, 4.
  for (const auto& c : std::vector<Case>{{2, 47, std::nullopt}, {2, 48, 3}, {2, -48, 1}, {0, -5000, std::nullopt},
                                         {1, 5000, 4}}) {
    gutter.reorderChanged(c.source, c.dy);
    std::optional<std::int64_t> marked;
    for (std::int64_t row = 0; row < 5; ++row) {
      if (gutter.isDropTarget(row)) marked = row;
    }
    EXPECT_EQ(marked, c.marked) << c.source << " " << c.dy;
    // Ends the drag before the next case; a drag left open would keep its first source row and the
    // begin count would not rise.
    gutter.reorderEnded();
  }
  EXPECT_EQ(begins, 5);
  EXPECT_EQ(ends, 5);

  // 100 pt is a little over one row of 96 pt, so the drag reads source 2, target 3.
  gutter.reorderChanged(2, 100);
  gutter.reorderChanged(3, 0);  // the source stays the first reported one
  EXPECT_EQ(gutter.reorderDrag(), (ReorderDrag{2, 3}));
  gutter.reorderChanged(2, std::nan(""));  // ignored
  EXPECT_EQ(gutter.reorderDrag(), (ReorderDrag{2, 3}));
  // Three reports of one drag add a single begin to the five of the loop.
  EXPECT_EQ(begins, 6);
  gutter.reorderEnded();
  // A second end with no drag under way does nothing: the count stays at 6.
  gutter.reorderEnded();
  EXPECT_EQ(ends, 6);
  EXPECT_FALSE(gutter.reorderDrag().has_value());
}

TEST(GutterSignature, FollowsWhatTheHeadersDrawNotWhereClipsSit) {
  GutterInputs base;
  // The first track starts without clips, so giving it one changes its channel count; the second
  // has a clip at 0 s whose start can be moved.
  base.tracks = {makeTrack("a", {}, 0), makeTrack("b", {makeClip(0, 2)}, 1)};
  const auto signature = gutterContentSignature(base);
  // Applies one change to a fresh copy of the base and compares signatures, so the cases do not
  // build on each other and each one shows the effect of its own field.
  auto changed = [&](auto&& change) {
    GutterInputs copy = base;
    change(copy);
    return gutterContentSignature(copy) != signature;
  };
  EXPECT_TRUE(changed([](GutterInputs& i) { i.faderDB[i.tracks[0].id] = -3; }));
  EXPECT_TRUE(changed([](GutterInputs& i) { i.mutedTrackIDs.insert(i.tracks[0].id); }));
  EXPECT_TRUE(changed([](GutterInputs& i) { i.soloedTrackIDs.insert(i.tracks[1].id); }));
  EXPECT_TRUE(changed([](GutterInputs& i) { i.tracks[0].category.color = 0x123456; }));
  EXPECT_TRUE(changed([](GutterInputs& i) { i.tracks[0].clips.push_back(makeClip(0, 1)); }));  // a channel count
  EXPECT_TRUE(changed([](GutterInputs& i) { i.orderVersion = 1; }));
  // Only the clip's start moves, from 0 to 5. The headers draw nothing of that, so the signature
  // must hold still.
  EXPECT_FALSE(changed([](GutterInputs& i) { i.tracks[1].clips[0].startTime = 5; }));
  // No fader entry was ever made for this track in the base; a missing entry reads as 0 dB.
  EXPECT_EQ(base.faderLevel(base.tracks[0].id), 0);
}

// Five tracks of one clip each, shown in a 200 pt wide gutter on the test window. The tests change
// the engine and then call refresh() to hand its state to the gutter, so a check on the headers
// after an engine edit needs that call first.
struct GutterView : testing::TimelineViewTest {
  GutterView() {
    std::vector<Track> tracks;
    for (int i = 0; i < 5; ++i) tracks.push_back(makeTrack("t" + std::to_string(i), {makeClip(0, 2)}, i));
    h.engine.replaceTracks(tracks);
    h.settle();
    gutter = make<GutterItem>("import OrvinEditor.Timeline\nGutterItem { width: 200 }");
    gutter->setEngine(&h.engine);
    gutter->setRowWindow(&rows);
    // With this range the header of row 3 is built and that of row 4 is not, so tests that touch a
    // header keep to rows 0 to 3.
    rows.setVisibleRows(RowRange{0, 3});
    refresh();
  }
  // Takes a full snapshot of what the headers show, including the order version, so a new order
  // reaches the gutter along with levels, mutes, solos and selection.
  void refresh() {
    GutterInputs inputs;
    inputs.tracks = h.engine.tracks();
    inputs.selectedTrackIDs = h.engine.selectedTrackIDs();
    inputs.mutedTrackIDs = h.engine.mutedTrackIDs();
    inputs.soloedTrackIDs = h.engine.soloedTrackIDs();
    inputs.faderDB = {h.engine.faderDB().begin(), h.engine.faderDB().end()};
    inputs.orderVersion = h.engine.orderVersion();
    gutter->setInputs(inputs, {});
  }
  std::vector<std::string> order() const {
    std::vector<std::string> names;
    for (const Track& t : h.engine.tracks()) names.push_back(t.name);
    return names;
  }
  // Finds the header through the track that holds the row in the engine now, not through its place
  // on screen: after a move the same row number gives another track's header. The row must be
  // below the track count, and the result is null for a row whose header is not built.
  TrackHeaderItem* headerAt(int row) const { return gutter->header(h.engine.tracks()[static_cast<std::size_t>(row)].id); }
  // Looks a control up by its object name; null when no descendant has both that name and that
  // type, hence the ASSERT_NE after many of the calls.
  template <typename T>
  T* inHeader(TrackHeaderItem* header, const char* name) const {
    return header->findChild<T*>(QString::fromLatin1(name));
  }

  RowVirtualizationWindow rows;
  GutterItem* gutter = nullptr;
};

TEST_F(GutterView, BuildsHeadersOnlyInsideTheRowWindow) {
  EXPECT_NE(headerAt(3), nullptr);
  EXPECT_EQ(headerAt(4), nullptr);
  // The height covers all five rows, 5 × 96, although only four headers exist; it must not depend
  // on how many are built.
  EXPECT_EQ(gutter->height(), 480);
  EXPECT_EQ(headerAt(2)->position(), QPointF(0, 192));
  EXPECT_EQ(headerAt(2)->width(), 200);
}

TEST_F(GutterView, AHeaderDraggedByOneAndAHalfRowsMovesItsTrackTwoRows) {
  const QPoint start(40, 96 + 10);  // row 1, away from the controls
  QTest::mousePress(&window_, Qt::LeftButton, Qt::NoModifier, start);
  QTest::mouseMove(&window_, start + QPoint(0, 20));
  // 144 pt is one and a half rows of 96 pt, and the half rounds up to two, so row 1 aims at row 3.
  // The offset counts from the press, not from the first move of 20 pt.
  QTest::mouseMove(&window_, start + QPoint(0, 144));
  EXPECT_TRUE(headerAt(3)->dropTarget());
  EXPECT_EQ(headerAt(1)->dragOffset(), 144);
  QTest::mouseRelease(&window_, Qt::LeftButton, Qt::NoModifier, start + QPoint(0, 144));
  EXPECT_EQ(order(), (std::vector<std::string>{"t0", "t2", "t3", "t1", "t4"}));
  refresh();
  EXPECT_FALSE(headerAt(3)->dropTarget());
  // Row 3 now belongs to t1, the dragged track, so this is the header that was let go; its row
  // starts at 3 × 96 = 288.
  EXPECT_TRUE(QTest::qWaitFor([&] { return headerAt(3)->position() == QPointF(0, 288); }, 3000));  // sprung into place
}

TEST_F(GutterView, ATypedLevelIsCommittedAndAFaderDragSurvivesADataChange) {
  TrackHeaderItem* header = headerAt(0);
  auto* field = inHeader<QQuickItem>(header, "dbField");
  ASSERT_NE(field, nullptr);
  // Keys are sent to the window and reach whichever item has focus, so the field must hold it;
  // selecting all makes the typed text replace the old level instead of joining it.
  field->forceActiveFocus();
  QMetaObject::invokeMethod(field, "selectAll");
  // A decimal comma and a trailing unit are both accepted; once committed, the draft is rewritten
  // with a point and without the unit.
  for (const char c : std::string("+3,5 dB")) QTest::keyClick(&window_, c);
  QTest::keyClick(&window_, Qt::Key_Return);
  EXPECT_FLOAT_EQ(h.engine.faderDB(h.engine.tracks()[0].id), 3.5F);
  EXPECT_EQ(header->faderDraft(), "+3.5");

  auto* slider = inHeader<QQuickItem>(headerAt(1), "fader");
  ASSERT_NE(slider, nullptr);
  const QPoint grip = slider->mapToScene({slider->width() * 0.72, slider->height() / 2}).toPoint();
  // Kept to compare after the refresh. The pressed slider is a child of this header, so if the
  // header were rebuilt in mid-drag the slider would go with it and the later moves would change
  // nothing.
  TrackHeaderItem* before = headerAt(1);
  QTest::mousePress(&window_, Qt::LeftButton, Qt::NoModifier, grip);
  QTest::mouseMove(&window_, grip + QPoint(-10, 0));
  h.engine.renameTrack(h.engine.tracks()[4].id, "renamed");  // the engine publishes in the middle of the drag
  refresh();
  QTest::mouseMove(&window_, grip + QPoint(-30, 0));
  QTest::mouseRelease(&window_, Qt::LeftButton, Qt::NoModifier, grip + QPoint(-30, 0));
  EXPECT_EQ(headerAt(1), before);
  EXPECT_LT(h.engine.faderDB(h.engine.tracks()[1].id), -3.0F);
}

TEST_F(GutterView, TheContextMenuOpensOnARightClickAndRemovesTheTrack) {
  TrackHeaderItem* header = headerAt(2);
  QTest::mouseClick(&window_, Qt::RightButton, Qt::NoModifier, header->mapToScene({40, 10}).toPoint());
  auto* menu = inHeader<QObject>(header, "trackMenu");
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->property("visible").toBool());
  // The track's name over rename; reset; move up and down; remove; three breaks.
  EXPECT_EQ(menu->property("count").toInt(), 9);
  QQuickItem* first = nullptr;
  // The menu is known here only as a QObject, so itemAt is called by name, with the return and
  // argument types spelled out.
  QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, first), Q_ARG(int, 0));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->objectName(), "menuSectionTitle");
  EXPECT_EQ(first->property("text").toString(), "t2");
  EXPECT_FALSE(first->isEnabled());
  QQuickItem* second = nullptr;
  QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, second), Q_ARG(int, 1));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->property("text").toString(), "Rename Track\u2026");
  // The menu's nine entries are indexed from 0, breaks included, so 8 is the last one.
  header->triggerMenu(8);  // "Remove Track"
  EXPECT_EQ(order(), (std::vector<std::string>{"t0", "t1", "t3", "t4"}));
}

// Over the header, away from its name, its tooltip tells how to reorder; with three tracks
// selected a selected header says it moves the three.
TEST_F(GutterView, TheHeadersTooltipTellsHowToReorderAndHowManyTracksMove) {
  // Nothing is selected at the start, so toggling rows 0, 1 and 2 selects exactly those three.
  for (int row : {0, 1, 2}) h.engine.toggleTrackSelection(h.engine.tracks()[static_cast<std::size_t>(row)].id);
  refresh();
  // Row 1 is part of the selection and speaks for all three tracks; row 3 is outside it and gives
  // the general hint, even though three tracks are selected.
  const struct {
    int row;
    const char* text;
  } cases[] = {{1, "Drag to move the 3 selected tracks together"},
               {3, "Drag up or down to reorder. Select several tracks (Ctrl-click / Shift-click) to move them together."}};
  for (const auto& c : cases) {
    TrackHeaderItem* header = headerAt(c.row);
    auto* tip = inHeader<QObject>(header, "reorderTip");
    ASSERT_NE(tip, nullptr);
    QTest::mouseMove(&window_, header->mapToScene({12, 48}).toPoint());  // beside the colour strip
    EXPECT_TRUE(QTest::qWaitFor([&] { return tip->property("visible").toBool(); }, 3000)) << c.row;
    EXPECT_EQ(tip->property("text").toString(), c.text) << c.row;
  }
  TrackHeaderItem* header = headerAt(3);
  auto* tip = inHeader<QObject>(header, "reorderTip");
  auto* name = inHeader<QQuickItem>(header, "nameText");
  ASSERT_NE(name, nullptr);
  // The last case left the pointer on row 3 with its tip showing, so this checks that the tip goes
  // away, not merely that it never came.
  QTest::mouseMove(&window_, name->mapToScene({4, name->height() / 2}).toPoint());  // over the name: its own tip
  EXPECT_TRUE(QTest::qWaitFor([&] { return !tip->property("visible").toBool(); }, 3000));
}

// Let go, a dragged header goes back to its row on a spring, over its neighbours until it is
// there; the spring runs on the engine's loop.
// A row whose track moved slides to its new place on the card spring (response 0.4 s, damping
// fraction 0.82): a hair past it, then at rest within a quarter of a second, as the spring on paper.
TEST_F(GutterView, AReorderedRowSlidesToItsNewPlaceOnTheCardSpring) {
  orvin2::SteppedFrames frames;
  const platform::Uuid moved = h.engine.tracks()[0].id;
  ASSERT_EQ(gutter->header(moved)->y(), 0);
  h.engine.moveTrack(moved, 2);
  h.settle();
  refresh();
  TrackHeaderItem* header = gutter->header(moved);
  // Steps the frames and reads the header's y on the way from row 0 to row 2, that is from 0 to 2
  // × 96 = 192.
  const testsupport::SpringSettling got = testsupport::followMotion(
      [&](int ms) { frames.step(ms); }, [&] { return header->y(); }, 0, 192);
  const testsupport::SpringSettling want = testsupport::springOnPaper(0.4, 0.82);
  // The overshoot is a share of the distance, as the spring on paper knows no distance. At damping
  // fraction 0.82 it is about 1.1 %, some 2 pt past 192; the tolerance of 0.004 is about 0.8 pt.
  EXPECT_NEAR(got.overshoot, want.overshoot, 0.004);
  EXPECT_NEAR(got.seconds, want.seconds, 0.04);
  EXPECT_EQ(header->y(), 192);
}

// A change of the picker's selection turns the letters' colours with the highlight, over the same
// 0.2 s ease-in-out, rather than flipping them before the highlight has arrived.
TEST_F(GutterView, TheMuteAndSoloLettersTurnTheirColoursWithTheHighlight) {
  orvin2::SteppedFrames frames;
  QQuickItem* picker = make("import OrvinEditor.Timeline\nMuteSoloPicker {}");
  ASSERT_NE(picker, nullptr);
  QQuickItem* letter = nullptr;
  // Walks down the picker's child items until one has the text "M". Items without a text property
  // read as an empty string and are passed over.
  std::vector<QQuickItem*> under{picker};
  while (!under.empty() && letter == nullptr) {
    QQuickItem* next = under.back();
    under.pop_back();
    if (next->property("text").toString() == QLatin1String("M")) letter = next;
    for (QQuickItem* child : next->childItems()) under.push_back(child);
  }
  ASSERT_NE(letter, nullptr);
  // Red alone is enough to follow a turn from grey to black, which ends at exactly 0.
  const auto shade = [&] { return letter->property("color").value<QColor>().redF(); };
  const double grey = shade();
  picker->setProperty("selection", 1);  // muted: "M" turns black on the orange highlight
  // 100 ms is the middle of the 0.2 s turn, so the shade must lie strictly between its ends; the
  // 150 ms that follow bring the total to 250 ms, past the end.
  frames.step(100);
  EXPECT_LT(shade(), grey) << "on its way";
  EXPECT_GT(shade(), 0.05) << "not there yet";
  frames.step(150);
  EXPECT_EQ(shade(), 0);
}

TEST_F(GutterView, AReleasedHeaderSpringsBackToItsRow) {
  TrackHeaderItem* header = headerAt(1);
  const QPoint start(40, 96 + 10);
  QTest::mousePress(&window_, Qt::LeftButton, Qt::NoModifier, start);
  QTest::mouseMove(&window_, start + QPoint(0, 20));
  // 40 pt is under the 48 pt that would mark row 2, so the release leaves the order alone and only
  // the way back is tested.
  QTest::mouseMove(&window_, start + QPoint(0, 40));  // less than half a row: nothing moves
  EXPECT_EQ(header->dragOffset(), 40);
  EXPECT_EQ(header->z(), 1);
  QTest::mouseRelease(&window_, Qt::LeftButton, Qt::NoModifier, start + QPoint(0, 40));
  EXPECT_EQ(order(), (std::vector<std::string>{"t0", "t1", "t2", "t3", "t4"}));
  EXPECT_EQ(header->dragOffset(), 40) << "not back at once";
  EXPECT_TRUE(header->isReturning());
  h.loop.advance(std::chrono::microseconds(16667 * 6));  // six frames
  // Six steps of 16667 µs make 100.002 ms, yet the offset must match the curve at 6/60 s to 1e-9.
  // The spring therefore has to advance by whole frames of 1/60 s, not by the time that passed.
  EXPECT_NEAR(header->dragOffset(), 40 * TrackHeaderItem::returnSpringRemaining(6 / 60.0), 1e-9);
  EXPECT_LT(header->dragOffset(), 40);
  EXPECT_GT(header->dragOffset(), 0);
  EXPECT_EQ(header->z(), 1);
  h.loop.advance(std::chrono::milliseconds(1000));
  // The curve only comes near zero, so the return has to finish by setting the offset to exactly
  // 0; the raised z is given up with it, so the header no longer covers its neighbours.
  EXPECT_EQ(header->dragOffset(), 0);
  EXPECT_FALSE(header->isReturning());
  EXPECT_EQ(header->z(), 0);
  // The spring of response 0.4 s and damping fraction 0.82 overshoots a little, then settles.
  EXPECT_DOUBLE_EQ(TrackHeaderItem::returnSpringRemaining(0), 1);
  // A negative remainder means the header is beyond its row. The bound of 0.05 keeps a 40 pt drag
  // from passing it by as much as 2 pt.
  EXPECT_LT(TrackHeaderItem::returnSpringRemaining(0.4), 0);
  EXPECT_GT(TrackHeaderItem::returnSpringRemaining(0.4), -0.05);
  EXPECT_LT(std::fabs(TrackHeaderItem::returnSpringRemaining(1.0)), 0.01);
}

TEST_F(GutterView, TheTrackListHeaderCountsNamesItsRemoveItemAndAddsThroughItsButton) {
  auto* title = make<TrackListHeaderItem>("import OrvinEditor.Timeline\nTrackListHeader { width: 200; height: 28 }");
  struct Case {
    std::int64_t tracks, selected;
    const char* label;
    const char* remove;
    bool canRemove;
  };
  // The label turns singular at one track, while the remove item turns plural only from two
  // selected; with none selected it keeps the singular and is disabled.
  for (const auto& c : std::vector<Case>{{0, 0, "Track list, 0 tracks", "Remove Selected Track", false},
                                         {1, 1, "Track list, 1 track", "Remove Selected Track", true},
                                         {5, 2, "Track list, 5 tracks", "Remove Selected Tracks", true}}) {
    // The content is filled by position: the track count, then the selected count, and the add
    // action as the first of the four callbacks, all left empty here.
    title->setContent({c.tracks, c.selected, false, false, {}, {}, {}, {}});
    EXPECT_EQ(title->accessibleTitle().toStdString(), c.label);
    EXPECT_EQ(title->removeTitle().toStdString(), c.remove);
    EXPECT_EQ(title->canRemove(), c.canRemove);
  }
  auto* add = title->findChild<QQuickItem*>(QStringLiteral("addButton"));
  ASSERT_NE(add, nullptr);
  EXPECT_FALSE(add->isVisible());  // no add action, no button
  int added = 0;
  title->setContent({5, 0, false, false, [&] { ++added; }, {}, {}, {}});
  // Lets the event loop run so that the button, which has only now become visible, is in place
  // before its position is mapped for the click.
  QTest::qWait(20);
  QTest::mouseClick(&window_, Qt::LeftButton, Qt::NoModifier, add->mapToScene({11, 11}).toPoint());
  EXPECT_EQ(added, 1);
}

// In the dark look the level reads light on the dark header and the fader is filled with the
// track's ink (not the style's blue); the title row's "…" reads light too.
TEST_F(GutterView, TheDarkLookDrawsTheLevelAndTheButtonsLightAndTheFaderInTheTracksInk) {
  std::vector<Track> tracks = h.engine.tracks();
  tracks[0].category.color = 0xE0402A;
  h.engine.replaceTracks(tracks);
  h.settle();
  refresh();
  gutter->setDark(true);
  // Placed at y 500, below the gutter's 480 pt, so that it covers none of the headers in the shot.
  auto* title = make<TrackListHeaderItem>("import OrvinEditor.Timeline\nTrackListHeader { y: 500; width: 200; height: 28 }");
  title->setDark(true);
  title->setContent({5, 0, false, false, [] {}, {}, {}, {}});
  QTest::qWait(400);  // the headers' fade-in
  // Every check below reads this one picture, so all colours and the dark look must be set before
  // it is taken.
  const QImage shot = window_.grabWindow();
  // Gives the lightness, 0 to 255, of the lightest pixel within the item. Text covers only a few
  // pixels of its box, so an average would mostly measure the dark background.
  const auto lightestIn = [&](QQuickItem* item) {
    const QRect area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toRect();
    int lightest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) lightest = std::max(lightest, shot.pixelColor(x, y).lightness());
    }
    return lightest;
  };
  TrackHeaderItem* header = headerAt(0);
  EXPECT_GT(lightestIn(inHeader<QQuickItem>(header, "dbField")), 120) << "the level, " << header->faderDraft().toStdString();
  EXPECT_GT(lightestIn(title->findChild<QQuickItem*>(QStringLiteral("optionsButton"))), 120) << "the options button's word";

  auto* fader = inHeader<QQuickItem>(header, "fader");
  const QColor ink = header->inkChrome();
  // Only the left half of the fader is searched: at the untouched level the grip stands further
  // right, so this half holds the filled part.
  const QRect groove = fader->mapRectToScene(QRectF(0, 0, fader->width() * 0.5, fader->height())).toRect();
  int inked = 0;
  for (int y = groove.top(); y <= groove.bottom(); ++y) {
    for (int x = groove.left(); x <= groove.right(); ++x) {
      const QColor pixel = shot.pixelColor(x, y);
      // The three channel differences are added up and must stay below 60 in total, which lets in
      // pixels slightly blended at the edges; more than 20 such pixels are needed, so a few chance
      // matches do not pass.
      if (std::abs(pixel.red() - ink.red()) + std::abs(pixel.green() - ink.green()) + std::abs(pixel.blue() - ink.blue()) < 60) {
        ++inked;
      }
    }
  }
  EXPECT_GT(inked, 20) << "the filled groove in " << ink.name().toStdString();
}

}  // namespace
}  // namespace orvin::editor
