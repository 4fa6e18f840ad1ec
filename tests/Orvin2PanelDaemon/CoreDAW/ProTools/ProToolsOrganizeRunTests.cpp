// The organize run against the in-process workstation stand-in on one virtual clock: deletions,
// a stereo fold, renames made unique, colours by palette index, order, and what it hands to the
// steps it shares with the import (template rows, preflight, added-track import, routing, pan,
// height, Strip Silence, meter, tempo), which a recording stand-in for those steps answers here;
// and where a cancellation or a refused focus leaves the job.
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsOrganizeRun.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sndfile.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2Shared/CoreDAW/ImportPhasePlan.h"
#include "Orvin2Shared/ProTools/ProToolsPalette.h"
#include "Platform/AudioFile/AudioFileWriter.h"
#include "Platform/Coding/RawValueEnumeration.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Text/Joined.h"
#include "StandIns/ProTools/HostProfile.h"
#include "StandIns/ProTools/ScriptingHost.h"
#include "tests/Orvin2PanelDaemon/Support/DaemonTestSupport.h"
#include "tests/Orvin2PanelDaemon/Support/StandInDrivers.h"

namespace orvin2 {
namespace {

namespace pt = varda::protools;
using testing::ElementsAre;
using testing::IsEmpty;
using testsupport::StandInDrivers;

// The import's steps as the organize run calls them: each call is recorded ("step:detail"), and a
// test may give a step its own answer. The added-track import makes its tracks through the
// scripting interface, as the real import ends.
class RecordingSteps final : public ImportRunSteps {
 public:
  // Only a reference is kept, so the drivers have to outlive this object; the fixture makes a new
  // one each time it replaces the drivers.
  explicit RecordingSteps(StandInDrivers& drivers) : drivers_(drivers) {}

  // One entry per step call, in the order made. Tests compare the whole list, so an extra, absent
  // or misplaced call fails them.
  std::vector<std::string> calls;
  // The job is stopped during the first call whose record begins with this.
  std::string stopDuring;
  // Not owned. Null, as after start(), means no call stops the job; a test that sets it keeps the
  // source alive until the run has ended.
  std::stop_source* stopper = nullptr;
  // Left empty, the height step answers that it was applied; the other focus-gated steps have no
  // such override.
  std::function<FocusGatedSteps::Result()> onHeight;

  std::vector<std::string> importTemplateSessionData(const MultiTrackImportData&, std::stop_token) override {
    called("templateRows");
    return {};
  }
  // Answers that the routes are verified, so the preflight puts nothing in the way of the routing
  // that follows.
  RoutePreflightVerdict preflightRoutes(const MultiTrackImportData&, std::stop_token) override {
    called("preflight");
    return RoutePreflightVerdict::verified();
  }
  // Besides making the tracks, this fills the working lists the caller passed in: the names now
  // taken and the pans to set. The reporter is ignored, so no progress comes from here.
  void importInstruments(const std::vector<Instrument>& instruments, const MultiTrackImportData&,
                         const ImportProgressReporter&, WorkingLists& lists, std::vector<std::string>&,
                         std::stop_token) override {
    std::vector<std::string> names;
    for (const Instrument& instrument : instruments) {
      // Each new track goes in last, below what the session already holds. Its place in the job's
      // order is therefore the ordering step's work, not this one's.
      drivers_.client->createTracks(1, instrument.name, pt::PTSLTrackFormat::mono, pt::PTSLNewTrackType::audio,
                                    pt::PTSLTrackTimebase::samples, pt::PTSLTrackInsertionPoint::last, std::nullopt);
      lists.usedNames.insert(instrument.name);
      if (instrument.pan) lists.panTracks.push_back({.track = instrument.name, .pan = *instrument.pan});
      names.push_back(instrument.name);
    }
    // Recorded after the tracks exist, so a stop during this step still leaves the added tracks in
    // the session.
    called("importInstruments:" + platform::joined(names, ","));
  }
  ProToolsRoutingPass::Outcome routeGroupedByBus(const std::vector<RouteAssignment>& assignments, std::stop_token,
                                                 const ProToolsRoutingPass::BusTried&) override {
    std::vector<std::string> routes;
    // Written as track>route, for example "Vox 1>Vox Bus", which shows both the name the track has
    // by then and the route text after the run has prepared it.
    for (const RouteAssignment& assignment : assignments) routes.push_back(assignment.track + ">" + assignment.route);
    called("route:" + platform::joined(routes, ","));
    // Counts each assignment as routed, so the outcome's routed count equals the number of
    // assignments handed over.
    return {.routedTrackCount = static_cast<std::int64_t>(assignments.size())};
  }
  std::vector<std::string> applyPan(const std::vector<PanTarget>& tracks, std::stop_token) override {
    std::vector<std::string> names;
    for (const PanTarget& target : tracks) names.push_back(target.track);
    called("pan:" + platform::joined(names, ","));
    return {};
  }
  FocusGatedSteps::Result applyTrackHeight(TrackHeight, const std::vector<std::string>& names, std::stop_token) override {
    // The height itself is not recorded, only the tracks it was asked for.
    called("height:" + platform::joined(names, ","));
    return onHeight ? onHeight() : FocusGatedSteps::Result::applied();
  }
  std::vector<std::string> stripSilenceInProTools(const std::vector<ProToolsStripSilence::TrackParams>& tracks,
                                                  const MultiTrackImportData&, std::stop_token) override {
    std::vector<std::string> names;
    for (const auto& track : tracks) names.push_back(track.track);
    called("strip:" + platform::joined(names, ","));
    return {};
  }
  FocusGatedSteps::Result applySessionMeter(const SessionMeter& meter, std::stop_token) override {
    called("meter:" + meter.text());
    return FocusGatedSteps::Result::applied();
  }
  FocusGatedSteps::Result applySessionTempo(double bpm, std::stop_token) override {
    // std::to_string writes six decimals, so five characters keep one decimal of a three-digit
    // tempo: 119.5 gives "119.500000" and then "119.5", and 120 gives "120.0".
    called("tempo:" + std::to_string(bpm).substr(0, 5));
    return FocusGatedSteps::Result::applied();
  }

