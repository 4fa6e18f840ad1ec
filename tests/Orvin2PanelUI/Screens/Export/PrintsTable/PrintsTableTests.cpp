// The prints table's rules: columns rising and falling with the list's width, the compact line's
// chip fitted to the width in the panel's font, the print's changes against the session, and the
// track layout glyph painted at twice its size and tinted by its caller.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cmath>

#include "Orvin2PanelUI/Screens/Export/PrintsTable/ChipTextMeasure.h"
#include "Orvin2PanelUI/Screens/Export/PrintsTable/PrintCompactLine.h"
#include "Orvin2PanelUI/Screens/Export/PrintsTable/PrintTrackGroups.h"
#include "Orvin2PanelUI/Screens/Export/PrintsTable/PrintsTableLayout.h"
#include "Orvin2PanelUI/Screens/Export/PrintsTable/TrackLayoutGlyph.h"
#include "Orvin2Shared/Models/Export/Print.h"

namespace orvin2 {
namespace {

using ::testing::ElementsAre;
using Columns = PrintsTableLayout::RowColumns;
using Change = PrintCompactLine::Change;

// Both presets stand for the columns already on screen. Hysteresis depends on that previous state,
// so the same width can give different answers from kNone and from kAll.
constexpr Columns kNone{};
constexpr Columns kAll{true, true, true, true, true};

// Adds the flags as 0 or 1, so it says how many columns show but not which. ColumnPlanCases checks
// the identities and their order.
int shownCount(const Columns& c) {
  return c.showsSourceMenu + c.showsFormatWords + c.showsRangeAlways + c.pinsName + c.showsAudioFormat;
}

// Widening from nothing shown, each column comes in at its list width; narrowing from everything
// shown, each goes 20 points lower.
TEST(PrintsTableLayoutTest, ColumnsRiseAndFallWithTheListWidth) {
  // These are list widths, in the order the columns appear. Just below entry i there are i columns
  // and exactly at it there are i + 1, so each threshold is inclusive on the way up.
  const double rising[] = {591, 753, 823, 1025, 1149};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(shownCount(PrintsTableLayout::columnsForListWidth(rising[i] - 0.5, false, kNone)), i) << rising[i];
    EXPECT_EQ(shownCount(PrintsTableLayout::columnsForListWidth(rising[i], false, kNone)), i + 1) << rising[i];
    // The fall starts from everything shown. For the first column 591 - 20 = 571 still keeps it
    // and 570.5 drops it, so a list resized between 571 and 591 does not flicker.
    const double falling = rising[i] - PrintsTableLayout::kHysteresis;
    EXPECT_EQ(shownCount(PrintsTableLayout::columnsForListWidth(falling, false, kAll)), i + 1) << falling;
    EXPECT_EQ(shownCount(PrintsTableLayout::columnsForListWidth(falling - 0.5, false, kAll)), i) << falling;
  }
}

// This one calls columns() directly, which takes the content width and whether any print has a
// range. Its thresholds are therefore lower than the list widths above: the source menu comes in
// by 515 here against 591 there.
TEST(PrintsTableLayoutTest, ColumnPlanCases) {
  const Columns sourceOnly{.showsSourceMenu = true};
  struct Case {
    double contentWidth;
    bool ranged;
    Columns previous;
    Columns expected;
  };
  // Without a range the source menu drops at 494, keeps its state at 495 and comes in at 515. With
  // a range the range column shows even at width 0 and takes room from the rest, so the source
  // menu needs 697 to stay instead of 495. The last two rows are the audio format column: 1060 is
  // too little to bring it in from nothing, yet 1053 is enough to keep it.
  const Case cases[] = {
      {494, false, kAll, kNone},
      {495, false, sourceOnly, sourceOnly},  // between the thresholds: as it was
      {495, false, kNone, kNone},
      {515, false, kNone, sourceOnly},
      {0, true, kNone, Columns{.showsRangeAlways = true}},
      {696, true, kAll, Columns{.showsRangeAlways = true}},
      {697, true, kAll, Columns{.showsSourceMenu = true, .showsRangeAlways = true}},
      {700, false, kAll, Columns{.showsSourceMenu = true, .showsFormatWords = true}},  // stops at the pinned name
      // A later column stays off once an earlier one fails, whatever it was before.
      {1200, false, Columns{.showsAudioFormat = true},
       Columns{.showsSourceMenu = true,
               .showsFormatWords = true,
               .showsRangeAlways = true,
               .pinsName = true,
               .showsAudioFormat = true}},
      {1060, true, kNone,
       Columns{.showsSourceMenu = true, .showsFormatWords = true, .showsRangeAlways = true, .pinsName = true}},
      {1053, true, kAll, kAll},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PrintsTableLayout::columns(c.contentWidth, c.ranged, c.previous), c.expected)
        << c.contentWidth << (c.ranged ? " ranged" : "");
  }
}

