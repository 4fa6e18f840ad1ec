// The automation object's import entry with the helper's real steps against the in-process
// stand-in, on one virtual clock: stems made by the test imported into the session "Song", a
// focus refused by the workstation, a job stopped in each of its phases, stems the workstation
// cannot take beside a good one, and a session whose audio folder cannot take a file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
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
#include "tests/Support/FullFolder.h"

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
      if (name.starts_with(ProToolsTopAnchorTrack::kAnchorPrefix) || name == ProToolsTopAnchorTrack::kFallbackName)
        return true;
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

// A small screen leaves the Edit window with a track area that shows only the top of a strip's
// output pop-up: the import still routes the stem into its folder's bus, as at the default height.
TEST(AutomationImportTest, AShortEditWindowStillRoutesTheStemIntoItsFolder) {
  for (const nlohmann::json& height : {nlohmann::json(nullptr), nlohmann::json(176)}) {
    SCOPED_TRACE(height.dump());
    ImportBench bench;
    bench.drivers->workstation().set({{"editWindowHeight", height}});
    const AutomationOutcome outcome = bench.import(bench.job());
    EXPECT_THAT(outcome.routingFailures, IsEmpty());
    EXPECT_EQ(outcome.routedTrackCount, 1);
    std::map<std::string, std::string> outputs;
    for (const auto& track : bench.drivers->session().tracks) outputs[track.name] = track.output;
    EXPECT_EQ(outputs["Bass DI"], "Bass Bus");
  }
}

// What a folder holds, every file with its bytes and permissions (an unreadable file reads empty).
std::map<std::filesystem::path, std::string> contents(const std::filesystem::path& folder) {
  std::map<std::filesystem::path, std::string> held;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    struct stat info {};
    if (::lstat(entry.path().c_str(), &info) != 0) continue;
    std::string content = std::to_string(info.st_mode) + ":";
    if (S_ISREG(info.st_mode)) {
      std::ifstream in(entry.path(), std::ios::binary);
      content.append(std::istreambuf_iterator<char>(in), {});
    }
    held.emplace(entry.path(), std::move(content));
  }
  return held;
}

Instrument stemAt(const std::filesystem::path& file, const std::string& name) {
  Instrument track;
  track.oldName = name;
  track.name = name;
  track.type = "Drums";
  track.filePath = file.string();
  return track;
}

// A 16-bit AIFF of a tenth of a second.
void writeAiff(const std::filesystem::path& file) {
  SF_INFO info{};
  info.samplerate = 48000;
  info.channels = 1;
  info.format = SF_FORMAT_AIFF | SF_FORMAT_PCM_16;
  SNDFILE* handle = sf_open(file.c_str(), SFM_WRITE, &info);
  ASSERT_NE(handle, nullptr) << sf_strerror(nullptr);
  std::vector<float> samples(4800, 0.25f);
  sf_writef_float(handle, samples.data(), 4800);
  sf_close(handle);
}

void cutInHalf(const std::filesystem::path& file) {
  std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
}

// One stem beside the good one: made by `make` at `file` in the stems folder, with the reason the
// job gives for leaving it out, or none when it arrives as a track named `track`.
struct StemCase {
  std::string label;
  std::string name;
  std::string file;
  std::function<void(const std::filesystem::path&)> make;
  std::optional<std::string> reason;
  // Only a process that is not root is refused the file.
  bool refusedOnlyToUsers = false;
  // The arriving track's name, when not `name`.
  std::string track;
  // The warnings before the one giving the reason.
  std::vector<std::string> earlierWarnings;
};

const std::string kCannotRead = "the file is missing or can't be read";

std::vector<StemCase> stemCases() {
  const auto wav = [](const std::filesystem::path& file) { standin::testing::writeWav(file, 48000, 1, 4800, 0.25f); };
  return {
      // The helper's audio library cannot read it, so it cannot be normalised: the workstation
      // judges it, and gives the reason.
      {"words", "Notes", "Notes.wav", [](const auto& f) { std::ofstream(f) << "a list of takes, not samples"; },
       "One or more audio files could not be found. Check that the files still exist, then try again.", false, "",
       {"Level not normalized on 'Notes'"}},
      {"zero length", "Empty", "Empty.wav", [](const auto& f) { std::ofstream(f).close(); }, "the file is empty"},
      {"header only", "Silent", "Silent.wav", [](const auto& f) { standin::testing::writeWav(f, 48000, 1, 0, 0.0f); },
       "the file holds no audio"},
      {"WAVE cut short", "Cut", "Cut.wav",
       [wav](const auto& f) {
         wav(f);
         cutInHalf(f);
       },
       "the file is shorter than its header says — it may be damaged or still being copied"},
      {"AIFF cut short", "Cut Aiff", "Cut.aif",
       [](const auto& f) {
         writeAiff(f);
         cutInHalf(f);
       },
       "the file is shorter than its header says — it may be damaged or still being copied"},
      {"missing", "Gone", "Gone.wav", {}, kCannotRead},
      {"no permission to read", "Locked", "Locked.wav",
       [wav](const auto& f) {
         wav(f);
         std::filesystem::permissions(f, std::filesystem::perms::none);
       },
       kCannotRead,
       true},
      {"a folder in its place", "Folder", "Folder.wav", [](const auto& f) { std::filesystem::create_directory(f); },
       kCannotRead},
      {"a link to itself", "Loop", "Loop.wav", [](const auto& f) { std::filesystem::create_symlink(f.filename(), f); },
       kCannotRead},
      // Reading a pipe would wait for a writer that never comes.
      {"a pipe", "Pipe", "Pipe.wav", [](const auto& f) { ::mkfifo(f.c_str(), 0644); }, kCannotRead},
      {"slash in the name", "AC/DC", "ACDC.wav", wav, std::nullopt, false, "AC_DC"},
      {"a name that climbs out", "../../Escape", "Escape.wav", wav, std::nullopt, false, ".._.._Escape"},
      {"control characters in the file name", "Odd", "Tab\tBell\x07.wav", wav, std::nullopt},
      {"control characters in the file name kept as the name", "Tab\tBell\x07", "Tab\tBell\x07.wav", wav, std::nullopt,
       false, "Tab_Bell_"},
      {"control characters in the name", "Line\nBreak\x01", "Line.wav", wav, std::nullopt, false, "Line_Break_"},
  };
}