 private:
  // Takes down the call first and only then requests the stop, so the step in which the job is
  // stopped is itself in the list. The step still returns normally; it is up to the run to notice
  // the token and end.
  void called(std::string call) {
    calls.push_back(std::move(call));
    if (stopper && !stopDuring.empty() && calls.back().starts_with(stopDuring)) stopper->request_stop();
  }

  StandInDrivers& drivers_;
};

// The initializers run in the order written, so the id is built from the name before the name is
// moved away. Swapping the two would build it from a moved-from string.
standin::StandInTrack organizeTrack(std::string name, std::string type = "TT_Audio") {
  return standin::StandInTrack{.id = "id-" + name, .name = std::move(name), .type = std::move(type)};
}

// oldName is what the track is called in the session and name is what the job wants. Where no
// session track answers to oldName, as with "Pad" in these tests, the run hands the instrument to
// the added-track import.
Instrument organizeInstrument(std::string oldName, std::string name, std::string category = "Other") {
  Instrument instrument;
  instrument.oldName = std::move(oldName);
  instrument.name = std::move(name);
  instrument.type = std::move(category);
  return instrument;
}

// A test first calls start() to set up a session and its recording steps, then organize() to run a
// job on it, and then reads the session, the recorded calls and the phases. start() may be called
// again for a fresh session within the same test.
class OrganizeRun : public ::testing::Test {
 protected:
  // Points the data folder into the temporary folder before any drivers are made, so what is kept
  // under XDG_DATA_HOME does not mix with the user's own files.
  OrganizeRun() { environment_.set("XDG_DATA_HOME", (drivers_folder_.path() / "share").string()); }

  // Replaces the session and the recording steps, but not the phases gathered so far. A test that
  // checks phases does so before it starts a second session.
  void start(std::vector<standin::StandInTrack> tracks,
             standin::HostProfile profile = standin::HostProfile::v2025_10_0()) {
    drivers = std::make_unique<StandInDrivers>(
        nlohmann::json::object(),
        [&](standin::SessionDocument& session) {
          // The given tracks take the place of the document's own, and its clips are cleared along
          // with them so that none is left over from the tracks replaced.
          session.tracks = tracks;
          session.clips.clear();
        },
        [&](standin::StandInOptions& options) { options.profile = std::move(profile); });
    drivers->client->connect("Varda!", "Orvin");
    // Made after the drivers because it refers to them. It starts with no calls, no stop and no
    // height answer, so a test sets those only after start().
    steps = std::make_unique<RecordingSteps>(*drivers);
  }

