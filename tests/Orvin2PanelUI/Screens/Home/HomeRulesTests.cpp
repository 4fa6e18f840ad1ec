// The home screen's rules: workflow entry texts, the recognised category of a file, the session
// intake's decisions, and what the screen shows per layout and Pro Tools state.
#include <gtest/gtest.h>

#include <tuple>

#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelUI/Screens/Home/HomeButtons.h"
#include "Orvin2PanelUI/Screens/Home/HomeScreenRules.h"
#include "Orvin2PanelUI/Screens/Home/RecognizedCategory.h"
#include "Orvin2PanelUI/Screens/Home/SessionIntakeRules.h"

namespace orvin2 {
namespace {

using orvin::editor::TrackCategory;

TEST(HomeButtonsTest, TextsDependOnlyOnWhetherASessionIsOpen) {
  const std::optional<std::string> none;
  // An engaged optional holding an empty string still counts as an open session, so the check must
  // be on the optional and not on whether the name has text.
  const std::optional<std::string> empty = std::string();
  const std::optional<std::string> named = std::string("Mix");
  EXPECT_EQ(HomeButtons::subtitle(OrganizeButtons::useCurrentSession, none), "Waiting for a session to open");
  EXPECT_EQ(HomeButtons::subtitle(OrganizeButtons::useCurrentSession, empty), "Rename, reorder and recolor its tracks");
  EXPECT_EQ(HomeButtons::subtitle(ExportButtons::useCurrentSession, named), "Bounce stems or a mix from it");
  EXPECT_EQ(HomeButtons::subtitle(ExportButtons::useCurrentSession, none), "Waiting for a session to open");
  // These two entries need no open session, so their subtitles must be the same with and without
  // one.
  for (const auto& session : {none, named}) {
    EXPECT_EQ(HomeButtons::subtitle(ExportButtons::openExistingSession, session), "Browse for a .ptx on disk");
    EXPECT_EQ(HomeButtons::subtitle(ImportButtons::dropAudioFiles, session), "or choose files…");
  }
  EXPECT_EQ(HomeButtons::title(OrganizeButtons::openExistingSession), "Open a Session…");
  EXPECT_EQ(HomeButtons::icon(ExportButtons::useCurrentSession), "tray.and.arrow.up");
  EXPECT_EQ(HomeButtons::icon(ImportButtons::dropAudioFiles), "waveform.badge.plus");
}

// Raw values outside an entry list give nullopt rather than an entry that does not exist. Import
// accepts 0 but not 1, and export already refuses 2, so each list has its own bound.
TEST(HomeButtonsTest, OnlyKnownRawValuesMakeEntries) {
  EXPECT_EQ(HomeButtons::importButton(0), ImportButtons::dropAudioFiles);
  EXPECT_EQ(HomeButtons::importButton(1), std::nullopt);
  EXPECT_EQ(HomeButtons::organizeButton(1), OrganizeButtons::openExistingSession);
  EXPECT_EQ(HomeButtons::exportButton(2), std::nullopt);
  EXPECT_EQ(HomeButtons::organizeButton(255), std::nullopt);
}

// The confident flag is set by itself beside a matching score, 0.9 or 0.2, so that the two never
// contradict each other in a test row.
AudioClassification verdict(std::string label, bool confident, std::vector<std::string> instruments = {}) {
  AudioClassification classification;
  classification.label = std::move(label);
  classification.isConfident = confident;
  classification.confidence = confident ? 0.9 : 0.2;
  classification.instruments = std::move(instruments);
  return classification;
}

ImportCategoryDefault category(std::string name, std::uint32_t color, std::vector<std::string> words) {
  ImportCategoryDefault result;
  // The id takes its copy before the next line moves the name away; in the other order it would be
  // empty.
  result.id = name;
  result.name = std::move(name);
  result.colorArgb = color;
  // Each word fills both text fields of an instrument. With no words the category still has its
  // place in the order but lists no instruments.
  for (auto& word : words) result.instruments.push_back({word, word, false});
  return result;
}

// Each row runs one verdict through the settings and the colour style. A confident label found
// among a category's instruments takes that category's name, as "vocal" becomes "Vox". A confident
// label nobody lists keeps its own name with a capital, as "brass" becomes "Brass". Without a
// confident verdict the name is "Unclassified", whatever the settings.
TEST(RecognizedCategoryTest, CategoryAndColourPerVerdictSettingsAndStyle) {
  const std::vector<ImportCategoryDefault> configured{category("Drums", 0xFF112233, {"drums", "kick"}),
                                                      category("Vox", 0xFF445566, {"vocal"})};
  const std::vector<ImportCategoryDefault> noCategories;
  struct Case {
    const char* what;
    std::optional<AudioClassification> classification;
    // A pointer lets the rows share the two lists above, which must outlive the table.
    const std::vector<ImportCategoryDefault>* categories;
    ColourStyle style;
    TrackCategory expected;
  };
  // In the first three rows the style alone decides the colour once a category has matched: the
  // palette keeps the configured 0xFF112233, monochrome changes its last byte from 0x33 to 0x5F,
  // and no colour gives 0xFF2A2A2A. The name is the category's in all three. That same 0xFF2A2A2A
  // also serves the unclassified rows, so a colour alone does not tell which case produced it.
  const std::vector<Case> cases{
      {"configured, palette", verdict("drums", true), &configured, ColourStyle::colorPalette, {"Drums", 0xFF112233}},
      {"configured, monochrome", verdict("drums", true), &configured, ColourStyle::monochrome, {"Drums", 0xFF11225F}},
      {"configured, no colour", verdict("vocal", true), &configured, ColourStyle::none, {"Vox", 0xFF2A2A2A}},
      {"confident, no category takes it", verdict("brass", true), &configured, ColourStyle::colorPalette,
       {"Brass", 0xFF2A2A2A}},
      {"not confident", verdict("brass", false), &configured, ColourStyle::colorPalette, {"Unclassified", 0xFF2A2A2A}},
      {"no verdict", std::nullopt, &configured, ColourStyle::colorPalette, {"Unclassified", 0xFF2A2A2A}},
      {"no categories, confident", verdict("guitar", true), &noCategories, ColourStyle::monochrome,
       {"Guitar", 0xFF28CD41}},
      {"no categories, label case differs", verdict("Guitar", true), &noCategories, ColourStyle::colorPalette,
       {"Guitar", 0xFF2A2A2A}},
      {"no categories, not confident", verdict("guitar", false), &noCategories, ColourStyle::colorPalette,
       {"Unclassified", 0xFF2A2A2A}},
      {"no categories, no verdict", std::nullopt, &noCategories, ColourStyle::colorPalette,
       {"Unclassified", 0xFF2A2A2A}},
  };
  for (const auto& row : cases) {
    // The row's text is added to both checks below, since the loop would otherwise not tell which
    // case failed.
    const TrackCategory made = RecognizedCategory::make(row.classification, *row.categories, row.style);
    EXPECT_EQ(made.name, row.expected.name) << row.what;
    EXPECT_EQ(made.color, row.expected.color) << row.what;
  }
}

TEST(SessionIntakeRulesTest, ClipsMapWithFreshIdsAndNoNames) {
  // The clips use the same file on purpose: placements need separate ids even then, so an id
  // cannot be derived from the path. The first clip starts at 1.5, lasts 2.0 and begins 0.25 into
  // its source. The second has no duration, which must stay absent and not turn into zero.
  const std::vector<varda::protools::SessionClipImport> clips{{"/a/Kick.wav", 1.5, 2.0, 0.25, "Kick-01"},
                                                              {"/a/Kick.wav", 4.0, std::nullopt, 0, "Kick-02"}};
  const auto placements = SessionIntakeRules::clipPlacements(clips);
  // The size is asserted, not just expected, because the lines below index both elements.
  ASSERT_EQ(placements.size(), 2u);
  EXPECT_NE(placements[0].id, placements[1].id);
  EXPECT_EQ(placements[0].fileURL, clips[0].fileURL);
  EXPECT_EQ(placements[0].startTime, 1.5);
  EXPECT_EQ(placements[0].sourceStart, 0.25);
  EXPECT_EQ(placements[0].duration, 2.0);
  EXPECT_EQ(placements[1].duration, std::nullopt);
  // The clip's own name, "Kick-01", is dropped on purpose, so the placement arrives without one.
  EXPECT_EQ(placements[0].name, std::nullopt);
}

// A category's position in the configured order is its rank, and one that is not listed ranks
// after all that are. The right half wins only with a strictly lower rank, so a tie keeps the
// left. With Drums at 0 and Gtr at 1, guitar / drums gives drums because 0 is below 1, while with
// an empty order both halves tie and the same pair gives guitar.
TEST(SessionIntakeRulesTest, PairTakesTheRightHalfOnlyWhenItsCategoryComesFirst) {
  const std::vector<ImportCategoryDefault> order{category("Drums", 1, {}), category("Gtr", 2, {})};
  const TrackCategory drums{"Drums", 1}, guitar{"Gtr", 2}, other{"Other", 3};
  struct Case {
    TrackCategory left, right;
    std::vector<ImportCategoryDefault> order;
    TrackCategory expected;
  };
  const std::vector<Case> cases{
      {guitar, drums, order, drums},  // right half's category comes first
      {drums, guitar, order, drums},  // left half's comes first
      {guitar, guitar, order, guitar},
      {guitar, other, order, guitar},  // right half not configured
      {other, drums, order, drums},    // left half not configured counts as last
      {other, other, order, other},
      {guitar, drums, {}, guitar},  // no categories
  };
  for (const auto& row : cases) {
    EXPECT_EQ(SessionIntakeRules::pairCategory(row.left, row.right, row.order), row.expected)
        << row.left.name << " / " << row.right.name;
  }
}

// The shown name and the source name are given separately because the rename pass compares them:
// equal names mean an untouched track, different ones a track that was already renamed.
orvin::editor::Track track(std::string name, std::string sourceName) {
  return orvin::editor::Track(platform::Uuid::random(), std::move(name), {}, 0, {}, std::move(sourceName));
}

TEST(SessionIntakeRulesTest, RenamePassLeavesRenamedTracksAndUselessSuggestionsAlone) {
  // The two lists are matched by position, original name first and suggestion second. "Kick"
  // occurs at positions 0 and 2, and the later "Kick Out" must not overwrite "Kick In".
  const auto map = SessionIntakeRules::renameMap({"Kick", "Gtr", "Kick", "Pad", "Bass"},
                                                 {"Kick In", "Guitar", "Kick Out", "", "Bass"});
  EXPECT_EQ(map.at("Kick"), "Kick In");  // the first of a repeated name wins

  // Each track but the first has a reason to be left alone: "My Guitar" no longer bears its source
  // name, the suggestion for "Pad" is empty, the one for "Bass" equals the present name, and
  // "Unknown" has no suggestion at all.
  const std::vector<orvin::editor::Track> tracks{track("Kick", "Kick"), track("My Guitar", "Gtr"), track("Pad", "Pad"),
                                                 track("Bass", "Bass"), track("Unknown", "Unknown")};
  const auto renames = SessionIntakeRules::renames(tracks, map);
  ASSERT_EQ(renames.size(), 1u);
  EXPECT_EQ(renames[0].first, tracks[0].id);
  EXPECT_EQ(renames[0].second, "Kick In");

  // The copy keeps the tracks' ids and source names, so only the changed name can stop the second
  // pass. "Kick In" differs from the source name "Kick", which marks the track as renamed.
  auto renamed = tracks;
  renamed[0].name = "Kick In";
  EXPECT_TRUE(SessionIntakeRules::renames(renamed, map).empty());  // a second pass changes nothing
}

TEST(SessionIntakeRulesTest, NamingFileNamesAndTheNoClipsMessage) {
  // Surrounding spaces are trimmed before the extension is added, so they do not end up inside the
  // file name.
  EXPECT_EQ(SessionIntakeRules::namingFileName(" Gtr "), "Gtr.wav");
  // Without a session name the message falls back to "the session" inside the same quotation
  // marks.
  EXPECT_EQ(SessionIntakeRules::noClipsMessage(std::nullopt),
            "Opened “the session”, but couldn’t read its clips — the session may use media Orvin can’t map yet "
            "(e.g. an AAF import).");
  // Searching backwards from position 0 can only match at the start, so this checks the prefix
  // without repeating the whole message.
  EXPECT_EQ(SessionIntakeRules::noClipsMessage(std::string("Song")).rfind("Opened “Song”, but", 0), 0u);
}

// Elements drop out as the width shrinks: compact keeps the header but loses the title, the
// recents and the workflow row, and narrow loses the header too. Spacing, margin and drop zone
// height are set per width, so a changed value must be adjusted here as well.
TEST(HomeScreenRulesTest, LayoutPerWidth) {
  const HomeLayout regular = HomeScreenRules::layout(LayoutWidth::regular);
  EXPECT_TRUE(regular.showsHeader && regular.showsTitle && regular.showsRecents && regular.workflowsInRow);
  EXPECT_EQ(regular.outerMargin, 30);
  EXPECT_EQ(regular.dropZoneHeight, 150);

  const HomeLayout compact = HomeScreenRules::layout(LayoutWidth::compact);
  EXPECT_TRUE(compact.showsHeader);
  EXPECT_FALSE(compact.showsTitle || compact.showsRecents || compact.workflowsInRow);
  EXPECT_EQ(compact.workflowSpacing, 20);

  const HomeLayout narrow = HomeScreenRules::layout(LayoutWidth::narrow);
  EXPECT_FALSE(narrow.showsHeader || narrow.showsTitle || narrow.showsRecents || narrow.workflowsInRow);
  EXPECT_EQ(narrow.workflowSpacing, 14);
  EXPECT_EQ(narrow.outerMargin, 26);
  EXPECT_EQ(narrow.dropZoneHeight, 120);
  EXPECT_TRUE(narrow.isMini);
}

// The receipt depends on the connection alone. The card also depends on whether its workflow needs
// a saved file, which is why one open session can be live for export and not for organize.
TEST(HomeScreenRulesTest, ReceiptAndCardPerConnection) {
  using Kind = ProToolsConnection::Kind;
  const ProToolsConnection session{Kind::session, "Song"};
  EXPECT_EQ(HomeScreenRules::receipt(session).text, "Reading “Song”.");
  EXPECT_EQ(HomeScreenRules::receipt({Kind::noSession, ""}).text, "Pro Tools is running — open a session in it.");
  EXPECT_EQ(HomeScreenRules::receipt({Kind::notConnected, ""}).symbol, "exclamationmark.circle");

  struct Case {
    ProToolsConnection connection;
    // A card is blocked only when a path is needed and absent; an absent path alone does no harm.
    bool needsPath, hasPath;
    std::string title, subtitle;
    bool live;
  };
  const std::vector<Case> cases{
      {{Kind::notConnected, ""}, true, false, "Pro Tools Not Connected", "Launch Pro Tools to connect", false},
      {{Kind::noSession, ""}, false, false, "No Session Open", "Open a session in Pro Tools", false},
      {session, true, false, "Song", "Save the session in Pro Tools first", false},  // organize, never saved
      {session, false, false, "Song", "48 kHz · 24-bit", true},                      // export, never saved
      {session, true, true, "Song", "48 kHz · 24-bit", true},
  };
  for (const auto& row : cases) {
    // The format line is passed in ready made and appears only on live cards; the others use the
    // subtitle to say what the user has to do first.
    const auto card = HomeScreenRules::currentSessionCard(row.connection, row.needsPath, row.hasPath, "48 kHz · 24-bit");
    EXPECT_EQ(card.title, row.title);
    EXPECT_EQ(card.subtitle, row.subtitle);
    EXPECT_EQ(card.isLive, row.live) << row.subtitle;
  }
}

TEST(HomeScreenRulesTest, FormatLineRoundsToWholeKilohertzWhenClose) {
  // 47952 Hz is 47.952 kHz and shows as "48", without a trailing ".0", while 44056 Hz is 44.056
  // and shows as "44.1". Zero input still gives a line instead of failing.
  const std::vector<std::pair<std::pair<double, long long>, std::string>> cases{
      {{48000, 24}, "48 kHz · 24-bit"},   {{44100, 16}, "44.1 kHz · 16-bit"}, {{88200, 24}, "88.2 kHz · 24-bit"},
      {{47952, 24}, "48 kHz · 24-bit"},   {{44056, 24}, "44.1 kHz · 24-bit"}, {{0, 0}, "0 kHz · 0-bit"},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(HomeScreenRules::formatLine(input.first, input.second), expected);
  }
  EXPECT_EQ(HomeScreenRules::proToolsNotRunningMessage(AppState::exportScreen, "Song"),
            "Export works on the session Pro Tools has open. Orvin will launch Pro Tools and open “Song” to continue.");
  // Nine characters cover "Organize" and the space after it, so only the workflow name at the
  // start is compared.
  EXPECT_EQ(HomeScreenRules::proToolsNotRunningMessage(AppState::organize, "Song").substr(0, 9), "Organize ");
}

TEST(HomeScreenRulesTest, RecentCardsNameTheirWorkflowAndCountTracks) {
  // States that are no reopenable workflow share the clock symbol and an empty name, so the card
  // has no operation to announce.
  const std::vector<std::tuple<AppState, std::string_view, std::string_view>> operations{
      {AppState::organize, "square.grid.2x2", "Organize"},
      {AppState::exportScreen, "tray.and.arrow.up", "Export"},
      {AppState::import, "tray.and.arrow.down", "Import"},
      {AppState::processing, "clock", ""},
      {AppState::dashboard, "clock", ""},
  };
  for (const auto& [state, symbol, name] : operations) {
    // The extra parentheses keep the comma inside the braces from being read as a separator of
    // macro arguments.
    EXPECT_EQ(HomeScreenRules::recentOperation(state), (RecentRowOperation{symbol, name}));
  }
  // Only a count of exactly 1 takes the singular; zero is plural.
  EXPECT_EQ(HomeScreenRules::recentSubtitle("Today", 0), "Today · 0 tracks");
  EXPECT_EQ(HomeScreenRules::recentSubtitle("Today", 1), "Today · 1 track");
  EXPECT_EQ(HomeScreenRules::recentSubtitle("Yesterday", 2), "Yesterday · 2 tracks");
}

}  // namespace
}  // namespace orvin2
