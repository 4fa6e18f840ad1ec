// Stereo folding against the in-process workstation stand-in: pairs of mono tracks folded into one
// stereo track each through the real scripting client, and the pairs it must leave alone.
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsStereoFolding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Logging/LogCapture.h"
#include "StandIns/ProTools/HostProfile.h"
#include "StandIns/ProTools/ScriptingHost.h"
#include "tests/Orvin2PanelDaemon/CoreAutomation/AutomationHarness.h"
#include "tests/Orvin2PanelDaemon/Support/StandInDrivers.h"
#include "tests/VardaProToolsKit/Support/FakePTSLClient.h"

namespace orvin2 {
namespace {

namespace pt = varda::protools;
using json = nlohmann::json;
using testing::ElementsAre;
using testing::IsEmpty;
using testsupport::StandInDrivers;

// The session, its files and every clip share this rate, so one second is 48000 samples and clip
// starts are whole multiples of it.
constexpr std::int32_t kFoldRate = 48000;

// One mono track to seed. The name is also the stem of the ids of its track, file and clip, so
// names must differ within one list.
struct FoldMonoTrack {
  std::string name;
  // Where its one-second clip starts, in seconds; none for an empty track.
  std::optional<std::int64_t> clipAtSeconds;
};

std::unique_ptr<StandInDrivers> foldingWorkstation(const std::vector<FoldMonoTrack>& tracks, json switches = json::object()) {
  auto drivers = std::make_unique<StandInDrivers>(
      std::move(switches),
      [&](standin::SessionDocument& session) {
        session.sampleRate = kFoldRate;
        // Whatever tracks and clips the session starts with are dropped, so that the tests can
        // compare complete listings instead of searching for their own entries.
        session.tracks.clear();
        session.clips.clear();
        for (const FoldMonoTrack& track : tracks) {
          session.tracks.push_back(
              standin::StandInTrack{.id = "id-" + track.name, .name = track.name, .format = "TF_Mono"});
          // An empty track gets neither a file nor a clip, which is how a half with nothing to cut
          // is modelled.
          if (!track.clipAtSeconds) continue;
          const std::string file = "file-" + track.name;
          session.files.push_back(
              standin::StandInAudioFile{file, session.folder / "Audio Files" / (track.name + ".wav"), kFoldRate, 1, kFoldRate});
          standin::StandInClip clip;
          clip.id = "clip-" + track.name;
          clip.name = track.name;
          // The clip finds its audio by this id, so it must equal the id of the file pushed just
          // above.
          clip.fileId = file;
          clip.track = track.name;
          // Clip positions are in samples: a clip at 30 seconds starts at 30 * 48000 = 1440000.
          // The clip's channel is not set here, and foldedClips shows it as 0 for as long as the
          // clip stays on its mono track.
          clip.start = *track.clipAtSeconds * kFoldRate;
          clip.sourceEnd = kFoldRate;
          session.clips.push_back(clip);
        }
      },
      [](standin::StandInOptions& options) { options.profile = standin::HostProfile::v2025_10_0(); });
  // Connecting here lets each test go straight to reading tracks and folding.
  drivers->client->connect("Varda!", "Orvin 2");
  return drivers;
}

// Reads the session's tracks through the same client that the folding uses, so the list has the
// order and the names the folding will meet.
std::vector<pt::Track> foldTrackList(StandInDrivers& drivers) {
  return drivers.run([&] { return drivers.client->getTrackList(); });
}

// Folds the pairs with no stop token. The track list is read first, in a run of its own, and
// handed over as a snapshot: the folding judges the pairs by that list. A test that needs to stop
// the job midway builds its own ProToolsStereoFolding.
ProToolsStereoFolding::Outcome runFold(StandInDrivers& drivers, const std::vector<StereoTrackPair>& pairs) {
  const std::vector<pt::Track> tracks = foldTrackList(drivers);
  const ProToolsStereoFolding folding({.ptsl = drivers.client,
                                       .windowOps = *drivers.windowOps,
                                       .automator = *drivers.automator,
                                       .workstationGate = &drivers.workstationGate});
  return drivers.run([&] { return folding.fold(pairs, tracks); });
}

// Each clip of the session as "track:name@seconds/channel".
std::vector<std::string> foldedClips(const StandInDrivers& drivers) {
  std::vector<std::string> placed;
  // The division leaves whole seconds: a start of 1440000 gives "@30". Moved clips keep their
  // names, so "Gtr:Gtr.L@2/1" reads as the clip of the left half, now on the track "Gtr", at 2
  // seconds, on channel 1.
  for (const standin::StandInClip& clip : drivers.session().clips) {
    placed.push_back(clip.track + ":" + clip.name + "@" + std::to_string(clip.start / kFoldRate) + "/" +
                     std::to_string(clip.channel));
  }
  return placed;
}

// Each track as "name/format", in session order. Compared with ElementsAre, this checks where the
// stereo track ended up as well as that it exists.
std::vector<std::string> foldedTrackNames(const StandInDrivers& drivers) {
  std::vector<std::string> names;
  for (const standin::StandInTrack& track : drivers.session().tracks) names.push_back(track.name + "/" + track.format);
  return names;
}

// The base is the name the stereo track ends up with, while left and right name the mono tracks it
// replaces. With hasClips set, the folding moves audio by cutting and pasting.
const StereoTrackPair kGuitarPair{.base = "Gtr", .left = "Gtr.L", .right = "Gtr.R", .hasClips = true};

TEST(StereoFolding, APairBecomesOneStereoTrackWithTheLeftClipOnChannelOneAndTheRightOnTwo) {
  // The right half's clip lies well after the left half's: the cut must still take it.
  auto drivers = foldingWorkstation({{"Kick", 0}, {"Gtr.L", 2}, {"Gtr.R", 30}, {"Vox", 1}});
  const ProToolsStereoFolding::Outcome outcome = runFold(*drivers, {kGuitarPair});

  EXPECT_THAT(outcome.folded, ElementsAre(kGuitarPair));
  EXPECT_THAT(outcome.warnings, IsEmpty());
  // The stereo track stands where the halves stood, between "Kick" and "Vox", and both halves are
  // gone.
  EXPECT_THAT(foldedTrackNames(*drivers), ElementsAre("Kick/TF_Mono", "Gtr/TF_Stereo", "Vox/TF_Mono"));
  // Clips on channels 1 and 2 are the folded ones. "Kick" and "Vox" keep channel 0 and their
  // positions, so the cut took nothing outside the pair. The order of the clip list carries no
  // meaning here, hence the unordered match.
  EXPECT_THAT(foldedClips(*drivers), testing::UnorderedElementsAre("Kick:Kick@0/0", "Vox:Vox@1/0", "Gtr:Gtr.L@2/1",
                                                             "Gtr:Gtr.R@30/2"));
}

// The failPastes switch counts the pastes that fail, starting with the first. With 1, the paste
// onto the stereo track fails and the next one, which returns the clips to the halves, succeeds.
// With 2, that second paste fails too and the clips remain on the clipboard.
TEST(StereoFolding, AFailedPastePutsTheClipsBackOnTheHalvesAndSaysSo) {
  auto drivers = foldingWorkstation({{"Gtr.L", 2}, {"Gtr.R", 30}}, json{{"trackEdits", {{"failPastes", 1}}}});
  const ProToolsStereoFolding::Outcome outcome = runFold(*drivers, {kGuitarPair});

  EXPECT_THAT(outcome.folded, IsEmpty());
  // The warning promises that the tracks are as they were, and the next two expectations hold it
  // to that.
  EXPECT_THAT(outcome.warnings,
              ElementsAre("\u201CGtr\u201D wasn\u2019t merged (Gtr.L + Gtr.R) \u2014 its tracks were left as they were."));
  // No stereo track remains: once the clips are back on the halves, the temporary track is removed
  // again.
  EXPECT_THAT(foldedTrackNames(*drivers), ElementsAre("Gtr.L/TF_Mono", "Gtr.R/TF_Mono"));
  // Both clips return to their own half at their old time and on channel 0.
  EXPECT_THAT(foldedClips(*drivers), testing::UnorderedElementsAre("Gtr.L:Gtr.L@2/0", "Gtr.R:Gtr.R@30/0"));

  // When the clips cannot go back either, the warning says where they are, and no later pair is
  // tried: its Cut would replace them on the clipboard.
  auto stuck = foldingWorkstation({{"Gtr.L", 2}, {"Gtr.R", 30}, {"Vox.L", 1}, {"Vox.R", 3}},
                                  json{{"trackEdits", {{"failPastes", 2}}}});
  const StereoTrackPair vox{.base = "Vox", .left = "Vox.L", .right = "Vox.R", .hasClips = true};
  const ProToolsStereoFolding::Outcome held = runFold(*stuck, {kGuitarPair, vox});
  EXPECT_THAT(held.folded, IsEmpty());
  // The empty temporary track stays: deleting it could cut, and so replace the clipboard.
  const std::vector<std::string> names = foldedTrackNames(*stuck);
  // This has to be a fatal check, since names[0] is read next. Five tracks are the four halves
  // plus the temporary one.
  ASSERT_EQ(names.size(), 5u);
  // The test knows the temporary track's name only by its prefix, so it takes the full name from
  // the listing, cutting off the "/TF_Stereo" that foldedTrackNames adds. The expected warning
  // below is then built from it.
  const std::string temporary = names[0].substr(0, names[0].find('/'));
  EXPECT_THAT(temporary, testing::StartsWith(std::string(ProToolsStereoFolding::kTemporaryNamePrefix)));
  // The temporary track sits directly above the first half, and no half of either pair was
  // deleted.
  EXPECT_THAT(names, ElementsAre(temporary + "/TF_Stereo", "Gtr.L/TF_Mono", "Gtr.R/TF_Mono", "Vox.L/TF_Mono",
                                 "Vox.R/TF_Mono"));
  EXPECT_THAT(held.warnings,
              ElementsAre("\u201CGtr\u201D wasn\u2019t merged (Gtr.L + Gtr.R) \u2014 its clips were cut but couldn\u2019t "
                          "be put back; they are on Pro Tools\u2019 clipboard. The empty \u201C" +
                              temporary + "\u201D was kept: deleting it could replace them there.",
                          "Stereo merge stopped so that Pro Tools\u2019 clipboard keeps those clips (paste them back "
                          "before you organize again) \u2014 not merged: \u201CVox\u201D."));
  // The single cut is the guitar's. A second one would mean that the vocal pair was tried after
  // all and had overwritten the clipboard.
  EXPECT_EQ(stuck->standIn->requests(pt::PTSLCommand::cut).size(), 1u);
  // The guitar clips are missing from the session because the clipboard now holds them, while the
  // vocal clips have not moved.
  EXPECT_THAT(foldedClips(*stuck), testing::UnorderedElementsAre("Vox.L:Vox.L@1/0", "Vox.R:Vox.R@3/0"));
}

TEST(StereoFolding, AStopOnceThePasteHasLandedStillFinishesThePair) {
  auto drivers = foldingWorkstation({{"Gtr.L", 2}, {"Gtr.R", 30}, {"Vox.L", 1}, {"Vox.R", 3}});
  // The list is read before the hold is placed and before any stop, so the fold begins from a
  // complete snapshot.
  const std::vector<pt::Track> tracks = foldTrackList(*drivers);
  const auto paste = drivers->standIn->hold(pt::PTSLCommand::paste);
  std::stop_source stop;
  // The stop comes from a second thread because this one is blocked in run until the fold returns.
  // The release happens even when no paste arrived, so that a held request cannot keep the fold
  // waiting.
  std::thread stopper([&] {
    if (paste->waitUntilArrived()) stop.request_stop();
    paste->release();
  });
  // Built here rather than through runFold, which passes no stop token to fold.
  const ProToolsStereoFolding folding({.ptsl = drivers->client,
                                       .windowOps = *drivers->windowOps,
                                       .automator = *drivers->automator,
                                       .workstationGate = &drivers->workstationGate});
  const StereoTrackPair vox{.base = "Vox", .left = "Vox.L", .right = "Vox.R", .hasClips = true};
  const ProToolsStereoFolding::Outcome outcome =
      drivers->run([&] { return folding.fold({kGuitarPair, vox}, tracks, stop.get_token()); });
  // The thread uses stop and paste by reference, so it must end before they go out of scope;
  // destroying a std::thread that is still joinable would also terminate the program.
  stopper.join();

  // The guitar's audio sits on its named stereo track; the stop kept the vocal pair as it was.
  EXPECT_THAT(outcome.folded, ElementsAre(kGuitarPair));
  // The guitar pair went through all of its steps: the stereo track has its final name and the
  // halves are gone. The vocal pair was not started.
  EXPECT_THAT(foldedTrackNames(*drivers), ElementsAre("Gtr/TF_Stereo", "Vox.L/TF_Mono", "Vox.R/TF_Mono"));
  EXPECT_THAT(foldedClips(*drivers),
              testing::UnorderedElementsAre("Gtr:Gtr.L@2/1", "Gtr:Gtr.R@30/2", "Vox.L:Vox.L@1/0", "Vox.R:Vox.R@3/0"));
}

// A pair that cannot be folded costs only itself: it gets a warning, and the loop over the pairs
// goes on. This differs from the case of clips stuck on the clipboard, where every later pair is
// given up.
TEST(StereoFolding, APairWhoseRightHalfSitsAboveItsLeftIsLeftAloneAndTheNextPairIsFolded) {
  // The clipboard keeps the session's order: folding this pair would put "Gtr.R" on channel 1.
  auto drivers = foldingWorkstation({{"Gtr.R", 30}, {"Gtr.L", 2}, {"Vox.L", 1}, {"Vox.R", 3}});
  const StereoTrackPair voxPair{.base = "Vox", .left = "Vox.L", .right = "Vox.R", .hasClips = true};
  const ProToolsStereoFolding::Outcome outcome = runFold(*drivers, {kGuitarPair, voxPair});

  // Only the vocal pair counts as folded, although the guitar pair came first in the list.
  EXPECT_THAT(outcome.folded, ElementsAre(voxPair));
  EXPECT_THAT(outcome.warnings,
              ElementsAre("\u201CGtr\u201D wasn\u2019t merged: \u201CGtr.R\u201D sits above \u201CGtr.L\u201D in the "
                          "session, so its channels would come out swapped \u2014 move \u201CGtr.L\u201D above it and "
                          "organize again."));
  // The guitar halves keep even their unusual order: the folding asks the user to move them and
  // does not do so itself.
  EXPECT_THAT(foldedTrackNames(*drivers), ElementsAre("Gtr.R/TF_Mono", "Gtr.L/TF_Mono", "Vox/TF_Stereo"));
  EXPECT_THAT(foldedClips(*drivers), testing::UnorderedElementsAre("Gtr.R:Gtr.R@30/0", "Gtr.L:Gtr.L@2/0",
                                                             "Vox:Vox.L@1/1", "Vox:Vox.R@3/2"));
}

TEST(StereoFolding, HalvesThatMayStillHoldClipsAreKeptAndTheStereoTrackStillTakesTheName) {
  // The pair came without clips, so nothing is cut; the session's listing decides whether the
  // halves may go.
  const StereoTrackPair emptyPair{.base = "Gtr", .left = "Gtr.L", .right = "Gtr.R", .hasClips = false};
  // Two ways in which the halves cannot be shown to be empty: the listing finds a clip, or it
  // cannot be read. Both must end alike, because deleting a half would take any clip on it along.
  struct Case {
    const char* what;
    std::optional<std::int64_t> leftClipAtSeconds;
    bool listingFails;
  };
  for (const Case& c : {Case{"a clip the pair did not report is still on a half", 2, false},
                        Case{"the clip listing does not read", std::nullopt, true}}) {
    // The left half holds a clip at 2 seconds in the first case and is empty in the second; the
    // right half is empty in both.
    auto drivers = foldingWorkstation({{"Gtr.L", c.leftClipAtSeconds}, {"Gtr.R", std::nullopt}});
    if (c.listingFails) {
      // The error is tied to the export command that supplies the clip listing, so the track list
      // that runFold reads first still arrives.
      drivers->standIn->injectError(pt::PTSLCommand::exportSessionInfoAsText,
                                    standin::ScriptingHost::errorPayload("PT_HostIsBusy", "busy"));
    }
    const ProToolsStereoFolding::Outcome outcome = runFold(*drivers, {emptyPair});

    // The pair counts as folded although its halves remain, because the stereo track exists under
    // the base name. The warning tells the user about the rest.
    EXPECT_THAT(outcome.folded, ElementsAre(emptyPair)) << c.what;
    EXPECT_THAT(outcome.warnings, ElementsAre("\u201CGtr\u201D was merged, but \u201CGtr.L\u201D and \u201CGtr.R\u201D "
                                              "were kept: they may still hold clips."))
        << c.what;
    // The stereo track is inserted above the halves. Here they stay visible below it, whereas in a
    // complete fold they disappear.
    EXPECT_THAT(foldedTrackNames(*drivers), ElementsAre("Gtr/TF_Stereo", "Gtr.L/TF_Mono", "Gtr.R/TF_Mono")) << c.what;
    // Only the first case seeds a clip; it must still be on its half at 2 seconds, untouched by
    // the fold.
    if (c.leftClipAtSeconds) {
      EXPECT_THAT(foldedClips(*drivers), ElementsAre("Gtr.L:Gtr.L@2/0")) << c.what;
    }
  }
}

// Checks the pairs that are refused from the track list alone, before anything is sent to the
// session. The fake client counts the calls, and one client serves all the cases, so the single
// check at the end covers them together.
TEST(StereoFolding, PairsThatCannotBeFoldedAreSkippedWithTheirWarningAndNoCall) {
  auto client = std::make_shared<::testsupport::FakePTSLClient>();
  testsupport::AutomationHarness h;
  const ProToolsStereoFolding folding({.ptsl = client, .windowOps = *h.windowOps, .automator = *h.automator});
  // Each entry serves a case below: "Keys.L" is present but is a MIDI track, "GTR" takes the
  // guitar pair's base name in another letter case, and "Pad.R" stands above "Pad.L". There is no
  // "Bass.R" at all.
  const std::vector<pt::Track> session{{.name = "Gtr.L"},
                                       {.name = "Gtr.R"},
                                       {.name = "Keys.L", .type = pt::TrackType::midi},
                                       {.name = "Keys.R"},
                                       {.name = "GTR"},
                                       {.name = "Pad.R"},
                                       {.name = "Pad.L"}};
  struct Case {
    StereoTrackPair pair;
    std::vector<std::string> warnings;
  };
  // An empty base name is skipped without a word. A half of the wrong type is reported just like a
  // missing one, and "Gtr" collides with "GTR", so names are compared without regard to case.
  const std::vector<Case> cases{
      {{.base = "", .left = "Gtr.L", .right = "Gtr.R"}, {}},
      {{.base = "Keys", .left = "Keys.L", .right = "Keys.R"},
       {"\u201CKeys\u201D wasn\u2019t merged: \u201CKeys.L\u201D and \u201CKeys.R\u201D aren\u2019t both in the session "
        "any more."}},
      {{.base = "Bass", .left = "Gtr.L", .right = "Bass.R"},
       {"\u201CBass\u201D wasn\u2019t merged: \u201CGtr.L\u201D and \u201CBass.R\u201D aren\u2019t both in the session "
        "any more."}},
      {{.base = "Gtr", .left = "Gtr.L", .right = "Gtr.R"},
       {"\u201CGtr\u201D wasn\u2019t merged: the session gained a track called \u201CGtr\u201D after it was loaded."}},
      {{.base = "Pad", .left = "Pad.L", .right = "Pad.R"},
       {"\u201CPad\u201D wasn\u2019t merged: \u201CPad.R\u201D sits above \u201CPad.L\u201D in the session, so its "
        "channels would come out swapped \u2014 move \u201CPad.L\u201D above it and organize again."}},
  };
  for (const Case& c : cases) {
    // Each pair is folded on its own, so a warning can only come from the pair under test.
    const ProToolsStereoFolding::Outcome outcome = h.run([&] { return folding.fold({c.pair}, session); });
    EXPECT_THAT(outcome.folded, IsEmpty()) << c.pair.base;
    EXPECT_EQ(outcome.warnings, c.warnings) << c.pair.base;
  }
  EXPECT_THAT(client->calls(), IsEmpty());
}

}  // namespace
}  // namespace orvin2
