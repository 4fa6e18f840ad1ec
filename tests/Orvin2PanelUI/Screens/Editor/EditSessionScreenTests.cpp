// The editor step's screen over a real engine: zooming to fit as tracks arrive, the one notice of
// files an addition could not decode, the reorder by import category, the picker's files handed
// to the intake, the stored track-panel width, and leaving.
#include <gtest/gtest.h>

#include <QRectF>
#include <QSignalSpy>

#include <cmath>
#include <optional>

#include "Orvin2PanelUI/Screens/Editor/EditSessionScreen.h"
#include "OrvinEditorEngine/Views/TimelineKeyBindingsValue.h"
#include "Platform/Defaults/Defaults.h"
#include "tests/OrvinEditorEngine/Support/EngineHarness.h"

namespace orvin2 {
namespace {

using namespace std::chrono_literals;
using orvin::editor::ClipPlacement;
using orvin::editor::TrackCategory;
using orvin::editor::TrackPlacement;

// Every test builds its screen as a local, so the screen is destroyed before the fixture members
// that its services capture by reference through this.
class EditSessionScreenTest : public ::testing::Test {
 protected:
  EditSessionScreenTest() {
    defaults.categories = {category("Drums"), category("Bass")};
    // Under this style the categories come out in one shared colour, not in the colorArgb that
    // category() gives them.
    defaults.naming.colourStyle = ColourStyle::monochrome;
  }

  static ImportCategoryDefault category(std::string name) {
    ImportCategoryDefault made;
    // The id is copied before the next line moves the name away; swapped, it would be taken from a
    // moved-from string.
    made.id = name;
    made.name = std::move(name);
    made.colorArgb = 0xFF990000;
    return made;
  }

  EditSessionScreen::Services services() {
    EditSessionScreen::Services made;
    // Returns a copy of the defaults as they stand when the service is called.
    made.importDefaults = [this] { return defaults; };
    // Each call is kept as one entry, so a test can tell one batch of two files from two batches
    // of one.
    made.addFiles = [this](std::vector<std::filesystem::path> files) { added.push_back(std::move(files)); };
    made.leave = [this] { ++leaves; };
    return made;
  }

  // One track with a single clip. The clip gets a fresh id each time, so the same file can be
  // placed more than once, as the kick is below.
  TrackPlacement placement(const std::string& name, const std::string& categoryName, const std::string& file) {
    return {name, TrackCategory{categoryName, 0}, {{platform::Uuid::random(), file, 0, 0, std::nullopt, std::nullopt}}};
  }