// Candidates run from the longest wording to the shortest, because chipTitle takes the first that
// fits. A reordering would make the chip choose a short text while a longer one had room.
TEST(PrintCompactLineTest, ChipCandidates) {
  // The whole-session flag wins over the count: 5 tracks are passed and neither text mentions
  // them.
  EXPECT_THAT(PrintCompactLine::chipCandidates(5, true, {}), ElementsAre("All tracks", "All"));
  // A single custom value is spelled out, with one more fallback that replaces it by a count. Only
  // a count of exactly 1 takes the singular, so 0 further down reads "0 tracks".
  EXPECT_THAT(PrintCompactLine::chipCandidates(1, false, {"WAV"}),
              ElementsAre("1 track · WAV", "1 tk · WAV", "1 tk · 1 custom"));
  // With several custom values the chip gives only their number, so there is no third, shorter
  // form to add.
  EXPECT_THAT(PrintCompactLine::chipCandidates(12, false, {"WAV", "Bus 1", "a–b"}),
              ElementsAre("12 tracks · 3 custom", "12 tks · 3 custom"));
  EXPECT_THAT(PrintCompactLine::chipCandidates(0, false, {}), ElementsAre("0 tracks", "0 tks"));
}

TEST(PrintCompactLineTest, ChipTitleTakesTheFirstThatFitsRoundedUpElseTheLast) {
  const std::vector<std::string> candidates = {"long", "mid", "s"};
  // The fake charges 10 points a character less a half, so no title has a whole width and the
  // rounding up inside chipTitle decides the outcome.
  const auto measure = [](const std::string& title) { return title.size() * 10.0 - 0.5; };  // 39.5, 29.5, 9.5
  // No width known yet means no limit, so the longest title is taken without a fit test.
  EXPECT_EQ(PrintCompactLine::chipTitle(candidates, std::nullopt, measure), "long");
  EXPECT_EQ(PrintCompactLine::chipTitle(candidates, 40, measure), "long");
  EXPECT_EQ(PrintCompactLine::chipTitle(candidates, 39.5, measure), "mid");  // 39.5 rounds up to 40
  // Nothing fits in 0 points. The last candidate is returned all the same, so the chip is never
  // left without text.
  EXPECT_EQ(PrintCompactLine::chipTitle(candidates, 0, measure), "s");
  // A 200 point list leaves the title no room and the answer is 0, which chipTitle turns into the
  // shortest candidate. At 300 points the name column gets 88 and the title 61.
  EXPECT_EQ(PrintCompactLine::chipTitleWidth(200), 0);
  EXPECT_EQ(PrintCompactLine::nameColumnWidth(300), 88);
  EXPECT_EQ(PrintCompactLine::chipTitleWidth(300), 61);
}

