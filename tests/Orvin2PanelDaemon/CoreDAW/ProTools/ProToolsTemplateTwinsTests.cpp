// Who meets whom: a stem and the session's empty track of its name.
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTemplateTwins.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace orvin2 {
namespace {

namespace pt = varda::protools;
using Twins = ProToolsTemplateTwins;
using testing::ElementsAreArray;

// The last value is the clip count, and 0 means known to be empty. It is an optional: no value
// stands for a track whose clips are not known, and such a track is not met.
Twins::Existing emptyTrack(std::string name, pt::TrackFormat format = pt::TrackFormat::mono) {
  return {std::move(name), pt::TrackType::audio, format, 0};
}

// `wanted` is the name that is compared, `track` the name the stem has in the session, so "Kick"
// may arrive as "Kick 1". Without a templateTrack nobody has chosen a template for the stem.
Twins::Imported stem(std::string wanted, std::string track, std::optional<std::string> templateTrack = std::nullopt,
                     pt::TrackFormat format = pt::TrackFormat::mono) {
  return {std::move(wanted), std::move(track), format, std::move(templateTrack)};
}

TEST(TemplateTwinsTest, AStemMeetsTheFirstEmptyAudioTrackOfItsNameOfItsWidth) {
  Twins::Existing withClips = emptyTrack("Snare");
  withClips.clips = 2;
  Twins::Existing unlisted = emptyTrack("Pad");
  unlisted.clips = std::nullopt;
  // This aux and the folder below hold no clips and bear the names of stems, so only their type
  // can keep them from being met.
  const Twins::Existing aux{"Lead Vocal", pt::TrackType::aux, pt::TrackFormat::mono, 0};
  const Twins::Existing folder{"Bass", pt::TrackType::routingFolder, pt::TrackFormat::stereo, 0};
  Twins::Existing fullKick = emptyTrack("Kick");
  fullKick.clips = 1;
  Twins::Imported outside = stem("Kick", "Kick 1");
  outside.outsideFolders = true;

  // Names are compared without regard to case or a tag such as "(Mono)", but a meeting returns the
  // existing track's spelling. Width goes before list order: a stereo "Piano" passes the mono
  // track listed first and takes the stereo "piano". A third value in a meeting is the width the
  // track must change to; it is absent where the widths agree or the stem's was not read.
  const struct {
    const char* label;
    std::vector<Twins::Imported> imported;
    std::vector<Twins::Existing> existing;
    std::vector<Twins::Meeting> expected;
  } cases[] = {
      {"its own name", {stem("Kick", "Kick 1")}, {emptyTrack("Kick")}, {{"Kick 1", "Kick"}}},
      {"capitals kept on both sides", {stem("Bass DI", "Bass DI 1")}, {emptyTrack("Bass DI")}, {{"Bass DI 1", "Bass DI"}}},
      {"a name differing only in case, the template's spelling kept",
       {stem("kick", "kick")},
       {emptyTrack("Kick")},
       {{"kick", "Kick"}}},
      {"a channel-format tag", {stem("Kick", "Kick 1")}, {emptyTrack("Kick (Mono)")}, {{"Kick 1", "Kick (Mono)"}}},
      {"a track that holds clips is no empty twin", {stem("Snare", "Snare 1")}, {withClips}, {}},
      {"past a full track to an empty one of the same key",
       {stem("Kick", "Kick 1")},
       {fullKick, emptyTrack("kick")},
       {{"Kick 1", "kick"}}},
      {"two stems of one name: the first meets it",
       {stem("Kick", "Kick 1"), stem("Kick", "Kick 2")},
       {emptyTrack("Kick")},
       {{"Kick 1", "Kick"}}},
      {"two empty tracks of one key take two stems",
       {stem("Kick", "Kick 1"), stem("Kick", "Kick 2")},
       {emptyTrack("Kick"), emptyTrack("kick")},
       {{"Kick 1", "Kick"}, {"Kick 2", "kick"}}},
      {"another width: the track takes the stem's first",
       {stem("Piano", "Piano 1")},
       {emptyTrack("Piano", pt::TrackFormat::stereo)},
       {{"Piano 1", "Piano", pt::TrackFormat::mono}}},
      {"its own width before another",
       {stem("Piano", "Piano 1", std::nullopt, pt::TrackFormat::stereo)},
       {emptyTrack("Piano"), emptyTrack("piano", pt::TrackFormat::stereo)},
       {{"Piano 1", "piano"}}},
      {"a multichannel track takes no other width",
       {stem("Piano", "Piano 1")},
       {emptyTrack("Piano", pt::TrackFormat::other)},
       {}},
      {"a width not read", {stem("Piano", "Piano 1", std::nullopt, pt::TrackFormat::unknown)},
       {emptyTrack("Piano", pt::TrackFormat::stereo)}, {{"Piano 1", "Piano"}}},
      {"a track the listing does not show", {stem("Pad", "Pad 1")}, {unlisted}, {}},
      {"an aux and a folder are no audio tracks", {stem("Lead Vocal", "Lead Vocal 1"), stem("Bass", "Bass 1")},
       {aux, folder}, {}},
      {"another name", {stem("Kick In", "Kick In")}, {emptyTrack("Kick")}, {}},
      {"matched to another template track: left to the matching",
       {stem("Kick", "Kick 1", "Snare")},
       {emptyTrack("Kick"), emptyTrack("Snare")},
       {}},
      {"matched to its own template track", {stem("Kick", "Kick 1", "kick")}, {emptyTrack("Kick")}, {{"Kick 1", "Kick"}}},
      {"an empty name", {stem("", "Audio 1")}, {emptyTrack("")}, {}},
      {"kept out of every routing folder", {outside}, {emptyTrack("Kick")}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Order counts in this comparison: meetings come in the order of the stems, and each existing
    // track is used at most once.
    EXPECT_THAT(Twins::meetings(c.imported, c.existing), ElementsAreArray(c.expected));
  }
}

// A stem whose name is near an empty track's, but not the same by the name key, does not meet
// it: the job names the track that stayed empty beside it.
TEST(TemplateTwinsTest, NearNamesDoNotMeetAndTheTracksLeftEmptyBesideThemAreNamed) {
  // "Snares" would be near the stem "Snare" by its final s, so the clip is the only thing that
  // keeps it from being named.
  Twins::Existing full = emptyTrack("Snares");
  full.clips = 1;
  // "Kick In" is near "Kick" by name; the flag alone silences it, since a stem kept outside on
  // purpose needs no hint.
  Twins::Imported outside = stem("Kick In", "Kick In");
  outside.outsideFolders = true;
  // Near means that one name begins with the whole words of the other, or differs by a final s.
  // "Kick In" is thus near "Kick", but "Kicker" is not, as the word runs on. An empty track is
  // named once, with the first stem near it: "Tom 1" and "Tom 2" give one entry for "Tom".
  const struct {
    const char* label;
    std::vector<Twins::Imported> imported;
    std::vector<Twins::Existing> existing;
    std::vector<Twins::NearMiss> expected;
  } cases[] = {
      {"more words", {stem("Lead Vocal Voice", "Lead Vocal Voice")}, {emptyTrack("Lead Vocal")},
       {{"Lead Vocal Voice", "Lead Vocal"}}},
      {"fewer words, in another case", {stem("lead", "lead")}, {emptyTrack("Lead Vocal")}, {{"lead", "Lead Vocal"}}},
      {"a final s", {stem("Overhead", "Overhead")}, {emptyTrack("Overheads")}, {{"Overhead", "Overheads"}}},
      {"a met stem is no near miss", {stem("Piano", "Piano 1")}, {emptyTrack("Piano"), emptyTrack("Pianos")}, {}},
      {"a track with audio is not left empty", {stem("Snare", "Snare")}, {full}, {}},
      {"a word run on is another name", {stem("Kicker", "Kicker")}, {emptyTrack("Kick")}, {}},
      {"one track named once", {stem("Tom 1", "Tom 1"), stem("Tom 2", "Tom 2")}, {emptyTrack("Tom")},
       {{"Tom 1", "Tom"}}},
      {"kept out of the folders on purpose", {outside}, {emptyTrack("Kick")}, {}},
      {"another template track chosen", {stem("Kick In", "Kick In", "Snare")}, {emptyTrack("Kick")}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The meetings are worked out first from the same two lists and passed in, because a stem that
    // has met its track is no longer a near miss: "Piano" takes "Piano", so "Pianos" is not
    // reported.
    EXPECT_THAT(Twins::nearMisses(c.imported, c.existing, Twins::meetings(c.imported, c.existing)),
                ElementsAreArray(c.expected));
  }
}

}  // namespace
}  // namespace orvin2
