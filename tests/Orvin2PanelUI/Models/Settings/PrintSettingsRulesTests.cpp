// The session print settings page: labels, mix sources, the destination as shown, format
// summaries, one-field format edits of the draft, and the layout chosen as the panel is resized.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Orvin2PanelUI/Navigation/LayoutWidth.h"
#include "Orvin2PanelUI/Screens/Export/PrintSettingsRules.h"

namespace orvin2 {
namespace {

using Rules = PrintSettingsRules;

// PrintSettingsRules is exercised as a set of static functions that turn settings values into the
// texts, options and edited drafts a page shows. The tests build formats, routes or locations by
// hand and compare the results with exact strings or whole values. Nothing is carried from one
// call to the next except in the layout test, which feeds each width class back into the following
// step.
TEST(PrintSettingsRulesTest, RateLabels) {
  std::vector<std::string> labels;
  for (std::int64_t rate : Rules::sampleRates()) labels.push_back(Rules::rateLabel(rate));
  EXPECT_EQ(labels, (std::vector<std::string>{"44.1k", "48k", "88.2k", "96k", "176.4k", "192k"}));
  // A rate outside the offered list still gets a label, and a whole number of kilohertz has no
  // decimal: 32000 gives "32k" where 44100 gives "44.1k".
  EXPECT_EQ(Rules::rateLabel(32000), "32k");
}

TEST(PrintSettingsRulesTest, FormatSummaries) {
  MultipleAudioFormat wav;
  MultipleAudioFormat suffixed;
  suffixed.sampleRate = 48000;
  suffixed.addFormatToFileName = true;
  // Copied after the rate and the switch are set, so this format differs from suffixed in its
  // style alone.
  MultipleAudioFormat styled = suffixed;
  styled.formatSuffixStyle = FormatSuffixStyle::kiloHertzBits;
  // It inherits 48000 and the file name switch as well, yet its expected summary shows neither: an
  // MP3 is summed up by its quality.
  MultipleAudioFormat mp3 = suffixed;
  mp3.audioFormat = AudioFormat::mp3;
  MultipleAudioFormat aiff;
  aiff.audioFormat = AudioFormat::aiff;
  aiff.bitDepth = 16;
  // Explicitly off must read like the untouched default, with rate and depth as separate parts
  // instead of the joined file name suffix.
  aiff.addFormatToFileName = false;
  const struct {
    MultipleAudioFormat format;
    const char* summary;
  } cases[] = {
      {wav, "WAV · 44.1k · 24-bit"},
      {suffixed, "WAV · 48k_24bit"},
      {styled, "WAV · 48kHz24b"},
      {mp3, "MP3 · High (320 kbps)"},
      {aiff, "AIFF · 44.1k · 16-bit"},
  };
  for (const auto& c : cases) EXPECT_EQ(Rules::formatSummary(c.format), c.summary);
}

TEST(PrintSettingsRulesTest, FormatEditsTouchOneFieldOfOneFormat) {
  SettingsDraft draft;
  draft.formats.assign(3, MultipleAudioFormat{});
  // Values set on the edited format itself, so that an edit which rebuilt the format instead of
  // changing one field would fail the comparison of whole drafts.
  draft.formats[1].includeAudioTail = false;
  draft.formats[1].normalize = Normalize::on;
  draft.formats[1].routeOutput = RouteOutput{"Bus", RouteOutputType::bus, std::nullopt};
  const auto edited = Rules::editingFormat(draft, 1, [](MultipleAudioFormat& f) { f.bitDepth = 16; });
  ASSERT_TRUE(edited);
  SettingsDraft expected = draft;
  expected.formats[1].bitDepth = 16;
  EXPECT_EQ(*edited, expected);

  // The draft has three formats at positions 0 to 2, so -1 and 3 lie just outside on either side.
  // Both give no draft at all rather than an unchanged one.
  for (std::ptrdiff_t position : {-1, 3}) {
    EXPECT_FALSE(Rules::editingFormat(draft, position, [](MultipleAudioFormat& f) { f.bitDepth = 16; }));
  }
  SettingsDraft empty;
  empty.formats.clear();
  // With no format to show, position 0 falls back to a default format, so the page has values to
  // display even for an empty list.
  const MultipleAudioFormat shown = Rules::shownFormat(empty, 0);
  EXPECT_EQ(shown.audioFormat, AudioFormat::wav);
  EXPECT_EQ(shown.sampleRate, 44100);
  EXPECT_EQ(shown.bitDepth, 24);
  EXPECT_EQ(shown.mp3Quality, MP3Quality::high);
  EXPECT_EQ(shown.fileFormat, FileFormat::interleaved);
  EXPECT_FALSE(Rules::addsToFileName(shown));
  EXPECT_EQ(Rules::suffixStyle(shown), FormatSuffixStyle::underscoreBit);

  // A switch written off stays present.
  const auto off = Rules::editingFormat(draft, 0, [](MultipleAudioFormat& f) { f.addFormatToFileName = false; });
  // The field is compared directly because addsToFileName also answers false for a default format
  // and could not show that the switch was written.
  EXPECT_EQ(off->formats[0].addFormatToFileName, false);
  EXPECT_FALSE(Rules::canRemoveFormat(SettingsDraft{}));
  EXPECT_TRUE(Rules::canRemoveFormat(draft));
}

TEST(PrintSettingsRulesTest, MixSourcesOfferTheMainOutputOnce) {
  const RouteOutput mainOut{"Out 1-2", RouteOutputType::output, std::nullopt};
  // The first two entries differ from "Out 1-2" only in letter case, the "Inactive. " prefix and a
  // doubled space, so they merge with the main output. That leaves the empty choice, the main
  // output and the bus: three options.
  const std::vector<RouteOutput> offerable{
      {"out 1-2", RouteOutputType::output, std::nullopt},
      {"Inactive. Out  1-2", RouteOutputType::output, std::nullopt},
      {"Stem  Bus", RouteOutputType::bus, std::nullopt},
  };
  const auto unchosen = Rules::mixSourceOptions(std::nullopt, {}, offerable);
  ASSERT_EQ(unchosen.size(), 3u);
  EXPECT_FALSE(unchosen[0]);
  EXPECT_EQ(Rules::mixSourceLabel(unchosen[0]), "No mapped output");
  EXPECT_EQ(unchosen[1]->name, "Out 1-2") << "no main output found: Out 1-2";
  EXPECT_EQ(Rules::mixSourceLabel(unchosen[2]), "Stem Bus");

  // Once a source is chosen, even one missing from the offerable routes, the empty choice
  // disappears and the main output moves to index 0.
  const auto chosen = Rules::mixSourceOptions(RouteOutput{"Gone", {}, {}}, {}, offerable);
  ASSERT_EQ(chosen.size(), 2u);
  EXPECT_EQ(*chosen[0], mainOut);
}

TEST(PrintSettingsRulesTest, TheDestinationFolderAsShown) {
  const std::filesystem::path home = "/home/u";
  const struct {
    std::string custom;
    std::optional<std::filesystem::path> bounce;
    // A custom folder wins over the bounce folder, which is used only when the custom text is
    // empty. Home is shortened by whole path components: "/home/user2/x" begins with the
    // characters "/home/u" but does not lie inside that folder.
    const char* shown;
  } cases[] = {
      {"/home/u/Deliveries", std::nullopt, "~/Deliveries"},
      {"", std::filesystem::path("/home/u/S/Bounced Files"), "~/S/Bounced Files"},
      {"/home/user2/x", std::nullopt, "/home/user2/x"},
      {"", std::nullopt, "No folder selected"},
      {"/data/out", std::filesystem::path("/home/u/S/Bounced Files"), "/data/out"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Rules::folderDisplayPath(ExportLocation{true, c.custom, false}, c.bounce, home), c.shown);
  }
  EXPECT_EQ(Rules::chosenFolder("/data/out"), (ExportLocation{false, "/data/out", false}));
}

TEST(PrintSettingsRulesTest, TheCompactLayoutFollowsTheNarrowWidthClass) {
  LayoutWidth width = LayoutWidth::regular;
  const struct {
    double points;
    bool compact;
  } steps[] = {{650, true}, {720, true}, {760, false}, {699, true}};
  for (const auto& step : steps) {
    // The previous class is an input, so the order of the steps matters: 720 is judged from the
    // compact state that 650 left behind, not from the regular state at the start.
    width = classifiedLayoutWidth(step.points, width);
    EXPECT_EQ(Rules::usesCompactLayout(width), step.compact) << step.points;
  }
}

}  // namespace
}  // namespace orvin2