// Measured in DejaVu Sans at the subheadline size: the long form fits a roomy list, a narrow one
// falls back to the short form.
TEST(PrintCompactLineTest, ChipTitleInThePanelFont) {
  // "WAV, MP3" is one entry of the list, so it counts as a single custom value and is spelled out
  // in the first two candidates.
  const auto candidates = PrintCompactLine::chipCandidates(12, false, {"WAV, MP3"});
  const double longWidth = ChipTextMeasure::width(candidates[0]);
  const double shortWidth = ChipTextMeasure::width(candidates[1]);
  ASSERT_GT(longWidth, shortWidth);
  EXPECT_GT(shortWidth, 40);  // a real font, not an empty measure
  // The rounded-up width is the smallest that still takes the long title. One point less must fall
  // to the second candidate, which relies on the short form being at least a whole point narrower.
  EXPECT_EQ(PrintCompactLine::chipTitle(candidates, std::ceil(longWidth), ChipTextMeasure::width), candidates[0]);
  EXPECT_EQ(PrintCompactLine::chipTitle(candidates, std::ceil(longWidth) - 1, ChipTextMeasure::width), candidates[1]);
}

TEST(PrintCompactLineTest, ChangesAgainstTheSessionAndTheirHelp) {
  Print plain;
  EXPECT_THAT(PrintCompactLine::changes(plain), ElementsAre());
  plain.formatOverrides = std::vector<MultipleAudioFormat>{};  // present but empty: no change
  EXPECT_THAT(PrintCompactLine::changes(plain), ElementsAre());

  Print own;
  // Several formats make one change, joined in their stored order, not one change for each format.
  own.formatOverrides =
      std::vector<MultipleAudioFormat>{{.audioFormat = AudioFormat::wav}, {.audioFormat = AudioFormat::mp3}};
  // The leading "Active. " is a status word in the route's name; the change shows only "Bus 1".
  own.routeOutput = RouteOutput{.name = "Active. Bus 1"};
  own.startTime = "00:00:10:00";
  own.stopTime = "00:00:20:00";
  const auto changes = PrintCompactLine::changes(own);
  EXPECT_THAT(changes,
              ElementsAre(Change{Change::Kind::audioFormat, "WAV, MP3"}, Change{Change::Kind::mixSource, "Bus 1"},
                          Change{Change::Kind::range, "00:00:10:00–00:00:20:00"}));
  // The help text is built from whatever changes it is handed, so passing one gives a sentence
  // about that one alone. With several they are separated by semicolons in the order changes()
  // returned them.
  EXPECT_EQ(PrintCompactLine::changesHelp({changes[1]}),
            "Different from the session — Mix source: Bus 1. Click for the summary.");
  EXPECT_EQ(PrintCompactLine::changesHelp(changes),
            "Different from the session — Audio format: WAV, MP3; Mix source: Bus 1; Range: 00:00:10:00–00:00:20:00. "
            "Click for the summary.");

  Print marked;
  // A marker with a name reads as number and name. One with an empty name falls back to "Marker
  // 5", so an endpoint is never a bare number.
  marked.markerRange = MarkerRange{MarkerEndpoint::marker(4, "Chorus"), MarkerEndpoint::marker(5, "")};
  EXPECT_EQ(PrintCompactLine::rangeText(marked), "4 · Chorus → Marker 5");
}

