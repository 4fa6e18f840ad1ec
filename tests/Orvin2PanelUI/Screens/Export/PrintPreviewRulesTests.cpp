// The print preview's pure rules: the bar's clock and readout, the transport's two spellings, what
// an edit changes for a preview, folders opened for the clip map, and marker ranges resolved.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Orvin2PanelUI/Screens/Export/PrintPreviewRules.h"
#include "tests/Orvin2PanelUI/Screens/Export/ExportTestPrints.h"

namespace orvin2 {
namespace {

using Rules = PrintPreviewRules;
using varda::protools::PTSLTransportState;
using ::testing::ElementsAre;

// Checks the preview's rules without a player or a session: times and transport states turned into
// display values, prints compared for what would be heard, tracks picked for the clip map, and
// marker ranges turned into positions. The functions are called through the Rules alias on data
// built inside each test. Name matching recurs throughout the later tests, where letter case and a
// format tag such as "(Stereo)" do not separate two names.
TEST(PrintPreviewRules, TheClockRoundsToWholeSecondsAndNeverFoldsMinutes) {
  // 59.5 rounds to 60 and so carries into "1:00" instead of showing 60 seconds. 75 * 60 + 3 stays
  // "75:03", with no hours field. Negative, NaN and infinite inputs read as zero.
  const struct {
    double seconds;
    const char* text;
  } cases[] = {{0, "0:00"},      {0.49, "0:00"}, {59.5, "1:00"}, {65, "1:05"},  {75 * 60 + 3, "75:03"},
               {-1, "0:00"},     {std::nan(""), "0:00"},         {std::numeric_limits<double>::infinity(), "0:00"}};
  for (const auto& c : cases) EXPECT_EQ(Rules::clock(c.seconds), c.text) << c.seconds;
  // The position is held to the length, so 250 of 200 seconds reads "3:20 / 3:20". With a length
  // of 0 the second half is dropped.
  EXPECT_EQ(Rules::timeReadout(12, 65), "0:12 / 1:05");
  EXPECT_EQ(Rules::timeReadout(250, 200), "3:20 / 3:20");
  EXPECT_EQ(Rules::timeReadout(12, 0), "0:12");
  // Progress is a fraction kept between 0 and 1: 50 of 200 gives 0.25, and positions past either
  // end stop there. A length of 0 gives 0 instead of a division by zero.
  EXPECT_DOUBLE_EQ(Rules::progress(50, 200), 0.25);
  EXPECT_DOUBLE_EQ(Rules::progress(250, 200), 1);
  EXPECT_DOUBLE_EQ(Rules::progress(-3, 200), 0);
  EXPECT_DOUBLE_EQ(Rules::progress(5, 0), 0);
}

// Both the "TState_" and the "TS_" spelling must reach the same state, since later checks such as
// isRolling work on the state and not on its text. A token with no matching state keeps its full
// original text, prefix included, and does not count as rolling.
TEST(PrintPreviewRules, ATStateTokenReadsAsTheStateItSpells) {
  const struct {
    const char* token;
    PTSLTransportState expected;
  } cases[] = {{"TState_TransportPlaying", PTSLTransportState(PTSLTransportState::Kind::playing)},
               {"TState_TransportStopped", PTSLTransportState(PTSLTransportState::Kind::stopped)},
               {"TS_TransportRecording", PTSLTransportState(PTSLTransportState::Kind::recording)},
               {"TState_TransportCueing", PTSLTransportState::other("TState_TransportCueing")},
               {"TS_TransportScrubbing", PTSLTransportState::other("TS_TransportScrubbing")}};
  for (const auto& c : cases) EXPECT_EQ(Rules::normalised(PTSLTransportState::fromToken(c.token)), c.expected) << c.token;
  EXPECT_EQ(Rules::describe(PTSLTransportState::other("")), "unreadable body");
  EXPECT_EQ(Rules::describe(PTSLTransportState(PTSLTransportState::Kind::playingHalfSpeed)), "playing (half speed)");
  EXPECT_TRUE(Rules::isRolling(PTSLTransportState(PTSLTransportState::Kind::recording)));
  EXPECT_FALSE(Rules::isRolling(PTSLTransportState::other("TState_TransportCueing")));
}

// Compares the fields that affect what is heard. Renaming a print or marking it as a favourite
// must not count as a difference, whereas reordering its tracks does, even though the set of
// tracks is the same.
TEST(PrintPreviewRules, OnlyWhatThePreviewPlaysCountsAsADifference) {
  const Print base = exporttest::print("Drums", {exporttest::track("Kick"), exporttest::track("Snare")});
  const struct {
    const char* label;
    // A plain function pointer is enough because the lambdas capture nothing; each one edits the
    // print it is handed.
    void (*edit)(Print&);
    bool differs;
  } cases[] = {
      {"name", [](Print& p) { p.name = "Other"; }, false},
      {"favourite", [](Print& p) { p.favorite = true; }, false},
      {"mode", [](Print& p) { p.isSetSoloExport = !p.isSetSoloExport; }, true},
      {"track order", [](Print& p) { std::swap(p.tracks[0], p.tracks[1]); }, true},
      {"start", [](Print& p) { p.startTime = "00:00:01:00"; }, true},
      {"markers", [](Print& p) { p.markerRange = MarkerRange{MarkerEndpoint::sessionStart(), MarkerEndpoint::sessionEnd()}; }, true},
  };
  for (const auto& c : cases) {
    // A fresh copy per row keeps one edit from leaking into the next comparison.
    Print edited = base;
    c.edit(edited);
    EXPECT_EQ(Rules::previewInputsDiffer(base, edited), c.differs) << c.label;
  }
  // The same print is built up in steps, so the order of these lines matters. Without a range it
  // plays from the session start, and typed times end that. Adding a marker range brings it back
  // although the typed times are still set, so the marker range outranks them here.
  Print ranged = base;
  EXPECT_TRUE(Rules::playsFromSessionStart(ranged));
  ranged.startTime = "00:00:01:00";
  ranged.stopTime = "00:00:02:00";
  EXPECT_FALSE(Rules::playsFromSessionStart(ranged));
  ranged.markerRange = MarkerRange{MarkerEndpoint::marker(1, "Verse"), MarkerEndpoint::marker(2, "")};
  EXPECT_TRUE(Rules::playsFromSessionStart(ranged));
}

TEST(PrintPreviewRules, FoldersBringTheirMembersOnceAndTracksAreChosenByNormalisedName) {
  const std::vector<varda::protools::Track> session{
      exporttest::folder("Drums"), exporttest::track("Kick", "Drums"), exporttest::folder("Toms", "Drums"),
      exporttest::track("Tom 1", "Toms"), exporttest::track("Bass")};
  // The requested names come first, in the caller's own spelling, followed by members found
  // through nested folders: Drums leads to Toms and Toms to Tom 1. Kick is also a member of Drums
  // but is not added again, because "kick" was already asked for.
  EXPECT_THAT(Rules::expandingFolders({"drums", "kick"}, session), ElementsAre("drums", "kick", "Toms", "Tom 1"));
  EXPECT_THAT(Rules::expandingFolders({"Bass"}, {exporttest::track("Bass")}), ElementsAre("Bass"));

  const std::vector<varda::protools::SessionTrackImport> arrangement{
      {"Kick (Stereo)", {{"/a/kick.wav", 0, 1.0, 0, "Kick"}}}, {"Snare", {{"/a/snare.wav", 0, 1.0, 0, "Snare"}}}, {"Empty", {}}};
  const auto names = [](const std::vector<varda::protools::SessionTrackImport>& tracks) {
    std::vector<std::string> result;
    for (const auto& t : tracks) result.push_back(t.name);
    return result;
  };
  // The flag chooses between keeping the named tracks and keeping all the others. Empty has no
  // clips and is absent both ways: it is dropped when named, and dropped again when it is not.
  EXPECT_THAT(names(Rules::tracksNamed(arrangement, {"kick", "Empty"}, true)), ElementsAre("Kick (Stereo)"));
  EXPECT_THAT(names(Rules::tracksNamed(arrangement, {"kick"}, false)), ElementsAre("Snare"));
  // Names enter the key normalised and sorted, so the same tracks picked in another order, or
  // spelled with a format tag, share one key. The prefix stays in front as given.
  EXPECT_EQ(Rules::clipMapKey("solo:", {"Snare", "Kick (Stereo)"}), "solo:kick|snare");
}

// The two ends are resolved independently. Marker 4 "Chorus" has no number in the session, so its
// name leads to marker 9 and the start "96000", while the session end beside it gives no stop.
TEST(PrintPreviewRules, AMarkerRangeResolvesByNumberThenByNameElseNothing) {
  const std::vector<MarkerOption> markers{{3, "Verse"}, {9, "Chorus"}};
  const std::map<std::int64_t, std::string> starts{{3, "48000"}, {9, "96000"}};
  const struct {
    const char* label;
    MarkerRange range;
    // An empty stop stands both for the session's end and for a marker that could not be found, so
    // the resolved value alone does not tell them apart. The session start, by contrast, is a real
    // position, "0".
    std::optional<std::string> start;
    std::optional<std::string> stop;
  } cases[] = {
      {"by number", {MarkerEndpoint::marker(3, "Verse"), MarkerEndpoint::marker(9, "Chorus")}, "48000", "96000"},
      {"deleted, made again under its name", {MarkerEndpoint::marker(4, "Chorus"), MarkerEndpoint::sessionEnd()},
       "96000", std::nullopt},
      {"gone", {MarkerEndpoint::marker(5, "Bridge"), MarkerEndpoint::marker(6, "")}, std::nullopt, std::nullopt},
      {"session start", {MarkerEndpoint::sessionStart(), MarkerEndpoint::marker(3, "")}, "0", "48000"},
  };
  for (const auto& c : cases) {
    const auto resolved = Rules::resolve(c.range, markers, starts);
    EXPECT_EQ(resolved.start, c.start) << c.label;
    EXPECT_EQ(resolved.stop, c.stop) << c.label;
  }
}

}  // namespace
}  // namespace orvin2