  // Runs the whole job once on the current session and returns its outcome; a cancellation comes
  // out as an exception. The plan that numbers the phases is built from the same data as the run.
  AutomationOutcome organize(const MultiTrackImportData& data, std::stop_source* stopper = nullptr) {
    // The phases begun: their records carry the default detail and no unit done.
    const ImportProgressReporter reporter(importPhasePlan(data, true), [this](const ImportProgress& record) {
      // phaseIndex is a position in the record's own list of phases, and at() throws if it lies
      // outside that list.
      const ImportPhase phase = record.phases.at(static_cast<std::size_t>(record.phaseIndex));
      if (record.unitsDone == 0 && record.detail == ImportProgressReporter::defaultDetail(phase)) phases.push_back(phase);
    });
    ProToolsOrganizeRun run(drivers->jobContext(), *steps);
    // A default-made stop token has no stop state, so without a stopper the job cannot be
    // cancelled.
    const std::stop_token stop = stopper ? stopper->get_token() : std::stop_token{};
    return drivers->run([&] { return run.runOrganize(data, reporter, stop); });
  }

  // The session's tracks top to bottom.
  std::vector<std::string> sessionTracks() const {
    std::vector<std::string> names;
    for (const standin::StandInTrack& track : drivers->session().tracks) names.push_back(track.name);
    return names;
  }
  // The palette index of the track named `name` (-1: no colour).
  std::int64_t colourIndex(const std::string& name) const { return drivers->session().track(name)->colorIndex; }