  orvin::editor::testing::EngineHarness editor;
  // Held in memory, so the tests neither read nor change settings stored on the machine.
  platform::Defaults settings = platform::Defaults::inMemory("com.varda.Orvin2.settings");
  ImportDefaults defaults;
  std::vector<std::vector<std::filesystem::path>> added;
  int leaves = 0;
};

// The loader is given models for the kick and the bass only, so broken.wav is the one file that
// fails.
TEST_F(EditSessionScreenTest, ArrivalsZoomToFitTheNoticeNamesTheFilesThatFailedAndTheRestLands) {
  EditSessionScreen screen(editor.engine, editor.clock, settings, services());
  editor.loader->add("/stems/kick.wav", orvin::editor::testing::makeModel(2));
  editor.loader->add("/stems/bass.wav", orvin::editor::testing::makeModel(3));
  editor.engine.addTracks({placement("Bass", "Bass", "/stems/bass.wav"), placement("Broken", "Drums", "/stems/broken.wav"),
                           placement("Kick", "Drums", "/stems/kick.wav")});
  // Waits for the failure as well as the two tracks, because the notice checked below depends on
  // both.
  editor.land([&] { return editor.engine.tracks().size() == 2 && !editor.engine.loadFailures().empty(); });
  // The number of batches is not fixed, so it is kept as a baseline and the later checks count
  // from it.
  const int landed = screen.zoomToFitTick();  // once per landing batch, all within the window
  EXPECT_GE(landed, 1);
  EXPECT_TRUE(screen.showsNotice());
  EXPECT_EQ(screen.noticeTitle(), "Couldn’t add 1 file");
  EXPECT_EQ(screen.noticeMessage(), "broken.wav — \"/stems/broken.wav\" cannot be opened (status 2): no such file");

  // Within 1.5 s another arrival zooms again (landing takes a few virtual milliseconds); 2 s after
  // the last one it does not.
  editor.clock.advance(1400ms);
  editor.engine.addTracks({placement("Kick 2", "Drums", "/stems/kick.wav")});
  editor.land([&] { return editor.engine.tracks().size() == 3; });
  // 1.4 s plus the landing time stays below the limit, so this arrival adds exactly one zoom.
  EXPECT_EQ(screen.zoomToFitTick(), landed + 1);
  editor.clock.advance(2000ms);
  editor.engine.addTracks({placement("Kick 3", "Drums", "/stems/kick.wav")});
  editor.land([&] { return editor.engine.tracks().size() == 4; });
  // The track has landed but the tick has not moved: the user's zoom is left alone.
  EXPECT_EQ(screen.zoomToFitTick(), landed + 1);

  screen.reorderByVardaRename();
  std::vector<std::string> names;
  for (const auto& track : editor.engine.tracks()) names.push_back(track.name);
  // Drums comes before Bass in the fixture's defaults, although the bass was placed first. The
  // three kicks keep the order in which they were added.
  EXPECT_EQ(names, (std::vector<std::string>{"Kick", "Kick 2", "Kick 3", "Bass"}));

  screen.dismissNotice();
  EXPECT_FALSE(screen.showsNotice());
}

TEST_F(EditSessionScreenTest, CategoriesPickedFilesPanelWidthAndLeaving) {
  EditSessionScreen screen(editor.engine, editor.clock, settings, services());
  const QVariantList categories = screen.trackCategories();
  ASSERT_EQ(categories.size(), 2);
  EXPECT_EQ(categories[0].toMap()["name"].toString(), "Drums");
  EXPECT_EQ(categories[0].toMap()["color"].toUInt(), 0xFF11225Fu);

  screen.addFiles({});
  // A URL that is not a local file is dropped, and a batch left empty by that never reaches the
  // intake.
  screen.addFiles({QUrl("https://example.com/a.wav")});
  EXPECT_TRUE(added.empty());  // nothing picked, nothing local
  screen.addFiles({QUrl::fromLocalFile("/stems/a.wav"), QUrl::fromLocalFile("/stems/b.wav")});
  EXPECT_EQ(added, (std::vector<std::vector<std::filesystem::path>>{{"/stems/a.wav", "/stems/b.wav"}}));

  // 200 is the width used while nothing is stored.
  EXPECT_EQ(screen.trackPanelWidth(), 200);
  settings.set(EditSessionScreen::kTrackPanelWidthKey, std::string("wide"));
  EXPECT_EQ(screen.trackPanelWidth(), 200);  // garbage: the default
  screen.setTrackPanelWidth(260);
  EXPECT_EQ(settings.object(EditSessionScreen::kTrackPanelWidthKey)->asDouble(), 260.0);
  // NaN is ignored rather than stored, so the 260 set before it remains.
  screen.setTrackPanelWidth(std::nan(""));
  EXPECT_EQ(screen.trackPanelWidth(), 260);

  EXPECT_FALSE(screen.drawsMinMax());
  // The screen already exists when this is stored, so the detail is read when asked for and not
  // once at construction.
  settings.set(EditSessionScreen::kWaveformDetailKey, std::string("simplified"));
  EXPECT_TRUE(screen.drawsMinMax());

  screen.leaveEditor();
  EXPECT_EQ(leaves, 1);
}

// Each report is compared with the frames already held. A shift of exactly 0.25 is within the
// tolerance, and both 100 and 100.25 are exact in binary, so that row tests the boundary itself.
// Growing from 150 to 150.3 exceeds it. A change in the set of names counts too, even when the
// rectangle is the same, while a value that is not a rectangle is left out before comparing.
TEST_F(EditSessionScreenTest, ControlFramesChangeOnlyBeyondAQuarterPointAndKeyBindingsLeavePlainEscapeToTheWorkspace) {
  EditSessionScreen screen(editor.engine, editor.clock, settings, services());
  QSignalSpy changes(&screen, &EditSessionScreen::controlFramesChanged);
  const struct {
    const char* what;
    QVariantMap frames;
    bool changes;
  } reports[] = {
      {"first", {{"transport", QRectF(100, 10, 150, 32)}, {"lcd", QRectF(260, 8, 140, 36)}}, true},
      {"moved 0.25", {{"transport", QRectF(100.25, 10, 150, 32)}, {"lcd", QRectF(260, 8, 140, 36)}}, false},
      {"grew 0.3", {{"transport", QRectF(100, 10, 150.3, 32)}, {"lcd", QRectF(260, 8, 140, 36)}}, true},
      {"not a rect left out", {{"transport", QRectF(100, 10, 150.3, 32)}, {"lcd", QRectF(260, 8, 140, 36)}, {"tempo", 4}}, false},
      {"one dropped", {{"transport", QRectF(100, 10, 150.3, 32)}}, true},
      {"renamed", {{"grid", QRectF(100, 10, 150.3, 32)}}, true},
  };
  // The spy is never reset, so this is a running total: 1, 1, 2, 2, 3, 4 over the rows.
  int expected = 0;
  for (const auto& report : reports) {
    screen.reportControlFrames(report.frames);
    if (report.changes) ++expected;
    EXPECT_EQ(changes.count(), expected) << report.what;
  }
  EXPECT_EQ(screen.controlFrames(), (QVariantMap{{"grid", QRectF(100, 10, 150.3, 32)}}));

  const auto bindings = screen.keyBindings().value<orvin::editor::TimelineKeyBindings>();
  EXPECT_FALSE(bindings.map.contains(orvin::editor::TimelineShortcut::clearSelection)) << "its default is plain Escape";
  EXPECT_TRUE(bindings.map.contains(orvin::editor::TimelineShortcut::playPause));
  // Text that does not parse must give the same bindings as when nothing was stored.
  settings.set("Orvin2.settings.editorKeyBindings", std::string("{not json"));
  EXPECT_EQ(screen.keyBindings().value<orvin::editor::TimelineKeyBindings>(), bindings) << "garbage: the defaults";
}

// The range being dragged out, for a readout of its length: ordered, announced on change, and
// none once the drag ends or when a time is not finite.
TEST_F(EditSessionScreenTest, KeepsTheRangeBeingSelectedForItsLength) {
  EditSessionScreen screen(editor.engine, editor.clock, settings, services());
  QSignalSpy changes(&screen, &EditSessionScreen::selectionLengthChanged);
  const struct {
    bool active;
    double start, end;
    std::optional<orvin::editor::TimeRange> kept;
    // The announcements so far, not those of this row alone. The rows build on each other, so
    // their order matters.
    int changes;
  } reports[] = {
      {true, 3, 1, orvin::editor::TimeRange{1, 3}, 1},
      {true, 1, 3, orvin::editor::TimeRange{1, 3}, 1},  // the same range: no announcement
      {true, 1, std::nan(""), std::nullopt, 2},
      {true, 2, 2, orvin::editor::TimeRange{2, 2}, 3},  // empty, still a range being dragged
      {false, 0, 0, std::nullopt, 4},
  };
  // The first row is dragged backwards, from 3 to 1, and is kept as 1 to 3; the second gives the
  // same range forwards, so the count stays at 1.
  for (const auto& report : reports) {
    screen.reportSelectingRange(report.active, report.start, report.end);
    EXPECT_EQ(screen.selectingRange(), report.kept) << report.start << " " << report.end;
    EXPECT_EQ(changes.count(), report.changes) << report.start << " " << report.end;
  }
  screen.reportSelectingRange(true, 1.5, 4);
  // 4 − 1.5 = 2.5; the length travels in a map under "length".
  EXPECT_EQ(screen.selectionLength().toMap().value("length").toDouble(), 2.5);
  screen.reportSelectingRange(false, 0, 0);
  // With no drag the property is an invalid QVariant, which differs from the length of 0 that an
  // empty range would have.
  EXPECT_FALSE(screen.selectionLength().isValid());
}

}  // namespace
}  // namespace orvin2
