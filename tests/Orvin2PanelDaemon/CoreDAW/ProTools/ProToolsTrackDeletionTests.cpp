#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackDeletion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "StandIns/ProTools/HostProfile.h"
#include "VardaProToolsKit/Errors/PTSLError.h"
#include "tests/Orvin2PanelDaemon/Support/StandInDrivers.h"
#include "tests/VardaProToolsKit/Support/FakePTSLClient.h"

namespace orvin2 {
namespace {

namespace pt = varda::protools;
using json = nlohmann::json;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testsupport::StandInDrivers;

// 2^31 samples at 192 kHz: a little over 3.1 hours into the session.
constexpr std::int64_t kBeyondOldSpan = std::int64_t{1} << 31;

// An empty clipAt and 0 mean different things: {"Kick", {}} is a track without clips, while
// {"Kick", 0} holds a clip at the session's start. That matters on the older road, where clips
// must be cleared before the track can go.
struct DeletionTrack {
  std::string name;
  // Where a clip of one second starts, in samples; none for an empty track.
  std::optional<std::int64_t> clipAt;
};

// The stand-in with `tracks` (in order) at `sampleRate`, answering as `profile`.
std::unique_ptr<StandInDrivers> deletionWorkstation(const std::vector<DeletionTrack>& tracks, standin::HostProfile profile,
                                                json switches = json::object(), std::int32_t sampleRate = 48000) {
  auto drivers = std::make_unique<StandInDrivers>(
      std::move(switches),
      [&](standin::SessionDocument& session) {
        session.sampleRate = sampleRate;
        session.tracks.clear();
        session.clips.clear();
        for (const DeletionTrack& track : tracks) {
          session.tracks.push_back(standin::StandInTrack{.id = "id-" + track.name, .name = track.name});
          if (!track.clipAt) continue;
          // Each track gets its own file id, which ties its clip to its file; the path on disk is
          // the same for all of them.
          const std::string file = "file-" + track.name;
          session.files.push_back(standin::StandInAudioFile{file, session.folder / "Audio Files" / "a.wav",
                                                            sampleRate, 1, sampleRate});
          standin::StandInClip clip;
          clip.id = "clip-" + track.name;
          clip.name = track.name + " take";
          clip.fileId = file;
          clip.track = track.name;
          clip.start = *track.clipAt;
          // As many samples as the sample rate make one second, so the clip lasts from clipAt to
          // clipAt + sampleRate at any rate.
          clip.sourceEnd = sampleRate;
          session.clips.push_back(clip);
        }
      },
      [&](standin::StandInOptions& options) { options.profile = std::move(profile); });
  drivers->client->connect("Varda!", "Orvin 2");
  return drivers;
}

std::vector<std::string> deletionTrackNames(const StandInDrivers& drivers) {
  std::vector<std::string> names;
  for (const auto& track : drivers.session().tracks) names.push_back(track.name);
  return names;
}

// Compares only the beginning of the path, so any menu item whose path starts with "Track >
// Delete" counts. Zero therefore shows that the menu road was not taken.
std::size_t deletionMenuPresses(StandInDrivers& drivers) {
  const auto presses = drivers.workstation().menuPresses();
  return static_cast<std::size_t>(std::count_if(presses.begin(), presses.end(), [](const auto& record) {
    return record.path.rfind("Track > Delete", 0) == 0;
  }));
}

// The deletion is given the address of the drivers' gate, so it must not outlive them; the tests
// use it as a temporary within one call.
ProToolsTrackDeletion deletionOn(StandInDrivers& drivers) {
  return ProToolsTrackDeletion(drivers.client, *drivers.windowOps, *drivers.automator, &drivers.workstationGate);
}

// --- The road ----------------------------------------------------------------------------------------

TEST(TrackDeletionRoad, OnlyAHostOf2025_10OrLaterDeletesByScripting) {
  struct Case {
    std::optional<pt::PTSLVersion> host;
    bool scripting;
  };
  // The year decides before the release number: 2026.1 passes although 1 is less than 10, and
  // 2025.9.9 fails although its last number is high. A host that does not tell its version counts
  // as old.
  const std::vector<Case> cases = {
      {pt::PTSLVersion{2025, 10, 0}, true},  {pt::PTSLVersion{2025, 10, 1}, true},
      {pt::PTSLVersion{2026, 1, 0}, true},   {pt::PTSLVersion{2025, 9, 9}, false},
      {pt::PTSLVersion{2024, 12, 0}, false}, {std::nullopt, false},
  };
  for (const Case& c : cases) {
    ::testsupport::FakePTSLClient client;
    client.setHostVersion(c.host);
    EXPECT_EQ(ProToolsTrackDeletion::deletesByScripting(client), c.scripting)
        << (c.host ? c.host->description() : "unknown");
  }
}

TEST(TrackDeletionRoad, NoNameButEmptyOnesTouchesNothing) {
  auto drivers = deletionWorkstation({{"Kick", {}}}, standin::HostProfile::v2025_6_0());
  auto fake = std::make_shared<::testsupport::FakePTSLClient>();
  // Without a version the older road would be due, the one that works the window. Neither client
  // calls nor input may appear, so the empty names have to be dropped before any of that starts.
  fake->setHostVersion(std::nullopt);
  const ProToolsTrackDeletion deletion(fake, *drivers->windowOps, *drivers->automator);
  for (const std::vector<std::string>& names : {std::vector<std::string>{}, std::vector<std::string>{"", ""}}) {
    drivers->run([&] { deletion.deleteNamed(names); });
  }
  EXPECT_TRUE(fake->calls().empty());
  EXPECT_TRUE(drivers->workstation().inputLog().empty());
  EXPECT_EQ(deletionMenuPresses(*drivers), 0u);
}

// --- The scripting road ------------------------------------------------------------------------------

TEST(TrackDeletionScripting, DeletesEveryNameInOneCommandAndNeverFallsBackToTheMenu) {
  auto drivers = deletionWorkstation({{"Kick", 0}, {"Bass", {}}, {"Gtr", {}}}, standin::HostProfile::v2025_10_0());
  // The empty name is left out of the command instead of making it fail. Kick holds a clip and
  // still goes, with no menu press for it.
  drivers->run([&] { deletionOn(*drivers).deleteNamed({"Kick", "", "Gtr"}); });
  EXPECT_THAT(deletionTrackNames(*drivers), ElementsAre("Bass"));

  // A refused command reaches the caller as the client's own error, and nothing else is tried.
  try {
    drivers->run([&] { deletionOn(*drivers).deleteNamed({"Ghost"}); });
    FAIL() << "no error";
  } catch (const pt::PTSLError& error) {
    EXPECT_THAT(error.what(), testing::HasSubstr("could not be found"));
  }
  EXPECT_EQ(deletionMenuPresses(*drivers), 0u);
  EXPECT_THAT(deletionTrackNames(*drivers), ElementsAre("Bass"));
}

// --- The older-host road -----------------------------------------------------------------------------

TEST(TrackDeletionLegacy, TheClearingSelectionReachesPastAClipBeyondTheOldSpan) {
  auto drivers = deletionWorkstation({{"Late", kBeyondOldSpan}, {"Early", 0}}, standin::HostProfile::v2025_6_0(),
                                 json::object(), 192000);
  const std::int64_t end = drivers->run([&] { return deletionOn(*drivers).timelineEndSamples(); });
  // The late clip starts at 2147483648 and lasts 192000 samples, so the selection must reach at
  // least 2147675648. A larger value is fine, a smaller one would leave part of the clip behind.
  EXPECT_GE(end, kBeyondOldSpan + 192000);

  // A short session still selects the whole old span.
  auto shortSession = deletionWorkstation({{"Early", 0}}, standin::HostProfile::v2025_6_0());
  // kWholeTimelineSamples is the lower limit: a clip that ends after one second does not shrink
  // the selection.
  EXPECT_EQ(shortSession->run([&] { return deletionOn(*shortSession).timelineEndSamples(); }),
            ProToolsTrackDeletion::kWholeTimelineSamples);
}

TEST(TrackDeletionLegacy, EmptiesAndDeletesTracksWithClipsToTheSessionsEnd) {
  // Track > Delete asks first while a track holds clips, so a clip the clearing missed keeps its track.
  auto drivers = deletionWorkstation({{"Late", kBeyondOldSpan}, {"Early", 0}, {"Keep", 0}},
                                     standin::HostProfile::v2025_6_0(), json::object(), 192000);
  drivers->run([&] { deletionOn(*drivers).deleteNamed({"Late", "Early"}); });
  EXPECT_THAT(deletionTrackNames(*drivers), ElementsAre("Keep"));
  // One press per track means that both were already free of clips at the first try. A clip left
  // behind would have brought up the question and cost further presses.
  EXPECT_EQ(deletionMenuPresses(*drivers), 2u);
  // The remaining clip is Keep's, so the clearing stayed on the named tracks although the
  // selection ran over the whole timeline.
  EXPECT_EQ(drivers->session().clips.size(), 1u);
}

TEST(TrackDeletionLegacy, DeletesOnlyTheNamedTracksWhateverTheirNames) {
  const std::string longName(255, 'x');
  for (const auto& profile : {standin::HostProfile::v2025_6_0(), standin::HostProfile::noVersion()}) {
    // The names hold a slash, a line break, 255 characters or only spaces. A name of spaces is a
    // real name and must be deleted, unlike the empty one. The neighbours "Keep" and "Keep too"
    // would show a match by prefix or a deletion of the wrong row.
    auto drivers = deletionWorkstation(
        {{"Keep", {}}, {"A/B", {}}, {"Line\nTwo", {}}, {longName, {}}, {"   ", {}}, {"Keep too", {}}}, profile);
    drivers->run([&] { deletionOn(*drivers).deleteNamed({"A/B", "Line\nTwo", longName, "   "}); });
    EXPECT_THAT(deletionTrackNames(*drivers), ElementsAre("Keep", "Keep too")) << profile.name;
    EXPECT_EQ(deletionMenuPresses(*drivers), 4u) << profile.name;
  }
}

TEST(TrackDeletionLegacy, NamesThatStayAreReportedTogetherAfterTheOthersWereHandled) {
  auto drivers = deletionWorkstation({{"Kick", {}}, {"Bass", {}}}, standin::HostProfile::v2025_6_0());
  try {
    // The missing names stand on both sides of Kick, so the first failure must not end the loop.
    // The error lists them in request order, and Kick is gone by the time it is thrown.
    drivers->run([&] { deletionOn(*drivers).deleteNamed({"Ghost", "Kick", "Phantom"}); });
    FAIL() << "no error";
  } catch (const pt::PTSLError& error) {
    EXPECT_STREQ(error.what(), "Could not delete Pro Tools track(s): Ghost, Phantom");
  }
  EXPECT_THAT(deletionTrackNames(*drivers), ElementsAre("Bass"));
}

TEST(TrackDeletionLegacy, ATrackThatStaysListedGetsThreeGesturesThenItsName) {
  // Every press of "Track > Delete" is taken and does nothing.
  auto drivers = deletionWorkstation({{"Kick", {}}, {"Bass", {}}}, standin::HostProfile::v2025_6_0(),
                                 json{{"menuItems", {{"Track > Delete", "inert"}}}});
  try {
    drivers->run([&] { deletionOn(*drivers).deleteNamed({"Kick"}); });
    FAIL() << "no error";
  } catch (const pt::PTSLError& error) {
    EXPECT_STREQ(error.what(), "Could not delete Pro Tools track(s): Kick");
  }
  // The press itself succeeds each time, so only the track list can tell that nothing happened.
  // Three tries is the limit, after which the name goes into the error.
  EXPECT_EQ(deletionMenuPresses(*drivers), 3u);
  EXPECT_THAT(deletionTrackNames(*drivers), ElementsAre("Kick", "Bass"));
}

TEST(TrackDeletionLegacy, AWorkstationThatStaysBehindIsLeftUntouched) {
  // Another application is in front and a hundred activations are refused, more than the deletion
  // tries. It then gives up with an error of its own, before the first menu press, and not with
  // the list of names.
  auto drivers = deletionWorkstation({{"Kick", {}}}, standin::HostProfile::v2025_6_0(),
                                 json{{"frontmost", "org.orvin.standin.other"}, {"refuseActivations", 100}});
  try {
    drivers->run([&] { deletionOn(*drivers).deleteNamed({"Kick"}); });
    FAIL() << "no error";
  } catch (const pt::PTSLError& error) {
    EXPECT_STREQ(error.what(), "Pro Tools did not come to the front for legacy track deletion");
  }
  EXPECT_EQ(deletionMenuPresses(*drivers), 0u);
  EXPECT_THAT(deletionTrackNames(*drivers), ElementsAre("Kick"));
}

}  // namespace
}  // namespace orvin2
