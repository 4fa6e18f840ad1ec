// The time ruler: clicks seek (a marker's exact time), drags past 3 pt select in press order, edges
// of the selection are dragged against the other edge, and a double click on a marker renames it;
// the ruler paints only its own width however long the timeline.
#include <gtest/gtest.h>

#include <QQuickItem>

#include <string>
#include <vector>

#include "OrvinEditorEngine/Views/Timeline/Ruler/TimeRulerController.h"
#include "OrvinEditorEngine/Views/Timeline/Ruler/TimeRulerItem.h"
#include "tests/OrvinEditorEngine/Views/Timeline/TimelineViewFixture.h"

namespace orvin::editor {
namespace {

struct Ruler : ::testing::Test {
  Ruler() {
    ruler.onSeek = [this](double t) { calls.push_back("seek " + std::to_string(t)); };
    ruler.onSelectRange = [this](double a, double b) {
      calls.push_back("range " + std::to_string(a) + " " + std::to_string(b));
    };
    ruler.onSelectRangePreview = [this](double, double) { ++previews; };
    ruler.onRenameMarker = [this](const platform::Uuid&) { calls.push_back("rename"); };
  }
  TimeRulerController ruler;
  std::vector<std::string> calls;
  int previews = 0;
};

TEST_F(Ruler, HitTestsPreferTheNearerAndOnATieTheEarlierOrTheStart) {
  const Marker first{platform::Uuid::random(), 1.00, "a"}, second{platform::Uuid::random(), 1.04, "b"};
  ruler.markers = {first, second};
  EXPECT_EQ(ruler.marker(102)->id, first.id);  // 2 pt from both
  EXPECT_EQ(ruler.marker(103.5)->id, second.id);
  EXPECT_FALSE(ruler.marker(110.5).has_value());
  ruler.pointsPerSecond = 128;
  ruler.selection = TimeRange{2, 2 + 5.0 / 128};  // edges 5 pt apart, at 256 and 261
  EXPECT_EQ(ruler.selectionEdge(258.5), TimeRulerController::SelectionEdge::start);
  EXPECT_EQ(ruler.selectionEdge(259), TimeRulerController::SelectionEdge::end);
  EXPECT_FALSE(ruler.selectionEdge(268).has_value());
  ruler.pointsPerSecond = 100;
  ruler.selection = TimeRange{3, 3};  // empty: no edges
  EXPECT_FALSE(ruler.selectionEdge(300).has_value());
}

TEST_F(Ruler, PressesSeekSelectDragEdgesAndRenameMarkers) {
  ruler.pressed(250, 1);
  ruler.dragged(253);
  ruler.released(253);  // 3 pt: a click, at the press position
  ruler.pressed(250, 1);
  ruler.dragged(254);
  ruler.dragged(-40);   // left of 0: time 0
  ruler.released(-40);
  ruler.markers = {Marker{platform::Uuid::random(), 4.5, ""}};
  ruler.pressed(452, 1);
  ruler.released(452);  // the marker's exact time
  ruler.pressed(452, 2);
  ruler.released(452);  // renamed, nothing else
  ruler.selection = TimeRange{1, 3};
  ruler.pressed(298, 1);
  ruler.released(298);  // a click on the end edge moves it to the click
  ruler.pressed(101, 1);
  ruler.dragged(50);
  ruler.released(50);
  EXPECT_EQ(calls, (std::vector<std::string>{"seek 2.500000", "range 2.500000 0.000000", "seek 4.500000", "rename",
                                             "range 1.000000 2.980000", "range 3.000000 0.500000"}));
  EXPECT_EQ(previews, 3);

  ruler.pointsPerSecond = 0;  // no zoom: the press is not taken
  EXPECT_FALSE(ruler.pressed(10, 1));
  ruler.released(10);
  EXPECT_EQ(calls.size(), 6U);
}

struct RulerView : testing::TimelineViewTest {};

TEST_F(RulerView, PaintsAtItsOwnWidthAndSeeksWhereItIsClicked) {
  auto* ruler = make<TimeRulerItem>("import OrvinEditor.Timeline\nTimeRulerItem { width: 800; height: 24 }");
  std::vector<double> seeks;
  ruler->controller().onSeek = [&](double t) { seeks.push_back(t); };
  ruler->setPointsPerSecond(20000);
  ruler->setTotalDuration(36000);  // ten hours
  ruler->setContentX(20000 * 3600);
  ruler->setMarkers({Marker{platform::Uuid::random(), 3600.01, "Chorus"}});
  const QImage image = window_.grabWindow();
  EXPECT_EQ(ruler->width(), 800);
  EXPECT_FALSE(image.isNull());
  QTest::mouseClick(&window_, Qt::LeftButton, Qt::NoModifier, QPoint(400, 12));
  ASSERT_EQ(seeks.size(), 1U);
  EXPECT_DOUBLE_EQ(seeks[0], 3600.02);
  ruler->setGridMode(MultiTrackEngine::GridMode::musical);
  ruler->setTempo(Tempo(119.5, TimeSignature(4, 4)));
  EXPECT_EQ(ruler->accessibleValue().toStdString(), "Bars and beats, Tempo 120 BPM");
}

}  // namespace
}  // namespace orvin::editor