TEST(PrintCompactLineTest, SettingRowsMarkThePrintsOwnValues) {
  using Row = PrintCompactLine::SettingRow;
  // The status word can also trail the name: "Out 1-2 Inactive." is shown as "Out 1-2".
  const RouteOutput sessionSource{.name = "Out 1-2 Inactive."};
  Print plain;
  // An empty override list counts as none, so the row shows the session's format and is not marked
  // custom.
  plain.formatOverrides = std::vector<MultipleAudioFormat>{};
  EXPECT_THAT(PrintCompactLine::settingRows(plain, "3 tracks", "WAV 24-bit 48 kHz", sessionSource),
              ElementsAre(Row{"Tracks", "3 tracks", false, "Open this print to change its tracks"},
                          Row{"Audio format", "WAV 24-bit 48 kHz", false, "Open this print to change its audio format"},
                          Row{"Mix source", "Out 1-2", false, "Open this print to change its mix source"},
                          Row{"Range", "Whole session", false, "Open this print to change its range"}));
  // Index 2 is the mix source row. The source is looked for in turn: the print's own output, then
  // its inherited source, then the session's, and with none of them the row says "No mapped
  // output".
  EXPECT_EQ(PrintCompactLine::settingRows(plain, "", "", std::nullopt)[2].value, "No mapped output");
  plain.inheritedSource = RouteOutput{.name = "Bus 3"};
  EXPECT_EQ(PrintCompactLine::settingRows(plain, "", "", sessionSource)[2].value, "Bus 3");

  Print own;
  own.routeOutput = RouteOutput{.name = "Bus 1"};
  // A start without a stop is already a custom range, and the missing end is left blank after the
  // dash.
  own.startTime = "1";
  const auto rows = PrintCompactLine::settingRows(own, "", "WAV", sessionSource);
  EXPECT_EQ(rows[2], (Row{"Mix source", "Bus 1", true, "Open this print to change its mix source"}));
  EXPECT_EQ(rows[3].value, "1–");
  EXPECT_TRUE(rows[3].isCustom);
  EXPECT_EQ(rows[2].helpText(), "Bus 1. Open this print to change its mix source");
}

TEST(PrintCompactLineTest, BadgeAndLayoutButtonTexts) {
  // A print without tracks is the whole mix. The mode decides between mute and solo only once
  // there are tracks.
  Print whole;
  Print muted{.tracks = {varda::protools::Track{.name = "Kick"}}, .mode = Mode::mute, .isSetSoloExport = false};
  Print soloed{.tracks = {varda::protools::Track{.name = "Kick"}}};
  EXPECT_EQ(PrintCompactLine::badge(whole), PrintCompactLine::Badge::wholeMix);
  EXPECT_EQ(PrintCompactLine::badge(muted), PrintCompactLine::Badge::mute);
  EXPECT_EQ(PrintCompactLine::badge(soloed), PrintCompactLine::Badge::solo);
  EXPECT_EQ(PrintCompactLine::badgeTexts(PrintCompactLine::Badge::mute).help,
            "Mute — renders the session without this print's tracks. Click for Solo.");
  EXPECT_EQ(PrintCompactLine::badgeTexts(PrintCompactLine::Badge::wholeMix).letter, "F");
  // The first argument asks for individual files and the second says the print is a mute. Mute
  // takes over the help text, while the accessibility label still names the stored layout.
  EXPECT_EQ(PrintCompactLine::layoutButtonTexts(true, true).help, "Mute prints always render one summed file");
  EXPECT_EQ(PrintCompactLine::layoutButtonTexts(true, true).accessibilityLabel, "Individual files");
  EXPECT_EQ(PrintCompactLine::layoutButtonTexts(false, false).help,
            "Grouped — one summed file. Click for one file per track.");
}

// The track list groups by category in order of first appearance, never sorted; an empty category
// is "Unclassified" in its grey; a key the colour table does not know (letter case counts) is dark.
TEST(PrintTrackGroupsTest, GroupsByCategoryInOrderOfFirstAppearance) {
  using varda::protools::Track;
  using Group = PrintTrackGroups::Group;
  // Track colours carry alpha in their top byte, which the groups drop: 0x80445566 becomes
  // 0x445566. A track with no colour set comes out as 0x000000.
  const std::vector<Track> tracks{
      Track{.name = "Kick", .category = "drums", .color = 0xFF112233},
      Track{.name = "Sub", .category = "bass", .color = 0x80445566},
      Track{.name = "Snare", .category = "drums"},
      Track{.name = "Room", .category = ""},
      Track{.name = "Lead", .category = "Vocal"},
      Track{.name = "Foley", .category = "room tone"},
  };
  // Snare joins Kick although Sub stands between them. "Vocal" is titled "Vocals" but its colour
  // is looked up under the raw key, hence the dark 0x2A2A2A.
  EXPECT_THAT(PrintTrackGroups::groups(tracks),
              ElementsAre(Group{"Drums", 0xFF9500, {{"Kick", 0x112233}, {"Snare", 0x000000}}},
                          Group{"Bass", 0xAF52DE, {{"Sub", 0x445566}}},
                          Group{"Unclassified", 0x8E8E93, {{"Room", 0x000000}}},
                          Group{"Vocals", 0x2A2A2A, {{"Lead", 0x000000}}},
                          Group{"Room Tone", 0x2A2A2A, {{"Foley", 0x000000}}}));
  EXPECT_TRUE(PrintTrackGroups::groups({}).empty());
  EXPECT_EQ(PrintTrackGroups::categoryRgb("woodwinds"), 0xA2845Eu);
  EXPECT_EQ(PrintTrackGroups::categoryRgb("synth"), 0x30B0C7u);
}