  ::testsupport::TemporaryFolder drivers_folder_{"organize-run"};
  // Declared after the temporary folder and therefore destroyed before it.
  daemontest::ScopedEnvironment environment_;
  // Declared before the steps, which refer to it, so that at teardown the steps go first.
  std::unique_ptr<StandInDrivers> drivers;
  std::unique_ptr<RecordingSteps> steps;
  // Phases in the order they began, added to by each organize() call on this fixture.
  std::vector<ImportPhase> phases;
};

// One job that touches each stage. "Vox" and "VOX" differ only in case, so they count as the same
// name and both get a number: "Vox 1" and "VOX 2".
TEST_F(OrganizeRun, DeletesFoldsRenamesUniquelyColoursOrdersAndHandsTheRestToTheSharedSteps) {
  start({organizeTrack("Kick"), organizeTrack("Old Vox"), organizeTrack("Gtr.L"), organizeTrack("Gtr.R"),
         organizeTrack("Lead"), organizeTrack("Dbl"), organizeTrack("Drums", "TT_BasicFolder")});
  // at(7) counts from zero while the colour index checked below counts from one, so this entry is
  // expected back as index 8.
  const std::uint32_t red = drivers->session().palette.at(7);

  MultiTrackImportData data;
  // "Drums" exists, but as a folder, and "Gone" is not in the session. Both are reported as not
  // found, and the folder stays.
  data.tracksToDelete = {"Old Vox", "Drums", "Gone"};
  // The fold leaves one track under the base name, which is what lets the instrument with the old
  // name "Gtr" find its track afterwards.
  data.stereoPairs = {{.base = "Gtr", .left = "Gtr.L", .right = "Gtr.R", .hasClips = false}};
  data.routing = true;
  // Looked up by category. The second vocal below carries "vocal" rather than "Vocals" and is
  // still stripped, so the match is not on the exact spelling.
  data.stripSilenceParams = {{"Vocals", StripSilenceParams{}}};
  data.sessionMeter = SessionMeter{.beats = 6, .noteValue = 8};
  data.sessionTempoBPM = 119.5;
  data.trackHeight = TrackHeight::medium;
  Instrument lead = organizeInstrument("Lead", "Vox", "Vocals");
  lead.colorArgb = red;
  // The route reaches the routing step as "Vox Bus": the double space becomes one, and the
  // trailing "Inactive." and space are dropped.
  lead.outputRoute = RouteOutput{.name = "Vox  Bus Inactive. "};
  Instrument pad = organizeInstrument("Pad", "Pad");
  // The only pan in the job, and on an added track: it reaches the pan step by way of the working
  // lists that the import fills.
  pad.pan = TrackPan::hardLeft;
  // "kick" is the name the user kept: the session's spelling stays.
  data.tracks = {lead, organizeInstrument("Dbl", "VOX", "vocal"), organizeInstrument("Gtr", "Gtr"),
                 organizeInstrument("kick", "kick"), pad};

  const AutomationOutcome outcome = organize(data);

  // The folder is not the job's: it keeps its place among the ordered tracks.
  EXPECT_THAT(sessionTracks(), ElementsAre("Vox 1", "VOX 2", "Drums", "Gtr", "Kick", "Pad"));
  // The palette's eighth entry, by index; "no colour chosen" leaves a track as it was.
  EXPECT_EQ(colourIndex("Vox 1"), 8);
  EXPECT_EQ(colourIndex("VOX 2"), -1);
  EXPECT_EQ(colourIndex("Kick"), -1);
  // Counts the five instruments, the added one included. The two failed deletions neither raise
  // this number nor lower the applied count.
  EXPECT_EQ(outcome.requested, 5);
  EXPECT_EQ(outcome.applied, 5);
  EXPECT_EQ(outcome.routedTrackCount, 1);
  EXPECT_THAT(outcome.deletionFailures, ElementsAre("Drums (not found)", "Gone (not found)"));
  EXPECT_THAT(outcome.warnings, IsEmpty());
  EXPECT_THAT(outcome.notApplied, IsEmpty());
  // The height list covers the whole session, the untouched folder included, and is sorted by
  // character code, which puts "VOX 2" before "Vox 1". Strip Silence instead gets only the vocals,
  // in the job's order.
  EXPECT_THAT(steps->calls, ElementsAre("templateRows", "preflight", "importInstruments:Pad", "route:Vox 1>Vox Bus",
                                        "pan:Pad", "height:Drums,Gtr,Kick,Pad,VOX 2,Vox 1", "strip:Vox 1,VOX 2",
                                        "meter:6/8", "tempo:119.5"));
  // The recording steps report no progress, so these are the phases the run begins by itself.
  EXPECT_THAT(phases, ElementsAre(ImportPhase::deletingRemovedTracks,
                                  ImportPhase::combiningStereoPairs, ImportPhase::organizingTracks,
                                  ImportPhase::orderingTracks, ImportPhase::routing, ImportPhase::applyingTrackHeight,
                                  ImportPhase::strippingSilence, ImportPhase::settingSessionMeter,
                                  ImportPhase::settingSessionTempo));
}

TEST_F(OrganizeRun, AJobWithoutTracksOnlyDeletesAndAFailedDeletionNamesEveryTrackItMeant) {
  start({organizeTrack("Kick"), organizeTrack("Old Vox")});
  MultiTrackImportData data;
  data.tracksToDelete = {"Old Vox", "Gone"};
  const AutomationOutcome outcome = organize(data);

  EXPECT_THAT(sessionTracks(), ElementsAre("Kick"));
  // Compares the entire outcome: apart from the one deletion failure, each field has to be at its
  // default.
  EXPECT_EQ(outcome, (AutomationOutcome{.deletionFailures = {"Gone (not found)"}}));
  // The preflight is made even with no tracks to organize; the template rows and the later steps
  // are not.
  EXPECT_THAT(steps->calls, ElementsAre("preflight"));
  EXPECT_THAT(phases, ElementsAre(ImportPhase::deletingRemovedTracks));

  // The workstation refuses the deletion: the track stays, the job goes on and says which.
  start({organizeTrack("Kick"), organizeTrack("Old Vox")});
  drivers->standIn->injectError(pt::PTSLCommand::deleteTracks,
                                standin::ScriptingHost::errorPayload("PT_UnknownError", "refused"));
  // The data still holds both deletions from the first half, now joined by a track to organize,
  // which shows that the job carries on after the refusal.
  data.tracks = {organizeInstrument("Kick", "Kick")};
  const AutomationOutcome refused = organize(data);
  // A refused track is named plainly; the "(not found)" ending is kept for names the session does
  // not have.
  EXPECT_THAT(refused.deletionFailures, ElementsAre("Gone (not found)", "Old Vox"));
  EXPECT_THAT(sessionTracks(), ElementsAre("Kick", "Old Vox"));
}

TEST_F(OrganizeRun, ColoursFollowTheStyleAndTheModeAndNoColourChosenKeepsATracksColour) {
  // Each track starts on the palette's third entry; the job asks for the eighth, for no colour
  // chosen, and for the system grey, which stands for the workstation's None.
  struct Case {
    ColourStyle style;
    ImportMode mode;
    // The expected index after the run for Lead, Kick and Pad, in that order; 3 means the track
    // kept its starting colour and -1 that it has none.
    std::vector<std::int64_t> indices;
    std::vector<std::string> warnings;
  };
  const std::vector<Case> cases = {
      {ColourStyle::colorPalette, ImportMode::routing, {8, 3, -1}, {}},
      {ColourStyle::monochrome, ImportMode::matchTemplate, {8, 3, -1}, {}},
      {ColourStyle::none, ImportMode::routing, {-1, -1, -1}, {}},
      // A preset brings its own colour; with none configured the job says so.
      {ColourStyle::colorPalette,
       ImportMode::trackPreset,
       {3, 3, 3},
       {"Track preset: no Track Preset is set for Lead, Kick, Pad — they were left as they are. Pick a preset per "
        "category in Settings ▸ Import & Organize."}},
  };
  for (const Case& c : cases) {
    std::vector<standin::StandInTrack> tracks;
    for (const char* name : {"Lead", "Kick", "Pad"}) {
      standin::StandInTrack track = organizeTrack(name);
      track.colorIndex = 3;
      tracks.push_back(track);
    }
    start(tracks);
    MultiTrackImportData data;
    data.colourStyle = c.style;
    data.importMode = c.mode;
    // Matched to the tracks by position: Lead asks for the eighth entry, Kick chose nothing, Pad
    // takes the system grey. With the palette style that gives 8, 3 and -1; with the style "none"
    // even Kick loses its colour.
    const std::vector<std::uint32_t> colours = {drivers->session().palette.at(7), Instrument::kNoColorArgb,
                                                ProToolsPalette::kSystemGreyArgb};
    for (std::size_t i = 0; i < tracks.size(); ++i) {
      // The old and the new name are the same, so no rename plays a part in these cases.
      Instrument instrument = organizeInstrument(tracks[i].name, tracks[i].name);
      instrument.colorArgb = colours[i];
      data.tracks.push_back(instrument);
    }
    const AutomationOutcome outcome = organize(data);
    EXPECT_EQ(outcome.warnings, c.warnings);
    EXPECT_EQ((std::vector<std::int64_t>{colourIndex("Lead"), colourIndex("Kick"), colourIndex("Pad")}), c.indices)
        << platform::rawValue(c.style) << " " << platform::rawValue(c.mode);
  }
}

TEST_F(OrganizeRun, AHostWithoutPaletteIndicesIsPaintedThroughTheColorPaletteWindow) {
  // This host profile is checked by the ARGB colour of the track, not by a palette index. The 0 is
  // a placeholder, since the palette can only be read once the session has started.
  struct Case {
    ColourStyle style;
    // The colours Lead and Kick end with; 0 for the palette entry Lead asked for.
    std::vector<std::uint32_t> colours;
  };
  const std::vector<Case> cases = {
      {ColourStyle::colorPalette, {0, 0xFF123456}},
      {ColourStyle::none, {ProToolsPalette::kNoneGreyArgb, ProToolsPalette::kNoneGreyArgb}},
  };
  for (const Case& c : cases) {
    std::vector<standin::StandInTrack> tracks = {organizeTrack("Lead"), organizeTrack("Kick")};
    // Both tracks begin with the same colour. Kick chooses none, so under the palette style it has
    // to end with this value, while the style "none" turns both to the None grey.
    for (standin::StandInTrack& track : tracks) track.color = 0xFF123456;
    start(tracks, standin::HostProfile::v2025_6_0());
    const std::uint32_t asked = drivers->session().palette.at(7);
    MultiTrackImportData data;
    data.colourStyle = c.style;
    Instrument lead = organizeInstrument("Lead", "Lead");
    lead.colorArgb = asked;
    data.tracks = {lead, organizeInstrument("Kick", "Kick")};

    EXPECT_THAT(organize(data).warnings, IsEmpty());
    const standin::SessionDocument session = drivers->session();
    EXPECT_EQ(session.track("Lead")->color, c.colours[0] == 0 ? asked : c.colours[0]) << platform::rawValue(c.style);
    EXPECT_EQ(session.track("Kick")->color, c.colours[1]) << platform::rawValue(c.style);
  }
}

TEST_F(OrganizeRun, ARenameRefusedTwiceLeavesTheTrackItsNameForEveryLaterStep) {
  start({organizeTrack("Lead")});
  // Two refusals are queued, so a second try at the same rename fails as well.
  drivers->standIn->injectError(pt::PTSLCommand::renameTargetTrack,
                                standin::ScriptingHost::errorPayload("PT_InvalidParameter", "refused"), 2);
  MultiTrackImportData data;
  data.routing = true;
  data.stripSilenceParams = {{"Vocals", StripSilenceParams{}}};
  Instrument lead = organizeInstrument("Lead", "Vox", "Vocals");
  lead.outputRoute = RouteOutput{.name = "Bus"};
  data.tracks = {lead};

  const AutomationOutcome outcome = organize(data);

  EXPECT_THAT(outcome.warnings, ElementsAre("Rename — Lead → Vox"));
  EXPECT_THAT(sessionTracks(), ElementsAre("Lead"));
  // Routing and Strip Silence are given "Lead", the name the track really has, and not "Vox",
  // which is not in the session. The pan step is called with an empty list, hence the bare "pan:".
  EXPECT_THAT(steps->calls, ElementsAre("templateRows", "preflight", "route:Lead>Bus", "pan:", "strip:Lead"));
}

TEST_F(OrganizeRun, AStopEndsTheJobWhereItIsAndNothingAfterIsDriven) {
  // The full list for an uninterrupted job; each case compares against its beginning.
  const std::vector<std::string> all = {"templateRows",   "preflight",   "importInstruments:Pad",
                                        "route:Lead>Bus", "pan:Pad",     "height:Lead,Pad",
                                        "strip:Lead",     "meter:6/8",   "tempo:120.0"};
  // The step during which the job is stopped, and the number of calls made in all.
  const std::vector<std::pair<std::string, std::size_t>> cases = {
      {"importInstruments", 3}, {"route", 4}, {"pan", 5}, {"height", 6}, {"strip", 7}, {"meter", 8}};
  // The count includes the step that was stopped. For "route" the first four entries are expected,
  // from the template rows to "route:Lead>Bus", and the pan call after it must not appear.
  for (const auto& [step, made] : cases) {
    start({organizeTrack("Lead")});
    MultiTrackImportData data;
    data.routing = true;
    data.trackHeight = TrackHeight::small;
    data.stripSilenceParams = {{"Vocals", StripSilenceParams{}}};
    data.sessionMeter = SessionMeter{.beats = 6, .noteValue = 8};
    data.sessionTempoBPM = 120;
    Instrument lead = organizeInstrument("Lead", "Lead", "Vocals");
    lead.outputRoute = RouteOutput{.name = "Bus"};
    Instrument pad = organizeInstrument("Pad", "Pad");
    pad.pan = TrackPan::hardRight;
    data.tracks = {lead, pad};
    // Made anew for each case, because a stop source that has been stopped cannot be set back.
    std::stop_source stopper;
    steps->stopDuring = step;
    steps->stopper = &stopper;
    EXPECT_THROW(organize(data, &stopper), platform::CancellationError) << step;
    EXPECT_EQ(steps->calls, std::vector<std::string>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(made)))
        << step;
  }
}

TEST_F(OrganizeRun, ARefusedFocusSkipsEveryLaterKeyboardStepWithANoteEach) {
  start({organizeTrack("Lead")});
  // The height is the first focus-gated step of this job. Its refusal is what the run remembers:
  // Strip Silence, the meter and the tempo are then noted as skipped without being called.
  steps->onHeight = [] { return FocusGatedSteps::Result::focusRefused(); };
  MultiTrackImportData data;
  data.trackHeight = TrackHeight::large;
  data.stripSilenceParams = {{"Vocals", StripSilenceParams{}}};
  data.sessionMeter = SessionMeter{.beats = 6, .noteValue = 8};
  // The note shows the tempo as a whole number, so 119.49 reads "119 BPM".
  data.sessionTempoBPM = 119.49;
  data.tracks = {organizeInstrument("Lead", "Lead", "Vocals")};

  const AutomationOutcome outcome = organize(data);

  EXPECT_THAT(outcome.notApplied,
              ElementsAre("Track height 'large' not applied — Pro Tools did not come to the front",
                          "Strip silence not applied — skipped — Pro Tools did not take the focus earlier in this run",
                          "Meter 6/8 not applied — skipped — Pro Tools did not take the focus earlier in this run",
                          "Tempo 119 BPM not applied — skipped — Pro Tools did not take the focus earlier in this run"));
  // The list ends with the height call. Routing and pan come before it and are called with empty
  // lists, as this job has neither.
  EXPECT_THAT(steps->calls, ElementsAre("templateRows", "preflight", "route:", "pan:", "height:Lead"));
}

// Calls the placement step directly, with pairs as the earlier stages would hand them over, so no
// other stage changes the session.
TEST_F(OrganizeRun, FolderPlacementMovesEachGroupIntoItsRoutingFolderAndCountsThePlacements) {
  start({organizeTrack("Bass", "TT_RoutingFolder"), organizeTrack("Drums", "TT_RoutingFolder"),
         organizeTrack("Keys", "TT_RoutingFolder"), organizeTrack("Sub"), organizeTrack("Kick"), organizeTrack("Rhodes"),
         organizeTrack("Pad")});
  MultiTrackImportData data;
  data.routing = true;
  data.moveTracks = true;
  std::vector<OrganizePlanning::OrganizedPair> pairs;
  for (const auto& [track, folder] : std::vector<std::pair<std::string, std::string>>{
           {"Sub", "Bass"}, {"Kick", "drums"}, {"Rhodes", "Keys"}, {"Pad", ""}}) {
    Instrument instrument = organizeInstrument(track, track);
    // The route's name selects the folder. "drums" finds "Drums" regardless of case, and Pad,
    // without a route, stays at the top level.
    if (!folder.empty()) instrument.outputRoute = RouteOutput{.name = folder};
    data.tracks.push_back(instrument);
    pairs.push_back({.instrument = instrument, .track = track});
  }
  std::vector<std::string> details;
  // A plan of one phase, with each record kept as text so that both the wording and the counts can
  // be checked.
  const ImportProgressReporter reporter({ImportPhase::placingInFolders}, [&](const ImportProgress& record) {
    details.push_back(record.detail + " " + std::to_string(record.unitsDone) + "/" + std::to_string(record.unitsTotal));
  });
  ProToolsOrganizeRun run(drivers->jobContext(), *steps);

  EXPECT_THAT(drivers->run([&] { return run.placeOrganizedTracksInFolders(pairs, data, reporter, {}); }), IsEmpty());
  // Each record is sent before its placement, so the done count runs from 0 to 2 and never shows 3
  // of 3. Pad has no folder and is not in the total.
  EXPECT_THAT(details, ElementsAre("Placing tracks in “Bass” (1 of 3)… 0/3", "Placing tracks in “Drums” (2 of 3)… 1/3",
                                   "Placing tracks in “Keys” (3 of 3)… 2/3"));
  std::vector<std::string> parents;
  for (const standin::StandInTrack& track : drivers->session().tracks) parents.push_back(track.name + "<" + track.parent);
  // A superset check ignores the order and allows for the folders' own entries, which are in the
  // list too. "Pad<" is a track without a parent.
  EXPECT_THAT(parents, testing::IsSupersetOf({"Sub<Bass", "Kick<Drums", "Rhodes<Keys", "Pad<"}));

  // Placed already: nothing to do, no progress. The track list cannot be read: one warning.
  details.clear();
  EXPECT_THAT(drivers->run([&] { return run.placeOrganizedTracksInFolders(pairs, data, reporter, {}); }), IsEmpty());
  EXPECT_THAT(details, IsEmpty());
  // Twenty errors are queued so that repeated attempts to read the track list keep failing.
  drivers->standIn->injectError(pt::PTSLCommand::getTrackList,
                                standin::ScriptingHost::errorPayload("PT_HostIsBusy", "busy"), 20);
  EXPECT_THAT(drivers->run([&] { return run.placeOrganizedTracksInFolders(pairs, data, reporter, {}); }),
              ElementsAre("Folder placement — the session's folders couldn't be read"));
}

// The helper's own steps throughout: the added track comes from a stem the test writes.
TEST_F(OrganizeRun, WithTheHelpersOwnStepsTheSessionEndsAsTheJobAsked) {
  start({organizeTrack("Kick"), organizeTrack("Old Vox"), organizeTrack("Gtr.L"), organizeTrack("Gtr.R"),
         organizeTrack("Lead"), organizeTrack("Dbl")});
  const std::filesystem::path padFile = drivers_folder_.path() / "Pad.wav";
  {
    // A mono 16-bit file of 4800 samples at 48000 per second, which is a tenth of a second of
    // constant level.
    platform::AudioFileInfo info;
    info.sampleRate = 48000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    platform::AudioFileWriter writer(padFile, info);
    const std::vector<float> samples(4800, 0.25f);
    writer.write(samples.data(), samples.size());
    // Closed before the job starts, so the import finds a finished file.
    writer.close();
  }
  MultiTrackImportData data;
  data.tracksToDelete = {"Old Vox", "Gone"};
  data.stereoPairs = {{.base = "Gtr", .left = "Gtr.L", .right = "Gtr.R", .hasClips = false}};
  data.trackHeight = TrackHeight::large;
  data.sessionMeter = SessionMeter{.beats = 6, .noteValue = 8};
  data.sessionTempoBPM = 96;
  Instrument pad = organizeInstrument("Pad", "Pad");
  // The file the added track is imported from; the other instruments have tracks in the session
  // and need none.
  pad.filePath = padFile.string();
  data.tracks = {organizeInstrument("Lead", "Vox", "Vocals"), organizeInstrument("Dbl", "VOX", "Vocals"),
                 organizeInstrument("Gtr", "Gtr"), organizeInstrument("Kick", "Kick"), pad};

  const ImportProgressReporter reporter(importPhasePlan(data, true), {});
  // Made without the recording steps, so the run uses its own, and the results are read from the
  // session instead of from a list of calls.
  ProToolsOrganizeRun run(drivers->jobContext());
  const AutomationOutcome outcome = drivers->run([&] { return run.runOrganize(data, reporter, {}); });

  EXPECT_THAT(sessionTracks(), ElementsAre("Vox 1", "VOX 2", "Gtr", "Kick", "Pad"));
  EXPECT_EQ(outcome.requested, 5);
  EXPECT_EQ(outcome.applied, 5);
  EXPECT_THAT(outcome.deletionFailures, ElementsAre("Gone (not found)"));
  EXPECT_THAT(outcome.warnings, IsEmpty());
  EXPECT_THAT(outcome.notApplied, IsEmpty());
  const standin::SessionDocument session = drivers->session();
  // Shows that the two halves really became one stereo track, and not merely that a track was
  // renamed to "Gtr".
  EXPECT_EQ(session.track("Gtr")->format, "TF_Stereo");
  // The large height reads back as step 4 on each track, the imported Pad included.
  for (const standin::StandInTrack& track : session.tracks) EXPECT_EQ(track.heightStep, 4) << track.name;
  EXPECT_EQ(session.timeline.meterNumerator, 6);
  EXPECT_EQ(session.timeline.meterDenominator, 8);
  EXPECT_EQ(session.timeline.tempoBpm, 96);
}

TEST(OrganizeKnownNames, DeletedNamesAndFoldedRightHalvesGoAndLeftHalvesTakeTheirBaseName) {
  // Both pairs claim "Gtr L" as their left half. The first one decides, so it becomes "Gtr" and
  // not "Other", while the right halves of both pairs are dropped. "Old" goes as deleted, and the
  // rest keep their order.
  const std::vector<StereoTrackPair> folded = {{.base = "Gtr", .left = "Gtr L", .right = "Gtr R"},
                                               {.base = "Other", .left = "Gtr L", .right = "Keys R"}};
  EXPECT_THAT(ProToolsOrganizeRun::knownNames({"Kick", "Gtr L", "Old", "Gtr R", "Keys R", "Vox"}, {"Old"}, folded),
              ElementsAre("Kick", "Gtr", "Vox"));
  EXPECT_THAT(ProToolsOrganizeRun::knownNames({"Kick"}, {}, {}), ElementsAre("Kick"));
}

}  // namespace
}  // namespace orvin2
