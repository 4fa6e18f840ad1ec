// The words of a print's wide row (badge, file layout, audio formats, range, track summary,
// deletion count) and what its mix-source control offers and writes back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Orvin2PanelUI/Screens/Export/PrintsTable/PrintRowTexts.h"
#include "Orvin2PanelUI/Screens/Export/PrintsTable/PrintSourceOptions.h"
#include "Orvin2Shared/Models/Export/Print.h"

namespace orvin2 {
namespace {

using ::testing::ElementsAre;

// The tracks are value-initialised, so a test can rely on how many there are but not on anything
// inside them.
Print withTracks(int count) {
  Print print;
  for (int i = 0; i < count; ++i) print.tracks.push_back(varda::protools::Track{});
  return print;
}

TEST(PrintRowTexts, BadgesSummariesAndHelpFollowThePrint) {
  const Print wholeMix;
  // The mode is left at its default here, as it is for wholeMix, so the "S" and "F" badges differ
  // only because this print has a track.
  Print solo = withTracks(1);
  Print mute = withTracks(3);
  mute.mode = Mode::mute;
  // Set on a mute print on purpose: the summary still reads "Individual files" from this flag,
  // while the help text explains that a mute print renders one summed file.
  mute.format.individualTracks = true;

  EXPECT_EQ(PrintRowTexts::badge(wholeMix).letter, "F");
  EXPECT_EQ(PrintRowTexts::badge(wholeMix).accessibilityHint, "");
  EXPECT_EQ(PrintRowTexts::badge(solo).letter, "S");
  EXPECT_EQ(PrintRowTexts::badge(mute).letter, "M");
  // A mute print renders the session without its tracks; it silences nothing else.
  EXPECT_EQ(PrintRowTexts::badge(mute).help,
            "Mute \u2014 renders the session without this print's tracks. Click to switch to Solo.");

  EXPECT_EQ(PrintRowTexts::trackSummary(wholeMix, std::nullopt), "All tracks");
  EXPECT_EQ(PrintRowTexts::trackSummary(solo, std::nullopt), "1 track");
  // The print holds three tracks but 1 is passed, so both the number and the singular "track" must
  // follow the argument. With nullopt, the print's own tracks are counted.
  EXPECT_EQ(PrintRowTexts::trackSummary(mute, 1), "1 track") << "the heard count wins";
  EXPECT_EQ(PrintRowTexts::trackSummary(mute, std::nullopt), "3 tracks");

  EXPECT_EQ(PrintRowTexts::formatSummary(mute), "Stereo \u00B7 Individual files");
  EXPECT_EQ(PrintRowTexts::formatHelp(mute, true),
            "Mute prints always render one summed file \u2014 there is nothing to split per track");
  EXPECT_EQ(PrintRowTexts::formatHelp(solo, false),
            "Stereo \u00B7 Single file. Single file \u2014 tracks summed together. Click to render one file per track.");
}

TEST(PrintRowTexts, AudioFormatsRangesAndDeletionCounts) {
  Print print;
  EXPECT_EQ(PrintRowTexts::audioFormatText(print, "WAV: 48k24b"), "WAV: 48k24b");
  // An override list that is present but empty is a different state from no list at all, yet the
  // text must fall back to the project's in both.
  print.formatOverrides = std::vector<MultipleAudioFormat>{};
  EXPECT_EQ(PrintRowTexts::audioFormatText(print, "WAV: 48k24b"), "WAV: 48k24b") << "an empty override list";
  EXPECT_EQ(PrintRowTexts::audioFormatHelp(print), "Custom audio formats \u2014 replaces the project list for this print");
  MultipleAudioFormat mp3;
  mp3.audioFormat = AudioFormat::mp3;
  // The project text passed below is empty, so "WAV, MP3" can only come from these entries, in
  // list order. The default-constructed one reads as WAV.
  print.formatOverrides = std::vector<MultipleAudioFormat>{MultipleAudioFormat{}, mp3};
  EXPECT_EQ(PrintRowTexts::audioFormatText(print, ""), "WAV, MP3");

  // Rates print in thousands, with one decimal only when needed: 11025 gives "11.0k" and 48000
  // gives "48k". Fields left unset keep their defaults, hence 24b on the last entry.
  MultipleAudioFormat odd;
  odd.sampleRate = 11025;
  odd.bitDepth = 16;
  MultipleAudioFormat even;
  even.sampleRate = 48000;
  EXPECT_EQ(PrintRowTexts::projectAudioFormatSummary({MultipleAudioFormat{}, odd, even}),
            "WAV: 44.1k24b, WAV: 11.0k16b, WAV: 48k24b");
  EXPECT_EQ(PrintRowTexts::projectAudioFormatSummary({}), "");

  Print timed;
  // With no end time set, the text keeps its trailing dash.
  timed.startTime = "00:00:01:00";
  EXPECT_EQ(PrintRowTexts::range(timed).text, "00:00:01:00\u2013");
  EXPECT_EQ(PrintRowTexts::range(timed).kind, PrintRowTexts::RangeKind::times);
  // startTime is still set, so this print carries both kinds of range and the check below settles
  // which one takes precedence.
  timed.markerRange = MarkerRange{MarkerEndpoint::marker(4, "Chorus"), MarkerEndpoint::sessionEnd()};
  EXPECT_EQ(PrintRowTexts::range(timed).kind, PrintRowTexts::RangeKind::markers) << "markers win over times";
  EXPECT_EQ(PrintRowTexts::range(Print{}).text, "Whole session");

  // A selected row deletes as many as the count passed in, while an unselected one deletes just
  // itself: {false, 3} gives 1, and so does {false, 0}.
  struct Row {
    bool selected;
    long long count;
    long long deleted;
  };
  for (const Row& row : std::vector<Row>{{true, 3, 3}, {false, 3, 1}, {true, 1, 1}, {false, 0, 1}}) {
    EXPECT_EQ(PrintRowTexts::deletionCount(row.selected, row.count), row.deleted) << row.selected << row.count;
  }
}

TEST(PrintSourceOptions, TheInheritedSourceIsOfferedAndChoosingItClearsThePrintsOwn) {
  const RouteOutput out{"Out 1-2", RouteOutputType::output, std::string("Out 1-2")};
  const RouteOutput bus{"Bus 3-4", RouteOutputType::bus, std::nullopt};
  const RouteOutput stems{"Stems", RouteOutputType::bus, std::nullopt};
  Print print;
  // Stems is missing from the session list {out, bus}, so it is added to those two, which makes
  // three options.
  print.inheritedSource = stems;

  const auto options = PrintSourceOptions::options(print, {out, bus}, out);
  // This must be an ASSERT, because front() on an empty vector is undefined behaviour.
  ASSERT_EQ(options.size(), 3u);
  EXPECT_EQ(options.front(), stems) << "the inherited source the session lacks comes first";
  // Choosing the inherited source writes nullopt, leaving the print without a source of its own; a
  // different choice, such as bus, is written as it stands.
  EXPECT_EQ(PrintSourceOptions::written(stems, print, out), std::nullopt);
  EXPECT_EQ(PrintSourceOptions::written(bus, print, out), bus);
  RouteOutput remapped = stems;
  remapped.mappedOutput = "Out 5-6";
  EXPECT_EQ(PrintSourceOptions::written(remapped, print, out), std::nullopt) << "the mapping takes no part";

  // With no inherited source, no session outputs and no mapped output, the list still holds one
  // entry, whose title says so.
  const Print bare;
  const auto none = PrintSourceOptions::options(bare, {}, std::nullopt);
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(PrintSourceOptions::title(none.front()), "No mapped output");
  EXPECT_EQ(PrintSourceOptions::help(bus), "Mix source \u2014 Bus 3-4");
}

}  // namespace
}  // namespace orvin2
