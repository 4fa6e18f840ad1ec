// The automation object's import entry with the helper's real steps against the in-process
// stand-in, on one virtual clock: stems made by the test imported into the session "Song", a
// focus refused by the workstation, and a job stopped in each of its phases.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsAutomation.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRouteDiscovery.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRouting.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTopAnchorTrack.h"
#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Defaults/Defaults.h"
#include "tests/Orvin2PanelDaemon/Support/StandInDrivers.h"
#include "tests/StandIns/ProTools/WavFiles.h"

namespace orvin2 {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testsupport::StandInDrivers;

// An export is not part of these tests.
class NoBounces final : public ProToolsIsolatedBouncing {
 public:
  void beginRun() override {}
  std::vector<std::string> bounce(const IsolatedBounceRequest&, std::stop_token) override { return {}; }
};

// The session "Song" with the routing folder "Bass" (input bus "Bass Bus") and an audio track
// "Click"; the helper's automation over it; stems Kick, Bass and Vox in a folder of the test.
struct ImportBench {
  ImportBench()
      : drivers(std::make_unique<StandInDrivers>(
            nlohmann::json::object(),
            [](standin::SessionDocument& session) {
              session.tracks.clear();
              session.clips.clear();
              session.tracks.push_back(standin::StandInTrack{
                  .id = "id-bass", .name = "Bass", .type = "TT_RoutingFolder", .input = "Bass Bus"});
              session.tracks.push_back(standin::StandInTrack{.id = "id-click", .name = "Click", .type = "TT_Audio"});
              session.buses.push_back(standin::StandInIOPath{"Bass Bus", "Stereo", true, "Out 1-2"});
            })),
        routing(ProToolsRouting::Dependencies{.automator = *drivers->automator,
                                              .windowOps = *drivers->windowOps,
                                              .selectTracks =
                                                  [client = drivers->client](const std::vector<std::string>& names) {
                                                    client->selectTracksByName(
                                                        names, varda::protools::PTSLSelectionMode::replace);
                                                  },
                                              .workstationGate = &drivers->workstationGate}),
        routes(ProToolsRouteDiscovery::Dependencies{.automator = *drivers->automator,
                                                    .windowOps = *drivers->windowOps,
                                                    .workstationGate = &drivers->workstationGate}),
        defaults("com.varda.tests.automation-import", drivers->folder.path()),
        automation(ProToolsAutomation::Dependencies{.ptsl = drivers->client,
                                                    .routeDiscovery = routes,
                                                    .bouncer = bounces,
                                                    .clock = drivers->clock,
                                                    .windowOps = drivers->windowOps.get(),
                                                    .routing = &routing,
                                                    .automator = drivers->automator.get(),
                                                    .defaults = &defaults,
                                                    .workstationGate = &drivers->workstationGate,
                                                    .languageGate = nullptr}) {
    std::filesystem::create_directories(stems());
    for (const std::string name : {"Kick", "Bass DI", "Vox"}) {
      standin::testing::writeWav(stems() / (name + ".wav"), 48000, 1, 48000, 0.25f);
    }
  }

  std::filesystem::path stems() const { return drivers->folder.path() / "stems"; }

  Instrument stem(const std::string& file, const std::string& name, const std::string& category) const {
    Instrument track;
    track.oldName = name;
    track.name = name;
    track.type = category;
    track.filePath = (stems() / (file + ".wav")).string();
    return track;
  }

  // Three stems, the bass routed through the folder "Bass", Strip Silence on the vocals, every
  // keyboard step asked for.
  MultiTrackImportData job() const {
    MultiTrackImportData data;
    data.path = stems().string();
    data.name = "Stems";
    data.tracks = {stem("Kick", "Kick", "Drums"), stem("Bass DI", "Bass DI", "Bass"), stem("Vox", "Vox", "Vocals")};
    data.tracks[1].outputRoute = RouteOutput{.name = "Bass"};
    data.tracks[1].routeSet = true;
    data.routing = true;
    data.stripSilenceParams.emplace("Vocals", StripSilenceParams{});
    data.trackHeight = TrackHeight::medium;
    data.sessionMeter = SessionMeter{.beats = 6, .noteValue = 8};
    data.sessionTempoBPM = 120.0;
    return data;
  }