// Each stem the workstation cannot take, beside a good one: the good one arrives, the other is
// left out with a warning naming it and saying why; a slash or control characters in a name
// arrive as "_" and write nothing outside the session. The user's
// files stay as they were and no placement track is left.
TEST(AutomationImportTest, EachStemThatCannotBeImportedIsLeftOutWithItsReasonBesideTheGoodOne) {
  for (const StemCase& row : stemCases()) {
    SCOPED_TRACE(row.label);
    if (row.refusedOnlyToUsers && ::geteuid() == 0) {
      std::cout << "[ note     ] '" << row.label << "' not tried: root reads every file\n";
      continue;
    }
    ImportBench bench;
    const auto good = bench.stems() / "Kick.wav";
    const auto odd = bench.stems() / row.file;
    if (row.make) row.make(odd);
    const auto before = contents(bench.stems());
    const auto session = bench.drivers->folder.path() / "Song" / "";
    const auto outsideSession = contents(bench.drivers->folder.path());

    MultiTrackImportData data;
    data.path = bench.stems().string();
    data.name = "Stems";
    data.normalizeCeilingDBFS = -1.0f;
    data.tracks = {stemAt(good, "Kick"), stemAt(odd, row.name)};
    const AutomationOutcome outcome = bench.import(data);

    EXPECT_EQ(outcome.requested, 2);
    if (row.reason) {
      EXPECT_EQ(outcome.applied, 1);
      EXPECT_THAT(outcome.skipped, ElementsAre(row.name));
      std::vector<std::string> warnings = row.earlierWarnings;
      warnings.push_back("Not imported — " + row.name + " (" + row.file + "): " + *row.reason);
      EXPECT_THAT(outcome.warnings, testing::ElementsAreArray(warnings));
      EXPECT_THAT(bench.trackNames(), ElementsAre("Kick", "Bass", "Click"));
    } else {
      EXPECT_EQ(outcome.applied, 2);
      EXPECT_THAT(outcome.skipped, IsEmpty());
      EXPECT_THAT(outcome.warnings, IsEmpty());
      EXPECT_THAT(bench.trackNames(), ElementsAre("Kick", row.track.empty() ? row.name : row.track, "Bass", "Click"));
    }
    EXPECT_FALSE(bench.anchorLeft());
    EXPECT_EQ(contents(bench.stems()), before) << "the user's files are untouched";
    // What the import wrote went into the session's own folder (beside the helper's settings).
    for (const auto& [file, content] : contents(bench.drivers->folder.path())) {
      if (!outsideSession.contains(file) && !file.string().starts_with(session.string())) {
        EXPECT_EQ(file.extension(), ".json") << file;
      }
    }
  }
}

// A session whose audio folder cannot take a file (a full disk; a read-only folder where no small
// disk can be mounted): the workstation refuses each Import, each stem is left out with that reason,
// the job goes on to its end, the user's files stay as they were and no placement track is left.
TEST(AutomationImportTest, AnAudioFolderThatCannotTakeAFileLeavesEachStemOutWithTheWorkstationsReason) {
  ImportBench bench;
  const ::testsupport::FullFolder full(bench.drivers->folder.path() / "Song" / "Audio Files");
  if (full.kind() == ::testsupport::FullFolder::Kind::none) GTEST_SKIP() << full.reason();
  const auto before = contents(bench.stems());

  const AutomationOutcome outcome = bench.import(bench.job());

  const std::string reason =
      "The session audio drive is not valid for import. Check the session storage location, then try again.";
  EXPECT_EQ(outcome.requested, 3);
  EXPECT_EQ(outcome.applied, 0);
  EXPECT_EQ(outcome.routedTrackCount, 0);
  // Two Import calls (the file names do not ascend in the job's order), each refused.
  EXPECT_THAT(outcome.skipped, ElementsAre("Kick", "Bass DI", "Vox"));
  EXPECT_THAT(outcome.warnings, ElementsAre("Not imported — Kick (Kick.wav): " + reason,
                                            "Not imported — Bass DI (Bass DI.wav): " + reason,
                                            "Not imported — Vox (Vox.wav): " + reason));
  EXPECT_THAT(bench.trackNames(), ElementsAre("Bass", "Click"));
  EXPECT_FALSE(bench.anchorLeft());
  EXPECT_EQ(contents(bench.stems()), before) << "the user's files are untouched";
  // No half-copied file stays behind.
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(full.path())) left.push_back(entry.path().filename().string());
  if (full.kind() == ::testsupport::FullFolder::Kind::fullDisk) {
    EXPECT_THAT(left, ElementsAre(::testsupport::FullFolder::kFillerName));
  } else {
    EXPECT_THAT(left, IsEmpty());
  }
}

}  // namespace
}  // namespace orvin2
