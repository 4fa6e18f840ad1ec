/*
 * Exercises the planning behind organizing a session, on plain values and without a workstation.
 * Two tests match names to session tracks, and they differ in strictness: placing a track may fall
 * back to a looser key, while deleting one requires the exact spelling. The others choose strip
 * silence settings by category and fix the resulting track order. Most rows compare whole results,
 * so order and duplicates count as much as content.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/OrganizePlanning.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace orvin2 {
namespace {

using varda::protools::Track;
using varda::protools::TrackType;
using Targets = std::vector<std::optional<std::string>>;
using Names = std::vector<std::string>;

// Audio is the default because only audio tracks can be deleted; rows that need a folder or
// auxiliary input say so.
Track planTrack(std::string name, TrackType type = TrackType::audio) {
  return Track{.name = std::move(name), .type = type};
}

// The key ignores case and a trailing format tag. Each session track is claimed at most once: of
// three "Kick" jobs, the first takes the exact "Kick", the second the remaining "kick (Stereo)",
// and the third gets nothing. The result has one entry per job name, in job order, so positions
// can be matched up.
TEST(OrganizePlanning, JobNamesClaimSessionTracksExactSpellingFirstThenFromTheTop) {
  struct Case {
    const char* label;
    Names job;
    Names session;
    Targets expected;
  };
  const std::vector<Case> cases = {
      {"exact spelling wins, then the topmost of the key, then nothing",
       {"Kick", "Kick", "Kick"},
       {"kick (Stereo)", "Kick"},
       {"Kick", "kick (Stereo)", std::nullopt}},
      {"a format tag on either side is ignored", {"Bass (Mono)", "BASS"}, {"Bass", "bass (stereo)"}, {"Bass", "bass (stereo)"}},
      {"a parenthesis that is no format tag stays in the key", {"Vox (Take 2)"}, {"Vox"}, {std::nullopt}},
      {"key-only matches go top down in job order", {"vox", "VOX"}, {"Vox", "vOx"}, {"Vox", "vOx"}},
      {"an exact later name is not taken by an earlier key-only one",
       {"vox", "Vox"},
       {"VOX", "Vox"},
       {"VOX", "Vox"}},
      {"an empty session", {"Kick", "Snare"}, {}, {std::nullopt, std::nullopt}},
      {"no job names", {}, {"Kick"}, {}},
      {"unrelated names", {"Gtr"}, {"Kick", "Snare"}, {std::nullopt}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OrganizePlanning::resolveOrganizeTargets(c.job, c.session), c.expected) << c.label;
  }
}

// Deletion has no fallback to the key, since a near match would remove a track nobody named.
// Requesting "Bass" beside an audio "bass" and a routing folder "Bass" deletes neither: one is
// spelled differently, the other is not audio.
TEST(OrganizePlanning, DeletionsTakeAudioTracksOnlyAndNameWhatMatchedNothing) {
  struct Case {
    const char* label;
    Names requested;
    std::vector<Track> session;
    // Tracks to delete come first, then the unmatched requests, each with " (not found)" appended.
    OrganizePlanning::DeletionPlan expected;
  };
  const std::vector<Case> cases = {
      {"found and not found, in request order",
       {"Old Vox", "Kick", "Snare"},
       {planTrack("Kick"), planTrack("Snare")},
       {{"Kick", "Snare"}, {"Old Vox (not found)"}}},
      {"a folder is never deleted", {"Drums"}, {planTrack("Drums", TrackType::basicFolder)}, {{}, {"Drums (not found)"}}},
      {"nor an auxiliary input",
       {"Verb"},
       {planTrack("Verb", TrackType::aux), planTrack("Gtr")},
       {{}, {"Verb (not found)"}}},
      {"one track answers one request", {"Gtr", "Gtr"}, {planTrack("Gtr")}, {{"Gtr"}, {"Gtr (not found)"}}},
      {"a removed track never takes one that only shares its key",
       {"Kick", "kick", "Bass"},
       {planTrack("KICK (Stereo)"), planTrack("bass"), planTrack("Bass", TrackType::routingFolder)},
       {{}, {"Kick (not found)", "kick (not found)", "Bass (not found)"}}},
      {"the exact spelling is taken beside a look-alike",
       {"Kick"},
       {planTrack("KICK (Stereo)"), planTrack("Kick")},
       {{"Kick"}, {}}},
      {"nothing requested", {}, {planTrack("Kick")}, {{}, {}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OrganizePlanning::planTrackDeletions(c.requested, c.session), c.expected) << c.label;
  }
}

// Categories meet the settings through a normalized key: "  VOCALS " and the singular "Vocal" both
// reach "Vocals", and "FX" reaches "fx". "Sfx" is a different key and "Drums" has no settings, so
// their tracks are left out instead of getting defaults.
TEST(OrganizePlanning, StripSilenceSettingsFollowTheCategoryKeyInPairOrder) {
  const StripSilenceParams vocals{.thresholdDBFS = -40, .minDurationSeconds = 0.2, .startPadMs = 5, .endPadMs = 10};
  const StripSilenceParams bass{.thresholdDBFS = -60, .minDurationSeconds = 0.5, .startPadMs = 0, .endPadMs = 20};
  const StripSilenceParams effects{.thresholdDBFS = -30, .minDurationSeconds = 1, .startPadMs = 1, .endPadMs = 1};
  const CategoryNameMap<StripSilenceParams> settings = {{"Vocals", vocals}, {"Bass", bass}, {"fx", effects}};
  auto pair = [](std::string category, std::string track) {
    Instrument instrument;
    instrument.type = std::move(category);
    return OrganizePlanning::OrganizedPair{.instrument = instrument, .track = std::move(track)};
  };
  const std::vector<OrganizePlanning::OrganizedPair> pairs = {
      pair("Vocal", "Lead"), pair("  VOCALS ", "Harm"), pair("bass", "Sub"),   pair("Drums", "Kick"),
      pair("FX", "Riser"),   pair("Sfx", "Door"),        pair("vocals", "Dbl"),
  };
  // The three sets have different thresholds, so the threshold alone shows which set a track
  // received.
  auto named = [](const std::vector<ProToolsStripSilence::TrackParams>& targets) {
    std::vector<std::pair<std::string, float>> summary;
    for (const auto& target : targets) summary.emplace_back(target.track, target.params.thresholdDBFS);
    return summary;
  };
  EXPECT_EQ(named(OrganizePlanning::organizeStripSilenceTargets(pairs, settings)),
            (std::vector<std::pair<std::string, float>>{
                {"Lead", -40}, {"Harm", -40}, {"Sub", -60}, {"Riser", -30}, {"Dbl", -40}}));
  // Without settings no track is stripped, whatever its category.
  EXPECT_TRUE(OrganizePlanning::organizeStripSilenceTargets(pairs, {}).empty());
  // "Bass" and "bass" share one key; exactly one set survives and both spellings get it.
  const auto collapsed = OrganizePlanning::organizeStripSilenceTargets({pair("BASS", "Sub")}, {{"Bass", bass}, {"bass", vocals}});
  // Asserted, not merely expected, because the next line indexes the first element.
  ASSERT_EQ(collapsed.size(), 1u);
  // Which of the two sets survives is left open, so only the track is compared.
  EXPECT_EQ(collapsed[0].track, "Sub");
}

// "Drums" leads the category order, yet "Lead" stays first and the two vocal tracks stay apart:
// categories neither sort nor group the result.
TEST(OrganizePlanning, TheOrderIsThePairsOrderWhateverTheCategoryOrder) {
  const std::vector<OrganizePlanning::CategorizedName> tracks = {{"Vocals", "Lead"}, {"Drums", "Kick"}, {"Vocals", "Harm"}};
  EXPECT_EQ(OrganizePlanning::organizeTrackOrder(tracks, {"Drums", "Vocals"}), (Names{"Lead", "Kick", "Harm"}));
  EXPECT_TRUE(OrganizePlanning::organizeTrackOrder({}, {"Drums"}).empty());
}

}  // namespace
}  // namespace orvin2