  // Runs the import on the virtual clock; `onPhase` hears each phase as it begins.
  AutomationOutcome import(const MultiTrackImportData& data, std::stop_token stop = {},
                           const std::function<void(ImportPhase)>& onPhase = {}) {
    return drivers->run([&] {
      return automation.importAudio(
          data,
          [&](const ImportProgress& progress) {
            const ImportPhase phase = progress.phases.at(static_cast<std::size_t>(progress.phaseIndex));
            if (phases.empty() || phases.back() != phase) phases.push_back(phase);
            if (onPhase) onPhase(phase);
          },
          stop);
    });
  }

  std::vector<std::string> trackNames() const {
    std::vector<std::string> names;
    for (const auto& track : drivers->session().tracks) names.push_back(track.name);
    return names;
  }
  bool anchorLeft() const {
    for (const std::string& name : trackNames()) {
      if (name.starts_with(ProToolsTopAnchorTrack::kAnchorPrefix)) return true;
    }
    return false;
  }

  std::unique_ptr<StandInDrivers> drivers;
  ProToolsRouting routing;
  ProToolsRouteDiscovery routes;
  NoBounces bounces;
  platform::Defaults defaults;
  ProToolsAutomation automation;
  std::vector<ImportPhase> phases;
};

TEST(AutomationImportTest, AFocusRefusalAtTheHeightLeavesEveryLaterKeyboardStepItsNoteInOrder) {
  ImportBench bench;
  const AutomationOutcome outcome = bench.import(bench.job(), {}, [&](ImportPhase phase) {
    // Another application takes the front for good once the keyboard-driven steps begin.
    if (phase == ImportPhase::applyingTrackHeight) {
      bench.drivers->workstation().set({{"frontmost", "org.orvin.standin.other"}, {"refuseActivations", 1000}});
    }
  });
  EXPECT_THAT(
      outcome.notApplied,
      ElementsAre("Track height 'medium' not applied — Pro Tools did not come to the front",
                  "Strip silence not applied — skipped — Pro Tools did not take the focus earlier in this run",
                  "Meter 6/8 not applied — skipped — Pro Tools did not take the focus earlier in this run",
                  "Tempo 120 BPM not applied — skipped — Pro Tools did not take the focus earlier in this run"));
  EXPECT_EQ(outcome.requested, 3);
  EXPECT_EQ(outcome.applied, 3);
  // The stems land at the top of the session, above the tracks it already held.
  EXPECT_THAT(bench.trackNames(), ElementsAre("Kick", "Bass DI", "Vox", "Bass", "Click"));
}

// A job stopped as any of its phases begins ends cancelled there, with no placement track left
// behind.
TEST(AutomationImportTest, AStopInAnyPhaseEndsTheJobCancelledWithNoAnchorLeft) {
  for (const ImportPhase stopAt :
       {ImportPhase::connecting, ImportPhase::importingTracks, ImportPhase::routing, ImportPhase::applyingTrackHeight,
        ImportPhase::strippingSilence, ImportPhase::settingSessionMeter, ImportPhase::settingSessionTempo}) {
    SCOPED_TRACE(platform::rawValue(stopAt));
    ImportBench bench;
    std::stop_source stopper;
    EXPECT_THROW(bench.import(bench.job(), stopper.get_token(),
                              [&](ImportPhase phase) {
                                if (phase == stopAt) stopper.request_stop();
                              }),
                 platform::CancellationError);
    EXPECT_FALSE(bench.anchorLeft()) << ::testing::PrintToString(bench.trackNames());
    ASSERT_FALSE(bench.phases.empty());
    EXPECT_EQ(bench.phases.back(), stopAt) << "a phase began after the stop";
  }
}

TEST(AutomationImportTest, ARefusedRegistrationEndsTheJobAsAFailedConnection) {
  ImportBench bench;
  bench.drivers->standIn->injectError(
      varda::protools::PTSLCommand::registerConnection,
      R"({"errors":[{"command_error_type":"PT_UnknownError","command_error_message":"no"}]})");
  try {
    bench.import(bench.job());
    ADD_FAILURE() << "the job went on";
  } catch (const CoreError& error) {
    EXPECT_EQ(error.kind(), CoreError::Kind::automationFailed);
    EXPECT_THAT(error.detail(), ::testing::StartsWith("PTSL connect failed: "));
  }
  EXPECT_THAT(bench.phases, ElementsAre(ImportPhase::connecting));
  EXPECT_THAT(bench.trackNames(), ElementsAre("Bass", "Click"));
}

}  // namespace
}  // namespace orvin2