TEST(TrackLayoutGlyphTest, SizesAndStroke) {
  // The stroke is a seventh of the height but not thinner than 1.2: a height of 7 would give 1.0
  // and is raised.
  EXPECT_DOUBLE_EQ(TrackLayoutGlyph::strokeWidth(10), 10.0 / 7);
  EXPECT_DOUBLE_EQ(TrackLayoutGlyph::strokeWidth(7), 1.2);
  EXPECT_DOUBLE_EQ(TrackLayoutGlyph::width(9), 11.25);
  const QImage image = TrackLayoutGlyph::templateImage(true, 9);
  // Height 9 gives a width of 11.25, so at twice the size the image is 22.5 by 18 pixels, and the
  // odd half pixel is rounded up to 23 so that no stroke is cut.
  EXPECT_EQ(image.size(), QSize(23, 18));
  EXPECT_DOUBLE_EQ(image.devicePixelRatio(), 2);
}

// The two layouts differ where their strokes do: the individual glyph's middle stroke starts at
// .38w, the grouped glyph's at 0; the grouped glyph's upper stroke bends down towards .72w.
TEST(TrackLayoutGlyphTest, PaintsEachLayoutsStrokesBlackOnClearAndTakesTheCallersTint) {
  const double height = 20;
  const QImage individual = TrackLayoutGlyph::templateImage(true, height);
  const QImage grouped = TrackLayoutGlyph::templateImage(false, height);
  // Takes fractions of the glyph's width and height and turns them into pixels of the doubled
  // image. At height 20 the image is 50 by 40, so (0.15, 0.5) reads pixel (7, 20).
  const auto alphaAt = [&](const QImage& image, double x, double y) {
    return qAlpha(
        image.pixel(static_cast<int>(x * TrackLayoutGlyph::width(height) * 2), static_cast<int>(y * height * 2)));
  };
  EXPECT_EQ(alphaAt(individual, 0.15, 0.5), 0);
  EXPECT_GT(alphaAt(grouped, 0.15, 0.5), 200);
  EXPECT_GT(alphaAt(individual, 0.8, 0.5), 200);
  EXPECT_GT(alphaAt(grouped, 0.6, 0.31), 200);
  EXPECT_EQ(alphaAt(individual, 0.6, 0.31), 0);
  EXPECT_EQ(alphaAt(individual, 0.9, 0.12), 0);
  // The mask removes the alpha byte, leaving the colour alone to be compared with black. The pixel
  // is (40, 20), inside the middle stroke.
  EXPECT_EQ(
      QColor::fromRgba(individual.pixel(static_cast<int>(0.8 * 25 * 2), static_cast<int>(0.5 * 40))).rgb() & 0xFFFFFF,
      0u);

  // Tinting keeps the template's alpha and replaces its colour: (40, 20) lies on a stroke and
  // takes the caller's orange, while (5, 20), left of the stroke's start, stays clear.
  const QImage tinted = TrackLayoutGlyph::tinted(individual, QColor(255, 107, 61));
  const QColor middle = QColor::fromRgba(tinted.pixel(40, 20));
  EXPECT_EQ(middle.red(), 255);
  EXPECT_EQ(middle.green(), 107);
  EXPECT_EQ(qAlpha(tinted.pixel(5, 20)), 0);
}

}  // namespace
}  // namespace orvin2
