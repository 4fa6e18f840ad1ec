#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsInstrumentImport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRouteDiscovery.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRouting.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTemplateTwins.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTopAnchorTrack.h"
#include "Platform/AudioFile/AudioFileReader.h"
#include "Platform/AudioFile/AudioFileWriter.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Defaults/Defaults.h"
#include "StandIns/ProTools/HostProfile.h"
#include "StandIns/ProTools/ScriptingHost.h"
#include "tests/Orvin2PanelDaemon/Support/StandInDrivers.h"

namespace orvin2 {
namespace {

namespace pt = varda::protools;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testsupport::StandInDrivers;

standin::StandInTrack sessionTrack(const std::string& name, const std::string& type = "TT_Audio",
                                   const std::string& parent = "") {
  standin::StandInTrack track;
  // The id is derived from the name, so two tracks of one session need different names here.
  // "Kick" gets "id-Kick".
  track.id = "id-" + name;
  track.name = name;
  track.type = type;
  track.parent = parent;
  // An audio track is mono by default, the same width as the files stem() writes. A test that
  // needs a width mismatch or a stereo folder overwrites the format afterwards.
  track.format = type == "TT_Audio" ? "TF_Mono" : "TF_Unknown";
  return track;
}

// The helper's instrument import over the in-process stand-in, on its virtual clock, with stems
// written by the test in a folder of its own.
class InstrumentImportTest : public ::testing::Test {
 protected:
  // Builds a fresh session and the services around it. It may be called more than once in a test:
  // each call replaces the drivers, discovery, routing and defaults, while the scratch and stems
  // folders and their files stay.
  void start(std::vector<standin::StandInTrack> tracks,
             standin::HostProfile profile = standin::HostProfile::v2025_10_0(),
             std::vector<standin::StandInClip> clips = {}) {
    // The drivers come first because the discovery and the routing are given references to their
    // automator, window operations and gate. Both are therefore rebuilt whenever the drivers are
    // replaced.
    drivers = std::make_unique<StandInDrivers>(
        nlohmann::json::object(),
        [&](standin::SessionDocument& session) {
          // The callbacks move out of start()'s by-value parameters, so the tracks, clips and
          // profile can be handed over once per call.
          session.tracks = std::move(tracks);
          session.clips = std::move(clips);
        },
        [&](standin::StandInOptions& options) { options.profile = std::move(profile); });
    discovery = std::make_unique<ProToolsRouteDiscovery>(ProToolsRouteDiscovery::Dependencies{
        .automator = *drivers->automator, .windowOps = *drivers->windowOps,
        .workstationGate = &drivers->workstationGate});
    routing = std::make_unique<ProToolsRouting>(ProToolsRouting::Dependencies{
        .automator = *drivers->automator, .windowOps = *drivers->windowOps, .selectTracks = {},
        .workstationGate = &drivers->workstationGate});
    defaults.emplace("com.varda.tests.import", scratch.path() / "defaults");
    drivers->client->connect("Varda-Co", "Orvin");
  }

  // Bundles the current drivers and services for one job. It holds references and raw pointers to
  // them, so a context must not be used across another start(), and it needs one start() before
  // it.
  ProToolsJobContext context() {
    return ProToolsJobContext{.ptsl = drivers->client,
                              .windowOps = *drivers->windowOps,
                              .routing = *routing,
                              .routeDiscovery = *discovery,
                              .automator = *drivers->automator,
                              .workstationGate = &drivers->workstationGate,
                              .languageGate = drivers->languageGate.get(),
                              .defaults = *defaults,
                              .clock = drivers->clock};
  }

  // A mono 48 kHz stem of a tenth of a second.
  std::filesystem::path stem(const std::string& fileName, float level = 0.25f) {
    // 4800 samples at 48000 Hz give the tenth of a second. The samples share one level, so the
    // file's peak is that level, which the normalisation test relies on. A second call with the
    // same file name writes to the same path.
    const auto path = stems.path() / fileName;
    platform::AudioFileInfo info;
    info.sampleRate = 48000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    platform::AudioFileWriter writer(path, info);
    std::vector<float> samples(4800, level);
    writer.write(samples.data(), samples.size());
    // Closed before the path is returned, so that the header and data are complete when the job or
    // the test opens the file.
    writer.close();
    return path;
  }

  // The type is fixed to "Drums". Tests that want strip silence add parameters under the key
  // "drums" and expect them to apply to these instruments, despite the different case.
  Instrument instrument(const std::string& name, const std::filesystem::path& file, std::uint32_t colour = 0xFF000000) {
    Instrument i;
    i.name = name;
    i.oldName = name;
    i.filePath = file.string();
    i.colorArgb = colour;
    i.type = "Drums";
    return i;
  }

  // Collects the output parameters of importInstruments. trackNames is keyed by the instrument's
  // id text and not by its name, since two stems may both be called "Kick"; skipped holds
  // instrument names.
  struct Result {
    UsedNames usedNames;
    std::vector<RouteAssignment> routes;
    std::vector<ProToolsStripSilence::TrackParams> strips;
    std::vector<PanTarget> pans;
    std::set<std::string> matched;
    std::set<std::string> recalled;
    std::vector<std::string> skipped;
    std::map<std::string, std::string> trackNames;
    std::vector<std::string> warnings;
  };

  // Runs importInstruments; `onPhase` sees every progress record (and may stop the job).
  Result import(const std::vector<Instrument>& instruments, const MultiTrackImportData& data,
                std::stop_source stop = {}, const std::function<void(const ImportProgress&)>& onPhase = {}) {
    Result r;
    // The reporter's phases are given in the order the job goes through them. Tests that stop the
    // job look up the current phase through phaseIndex in this list.
    const ImportProgressReporter reporter({ImportPhase::processingAudio, ImportPhase::importingTracks},
                                          [&](const ImportProgress& p) {
                                            if (onPhase) onPhase(p);
                                          });
    // Both temporary folders lie under scratch, so a test can look for leftovers there. Files
    // inside the two folders listed last must not be referenced by the session in place.
    const ProToolsInstrumentImport step(context(), {ImportTempFiles(scratch.path() / "ImportTemp"),
                                                    {scratch.path() / "ImportTemp", scratch.path() / "StereoMerge"}});
    // An exception from the job passes through here to the caller, and the Result is then lost.
    // Tests of a stopped or failed job can therefore check just the session and the disk.
    drivers->run([&] {
      step.importInstruments(instruments, data, reporter, r.usedNames, r.routes, r.strips, r.pans, r.matched,
                             r.recalled, r.skipped, r.trackNames, r.warnings, stop.get_token());
    });
    return r;
  }

  // Lists the tracks in session order, with a track inside a folder written as "Drums/Kick". One
  // string per track lets a single ElementsAre check both position and parent.
  std::vector<std::string> order() const {
    std::vector<std::string> names;
    for (const auto& t : drivers->session().tracks) names.push_back(t.parent.empty() ? t.name : t.parent + "/" + t.name);
    return names;
  }
  // A copy of the named track as the session holds it now (two reads in one expression each keep
  // their own).
  std::optional<standin::StandInTrack> track(const std::string& name) const {
    // The pointer found below points into this local copy, so the track is returned by value. An
    // unknown name gives nullopt, and a test that uses the arrow directly relies on the track
    // being there.
    const standin::SessionDocument session = drivers->session();
    const standin::StandInTrack* found = session.track(name);
    if (found == nullptr) return std::nullopt;
    return *found;
  }
  // Looks for the helper track that marks the top of the session during an import. It can carry
  // the prefix with some ending or the fallback name, so both forms are checked.
  bool anchorLeft() const {
    for (const auto& t : drivers->session().tracks) {
      if (t.name.starts_with(ProToolsTopAnchorTrack::kAnchorPrefix) || t.name == ProToolsTopAnchorTrack::kFallbackName)
        return true;
    }
    return false;
  }
  // Reads the file in binary mode, so that no line-end translation hides a difference when
  // contents are compared before and after a job.
  std::string bytes(const std::filesystem::path& file) const {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  ::testsupport::TemporaryFolder scratch{"instrument-import"};
  ::testsupport::TemporaryFolder stems{"instrument-stems"};
  // Members are destroyed in reverse order of declaration. The drivers stand before the discovery
  // and the routing, which refer to them, and so outlive both when the fixture goes.
  std::unique_ptr<StandInDrivers> drivers;
  std::unique_ptr<ProToolsRouteDiscovery> discovery;
  std::unique_ptr<ProToolsRouting> routing;
  std::optional<platform::Defaults> defaults;
};

// Covers two destinations in one job. Kick and Snare are routed to "Drums" and move into that
// folder, while the basses have no route and go to the top. The stems are passed interleaved, so
// the result also shows that each destination keeps the order of its own stems.
TEST_F(InstrumentImportTest, ImportsGroupsAtTheTopAndIntoARoutingFolderNamedColouredAndClipRenamed) {
  start({sessionTrack("Old Gtr"), sessionTrack("Drums", "TT_RoutingFolder"), sessionTrack("Room", "TT_Audio", "Drums")});
  auto kick = instrument("Kick", stem("Kick In.wav"), 0xFFFF3B30);
  kick.outputRoute = RouteOutput{.name = "Drums"};
  auto snare = instrument("Snare", stem("Snare Top.wav"), 0xFFFF3B30);
  snare.outputRoute = RouteOutput{.name = "Drums"};
  auto bassL = instrument("Bass L", stem("Bass_L.wav"), 0xFF007AFF);
  bassL.pan = TrackPan::hardLeft;
  auto bassR = instrument("Bass R", stem("Bass_R.wav"), 0xFF007AFF);
  bassR.pan = TrackPan::hardRight;
  MultiTrackImportData data;
  data.routing = true;
  data.moveTracks = true;
  data.placeTracks = PlaceTracksType::topOfSession;
  data.clipRenaming = ClipRenaming::fromTrackName;
  data.stripSilenceParams.emplace("drums", StripSilenceParams{});
  std::vector<std::string> details;
  const auto r = import({kick, bassL, bassR, snare}, data, {},
                        [&](const ImportProgress& p) { details.push_back(p.detail); });

  // The basses stand above the old first track. In the folder the new tracks follow "Room", which
  // was already there.
  EXPECT_THAT(order(), ElementsAre("Bass L", "Bass R", "Old Gtr", "Drums", "Drums/Room", "Drums/Kick", "Drums/Snare"));
  EXPECT_FALSE(anchorLeft());
  EXPECT_THAT(r.skipped, IsEmpty());
  EXPECT_THAT(r.warnings, IsEmpty());
  // Colours by palette index, one per colour.
  EXPECT_EQ(track("Kick")->color, track("Snare")->color);
  EXPECT_NE(track("Kick")->color, track("Bass L")->color);
  // Clips carry the tracks' names.
  std::set<std::string> clips;
  // The set sorts the names and folds duplicates, so this checks which names occur, not how many
  // clips there are.
  for (const auto& c : drivers->session().clips) clips.insert(c.name);
  EXPECT_THAT(clips, ElementsAre("Bass L", "Bass R", "Kick", "Snare"));
  // Two routes for four stems, since the basses were given no output route. The size is asserted
  // first because the next line indexes the vector.
  ASSERT_EQ(r.routes.size(), 2u);
  EXPECT_EQ(r.routes[0], (RouteAssignment{"Kick", "Drums"}));
  EXPECT_EQ(r.strips.size(), 4u);
  EXPECT_EQ(r.pans, (std::vector<PanTarget>{{"Bass L", TrackPan::hardLeft}, {"Bass R", TrackPan::hardRight}}));
  EXPECT_FALSE(r.usedNames.contains(std::string(ProToolsTopAnchorTrack::kAnchorPrefix)));
  EXPECT_THAT(details, testing::Contains("Importing tracks (4 of 4)…"));
}

// A session made from a template: its empty tracks take the stems of their names and keep what the
// template gave them; a track of another width takes the stem's first; a track that already holds
// audio is no empty twin.
TEST_F(InstrumentImportTest, StemsLandOnTheSessionsEmptyTracksOfTheirNames) {
  // Each template track sets up one case: Kick is empty and matches, Snare holds a clip, "Bass DI"
  // differs from its stem in case, Pad is stereo for a mono stem, and "Lead Vocal" is an aux.
  auto drums = sessionTrack("Drums", "TT_RoutingFolder");
  drums.format = "TF_Stereo";
  auto kick = sessionTrack("Kick", "TT_Audio", "Drums");
  // Output and colour are set to values the stem does not bring, so the checks at the end can tell
  // a kept setting from an overwritten one.
  kick.output = "Drums Bus";
  kick.color = 0xFFCC3333;
  auto pad = sessionTrack("Pad");
  pad.format = "TF_Stereo";
  // This clip is what makes "Snare" a track with audio. Without it the Snare stem would land on
  // that track and not on "Snare 1".
  const standin::StandInClip take{
      .id = "take", .name = "Snare take", .fileId = "", .track = "Snare", .start = 0, .sourceStart = 0, .sourceEnd = 4800};
  start({drums, kick, sessionTrack("Snare", "TT_Audio", "Drums"), sessionTrack("Bass DI"), pad,
         sessionTrack("Lead Vocal", "TT_Aux")},
        standin::HostProfile::v2025_10_0(), {take});
  std::vector<Instrument> stems;
  for (const auto& [name, file] : std::vector<std::pair<std::string, std::string>>{
           {"Kick", "Kick.wav"}, {"Kick", "Kick 2.wav"}, {"Snare", "Snare.wav"}, {"bass di", "bass di.wav"},
           {"Pad", "Pad.wav"}, {"Lead Vocal", "Lead Vocal.wav"}}) {
    Instrument i = instrument(name, stem(file), 0xFFFF3B30);
    i.outputRoute = RouteOutput{.name = "Drums"};
    i.pan = TrackPan::hardLeft;
    stems.push_back(i);
  }
  MultiTrackImportData data;
  data.routing = true;
  data.placeTracks = PlaceTracksType::bottomOfSession;
  data.clipRenaming = ClipRenaming::fromTrackName;
  data.stripSilenceParams.emplace("drums", StripSilenceParams{});
  const auto r = import(stems, data);
  EXPECT_THAT(r.warnings, IsEmpty());
  EXPECT_THAT(r.skipped, IsEmpty());

  // The first "Kick", "bass di" and the mono "Pad" went onto "Kick", "Bass DI" and "Pad", which
  // became mono first; the second "Kick", the "Snare" beside a track with audio and the "Lead
  // Vocal" beside an aux stay numbered.
  std::vector<std::string> names;
  // Looked up by id because two stems share the name "Kick". at() throws if the job left a stem
  // without a track name, which fails the test.
  for (const Instrument& stem : stems) names.push_back(r.trackNames.at(stem.id.text()));
  EXPECT_THAT(names, ElementsAre("Kick", "Kick 2", "Snare 1", "Bass DI", "Pad", "Lead Vocal 1"));
  // The first six entries are the session's own tracks in their old order. The three stems that
  // found no empty track follow at the bottom, in the order they were passed.
  EXPECT_THAT(order(), ElementsAre("Drums", "Drums/Kick", "Drums/Snare", "Bass DI", "Pad", "Lead Vocal", "Kick 2",
                                   "Snare 1", "Lead Vocal 1"));
  EXPECT_EQ(track("Pad")->format, "TF_Mono");
  std::vector<std::string> clips;
  for (const auto& c : drivers->session().clips) clips.push_back(c.track + ": " + c.name);
  EXPECT_THAT(clips, testing::UnorderedElementsAre("Snare: Snare take", "Kick: Kick", "Kick 2: Kick 2",
                                                   "Snare 1: Snare 1", "Bass DI: Bass DI", "Pad: Pad",
                                                   "Lead Vocal 1: Lead Vocal 1"));
  // The template's tracks keep their colour; the later steps (routing among them) work on them under
  // their own names.
  EXPECT_EQ(track("Kick")->output, "Drums Bus");
  // The stems ask for 0xFFFF3B30, so reading 0xFFCC3333 shows that landing on a template track did
  // not recolour it.
  EXPECT_EQ(track("Kick")->color, 0xFFCC3333u);
  std::vector<std::string> routed;
  // Routes, pans and strips must carry the final track names. A target still named "Snare" would
  // send the later steps to the user's track with audio and not to "Snare 1".
  for (const auto& route : r.routes) routed.push_back(route.track);
  EXPECT_THAT(routed, testing::UnorderedElementsAre("Kick", "Kick 2", "Snare 1", "Bass DI", "Pad", "Lead Vocal 1"));
  std::vector<std::string> panned;
  for (const auto& target : r.pans) panned.push_back(target.track);
  EXPECT_THAT(panned, testing::UnorderedElementsAre("Kick", "Kick 2", "Snare 1", "Bass DI", "Pad", "Lead Vocal 1"));
  std::vector<std::string> stripped;
  for (const auto& target : r.strips) stripped.push_back(target.track);
  EXPECT_THAT(stripped, testing::UnorderedElementsAre("Kick", "Kick 2", "Snare 1", "Bass DI", "Pad", "Lead Vocal 1"));
  EXPECT_TRUE(r.usedNames.contains("Kick"));
  // The first stem took the existing "Kick", so "Kick 1" belongs to no track and must not stay
  // reserved among the used names.
  EXPECT_FALSE(r.usedNames.contains("Kick 1"));
}

// Names near a template track's but not the same by the name key ("Lead Vocal Voice" beside "Lead
// Vocal", "Overhead" beside "Overheads") keep tracks of their own, and the job names each empty
// track left beside one.
TEST_F(InstrumentImportTest, StemsOfNearNamesKeepTheirTracksAndTheEmptyOnesBesideThemAreNamed) {
  // Piano is the counter-case: its name matches, so the mono stem lands on the stereo track
  // despite the width, and no warning mentions it.
  auto piano = sessionTrack("Piano");
  piano.format = "TF_Stereo";
  start({sessionTrack("Lead Vocal"), sessionTrack("Overheads"), piano});
  std::vector<Instrument> stems;
  for (const std::string name : {"Lead Vocal Voice", "Overhead", "Piano"}) stems.push_back(instrument(name, stem(name + ".wav")));
  const auto r = import(stems, MultiTrackImportData{});
  std::vector<std::string> names;
  for (const Instrument& stem : stems) names.push_back(r.trackNames.at(stem.id.text()));
  EXPECT_THAT(names, ElementsAre("Lead Vocal Voice", "Overhead", "Piano"));
  EXPECT_THAT(order(), ElementsAre("Lead Vocal Voice", "Overhead", "Lead Vocal", "Overheads", "Piano"));
  // Puts the expected warning together from the constants of ProToolsTemplateTwins. The check of
  // warnings[0] below spells out the whole sentence, so a change to one of those constants is
  // noticed too.
  const auto said = [](const std::string& target, const std::string& stem) {
    return std::string(ProToolsTemplateTwins::kMoveFailedPrefix) + target +
           std::string(ProToolsTemplateTwins::kNearMissMiddle) + stem + std::string(ProToolsTemplateTwins::kNearMissSuffix);
  };
  EXPECT_THAT(r.warnings, ElementsAre(said("Lead Vocal", "Lead Vocal Voice"), said("Overheads", "Overhead")));
  EXPECT_EQ(r.warnings[0],
            "Template track \u201CLead Vocal\u201D stayed empty beside \u201CLead Vocal Voice\u201D: their names differ, "
            "so the stem has a track of its own. Move its audio there or rename one of them.");
  std::vector<std::string> clips;
  for (const auto& c : drivers->session().clips) clips.push_back(c.track);
  EXPECT_THAT(clips, testing::UnorderedElementsAre("Lead Vocal Voice", "Overhead", "Piano"));
}

// A session whose tracks cannot be read (its text export fails, once and then for good): one failed
// read is tried again and the stem still lands on its empty track; a read that fails twice leaves
// the stem numbered beside it and says so.
TEST_F(InstrumentImportTest, AFailedReadOfTheSessionIsTriedOnceMoreAndThenSaid) {
  // The number is how many text exports fail. With 1 the second attempt succeeds; 100 is far more
  // than the two attempts, so the read never succeeds within the job.
  for (const int failures : {1, 100}) {
    SCOPED_TRACE(failures);
    start({sessionTrack("Kick")});
    const Instrument kick = instrument("Kick", stem("Kick.wav"));
    drivers->standIn->injectError(pt::PTSLCommand::exportSessionInfoAsText,
                                  standin::ScriptingHost::errorPayload("PT_UnknownError", "busy"), failures);
    const auto r = import({kick}, MultiTrackImportData{});
    if (failures == 1) {
      EXPECT_EQ(r.trackNames.at(kick.id.text()), "Kick");
      EXPECT_THAT(r.warnings, IsEmpty());
    } else {
      // "Kick" is taken by the track the job could not read as empty, so the stem becomes "Kick
      // 1". The warning is matched by its prefix alone, leaving the rest of the text open.
      EXPECT_EQ(r.trackNames.at(kick.id.text()), "Kick 1");
      ASSERT_EQ(r.warnings.size(), 1u);
      EXPECT_THAT(r.warnings[0], testing::StartsWith(std::string(ProToolsTemplateTwins::kUnreadPrefix)));
    }
  }
}

// Placing tracks in their routing folders, a stem routed where no folder takes it does not go onto
// the empty track of its name inside a folder: it keeps a track of its own, below the last track.
TEST_F(InstrumentImportTest, AStemKeptOutOfTheFoldersKeepsItsOwnTrack) {
  auto drums = sessionTrack("Drums", "TT_RoutingFolder");
  drums.format = "TF_Stereo";
  // The folder's input is what ties it to a route: Snare goes to "Drums Bus" and belongs in this
  // folder, while no folder has the input "Bus 1-2" that Kick is routed to.
  drums.input = "Drums Bus";
  start({drums, sessionTrack("Kick", "TT_Audio", "Drums"), sessionTrack("Snare", "TT_Audio", "Drums")});
  auto kick = instrument("Kick", stem("Kick.wav"));
  kick.outputRoute = RouteOutput{.name = "Bus 1-2"};
  auto snare = instrument("Snare", stem("Snare.wav"));
  snare.outputRoute = RouteOutput{.name = "Drums Bus"};
  MultiTrackImportData data;
  data.routing = true;
  data.moveTracks = true;
  data.placeTracks = PlaceTracksType::inRoutingFolder;
  const auto r = import({kick, snare}, data);
  EXPECT_EQ(r.trackNames.at(kick.id.text()), "Kick 1");
  EXPECT_EQ(r.trackNames.at(snare.id.text()), "Snare");
  // "Kick 1" is still shown under "Drums" because the session's last track, Snare, is inside that
  // folder and the new track goes directly below it. What counts is that the empty "Kick" was not
  // used.
  EXPECT_THAT(order(), ElementsAre("Drums", "Drums/Kick", "Drums/Snare", "Drums/Kick 1"));
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_THAT(r.warnings[0], HasSubstr("Kick (Bus 1-2)"));
}

// Two placement rules in one job: Lead names a template track and goes directly below "Lead Vox",
// while Keys names none and falls back to the chosen anchor track "Pad".
TEST_F(InstrumentImportTest, ImportsBesideATemplateRowAndBelowTheUsersTrack) {
  start({sessionTrack("Lead Vox"), sessionTrack("Pad"), sessionTrack("FX")});
  auto lead = instrument("Lead", stem("Lead.wav"));
  lead.templateTrack = "Lead Vox";
  const auto keys = instrument("Keys", stem("Keys.wav"));
  MultiTrackImportData data;
  data.importMode = ImportMode::trackPreset;
  data.placeTracks = PlaceTracksType::belowATrack;
  data.anchorTrackName = "Pad";
  data.tracks = {lead, keys};
  const auto r = import(data.tracks, data);
  EXPECT_THAT(order(), ElementsAre("Lead Vox", "Lead", "Pad", "Keys", "FX"));
  EXPECT_FALSE(anchorLeft());
}

// Ends the import in two ways, by a stop request and by an error, and expects the same outcome: an
// exception, no helper track left at the top, and the session's tracks as they were.
TEST_F(InstrumentImportTest, TheTopAnchorGoesOnACancellationAndOnAFailedImport) {
  for (const bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "cancelled" : "failed");
    start({sessionTrack("Old Gtr")});
    if (!cancel) {
      // The session went away under the Import: a failure no later file can get past.
      drivers->standIn->injectError(pt::PTSLCommand::importAudio,
                                    standin::ScriptingHost::errorPayload("PT_NoOpenedSession", "no session"));
    }
    MultiTrackImportData data;
    data.placeTracks = PlaceTracksType::topOfSession;
    std::stop_source stop;
    // Copies of a stop_source share one state, so a request on this one reaches the job although
    // import() takes its own copy. The request is made when the importing phase is reported, after
    // audio processing has begun.
    EXPECT_ANY_THROW(import({instrument("Kick", stem("Kick.wav"))}, data, stop, [&](const ImportProgress& p) {
      if (cancel && p.phases.at(static_cast<std::size_t>(p.phaseIndex)) == ImportPhase::importingTracks) {
        stop.request_stop();
      }
    }));
    EXPECT_FALSE(anchorLeft());
    EXPECT_THAT(order(), ElementsAre("Old Gtr"));
  }
}

// Guards against colouring whatever happens to be selected. "Keep" is the placement track and so
// is selected before the import; if nothing new was created, applying Kick's colour would recolour
// it.
TEST_F(InstrumentImportTest, AnImportThatCreatesNoTrackLeavesTheSelectionsColourAlone) {
  // Without a palette from the scripting interface the new selection is coloured at once; an
  // Import that created nothing leaves the user's own track selected.
  start({sessionTrack("Keep"), sessionTrack("Other")}, standin::HostProfile::v2025_6_0());
  const auto before = track("Keep")->color;
  // The import is answered with an empty JSON body, which is no error but names no created track.
  // The job has to report the stem as skipped and not take the reply for success.
  drivers->standIn->injectBody(pt::PTSLCommand::importAudio, "{}");
  MultiTrackImportData data;
  data.placeTracks = PlaceTracksType::belowATrack;
  data.anchorTrackName = "Keep";
  const auto r = import({instrument("Kick", stem("Kick.wav"), 0xFFFF3B30)}, data);
  EXPECT_THAT(r.skipped, ElementsAre("Kick"));
  EXPECT_EQ(track("Keep")->color, before);
  EXPECT_THAT(order(), ElementsAre("Keep", "Other"));
}

// Calls importInstruments directly and not through import(), because gateHeldDuring() has to wrap
// the run to observe the gate at the moment of the import request.
TEST_F(InstrumentImportTest, TheGateIsHeldFromThePlacementSelectionThroughTheImportToItsColour) {
  // Without a palette from the scripting interface the new selection is coloured in the window:
  // nothing may select between the placement track's selection and that click.
  start({sessionTrack("Keep"), sessionTrack("Other")}, standin::HostProfile::v2025_6_0());
  MultiTrackImportData data;
  data.placeTracks = PlaceTracksType::belowATrack;
  data.anchorTrackName = "Keep";
  Result r;
  const ImportProgressReporter reporter({ImportPhase::processingAudio, ImportPhase::importingTracks},
                                        [](const ImportProgress&) {});
  const ProToolsInstrumentImport step(context(), {ImportTempFiles(scratch.path() / "ImportTemp"),
                                                  {scratch.path() / "ImportTemp", scratch.path() / "StereoMerge"}});
  const std::vector<Instrument> kick = {instrument("Kick", stem("Kick.wav"), 0xFFFF3B30)};
  // One entry that is true: a single import request was made, and the gate was held during it. A
  // second request or a released gate would fail the match.
  EXPECT_THAT(drivers->gateHeldDuring(pt::PTSLCommand::importAudio,
                                      [&] {
                                        step.importInstruments(kick, data, reporter, r.usedNames, r.routes, r.strips,
                                                               r.pans, r.matched, r.recalled, r.skipped, r.trackNames,
                                                               r.warnings, {});
                                      }),
              ElementsAre(true));
  EXPECT_THAT(order(), ElementsAre("Keep", "Kick", "Other"));
  EXPECT_NE(track("Kick")->color, track("Keep")->color);
}

// Asks for files to be added without copying, while both files the job hands over lie in temporary
// folders: Vox as a normalised copy, Pair as a merged file. A session pointing there would lose
// its audio once the folders are emptied, so these files must be copied regardless of the mode.
TEST_F(InstrumentImportTest, FilesFromFoldersEmptiedAtStartAreCopiedIntoTheSession) {
  start({});
  const auto user = stem("Vox.wav", 0.1f);
  const auto original = bytes(user);
  const auto mergeFolder = scratch.path() / "StereoMerge" / "m1";
  std::filesystem::create_directories(mergeFolder);
  std::filesystem::copy_file(stem("Pair.wav"), mergeFolder / "Pair.wav");
  MultiTrackImportData data;
  data.importAudioMode = ImportAudioMode::addWithoutCopying;
  data.normalizeCeilingDBFS = -1.0f;
  data.placeTracks = PlaceTracksType::bottomOfSession;
  const auto r = import({instrument("Vox", user), instrument("Pair", mergeFolder / "Pair.wav")}, data);
  EXPECT_THAT(r.warnings, IsEmpty());
  ASSERT_EQ(drivers->session().files.size(), 2u);
  for (const auto& file : drivers->session().files) {
    EXPECT_FALSE(InstrumentImportPlan::isInside(file.path, scratch.path())) << file.path;
    EXPECT_TRUE(InstrumentImportPlan::isInside(file.path, drivers->folder.path() / "Song")) << file.path;
  }
  // Normalising to -1 dBFS raises Vox from 0.1 to about 0.89. That change belongs in the copy, so
  // the user's own file must still have the bytes read before the job.
  EXPECT_EQ(bytes(user), original);
}

TEST_F(InstrumentImportTest, NormalisedCopiesGoOnceImportedAndWhenTheJobStops) {
  // Every file the helper copied in its temporary folder, its own folders' owner records aside.
  const auto copiesLeft = [&] {
    std::vector<std::string> left;
    // A folder that was never created counts as no copies left. Without this check the directory
    // iterator would throw.
    if (!std::filesystem::exists(scratch.path() / "ImportTemp")) return left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch.path() / "ImportTemp")) {
      if (entry.is_regular_file() && entry.path().filename() != ".owner") left.push_back(entry.path().filename());
    }
    return left;
  };
  MultiTrackImportData data;
  // -6 dBFS is 10^(-6/20), about 0.501. Kick at 0.9 has to be lowered and Snare at 0.1 raised, so
  // the test covers both directions.
  data.normalizeCeilingDBFS = -6.0f;
  data.placeTracks = PlaceTracksType::bottomOfSession;

  start({});
  const auto r = import({instrument("Kick", stem("Kick.wav", 0.9f)), instrument("Snare", stem("Snare.wav", 0.1f))}, data);
  EXPECT_THAT(r.warnings, IsEmpty());
  EXPECT_THAT(copiesLeft(), IsEmpty());
  // What the session holds is the normalised audio, each file at the ceiling.
  ASSERT_EQ(drivers->session().files.size(), 2u);
  for (const auto& file : drivers->session().files) {
    platform::AudioFileReader reader(file.path);
    // One float per frame is enough because the stems are mono. Their samples share one positive
    // level, so the largest sample is also the peak; with negative peaks absolute values would be
    // needed.
    std::vector<float> samples(static_cast<std::size_t>(reader.info().frames));
    reader.read(samples.data(), samples.size());
    EXPECT_NEAR(*std::max_element(samples.begin(), samples.end()), std::pow(10.0f, -6.0f / 20.0f), 1e-3f)
        << file.path;
  }

  // Stopped as the tracks are about to be imported: nothing of the copies stays behind.
  start({});
  std::stop_source stop;
  EXPECT_ANY_THROW(import({instrument("Kick", stem("Kick.wav", 0.9f))}, data, stop, [&](const ImportProgress& p) {
    if (p.phases.at(static_cast<std::size_t>(p.phaseIndex)) == ImportPhase::importingTracks) stop.request_stop();
  }));
  EXPECT_THAT(copiesLeft(), IsEmpty());
}

// Mixes two good files with five bad ones in a single job, to show that a bad file costs its own
// stem and does not stop the rest.
TEST_F(InstrumentImportTest, StemsThatCannotBeImportedWarnEachAndTheRestArrive) {
  start({sessionTrack("Old Gtr")});
  const auto good = stem("Good.wav");
  const auto truncated = stem("Cut.wav");
  // Removes 4000 of the 9600 data bytes (4800 samples of two bytes). The header still declares the
  // full length, which is the mismatch the job has to notice.
  std::filesystem::resize_file(truncated, std::filesystem::file_size(truncated) - 4000);
  const auto empty = stems.path() / "Empty.wav";
  std::ofstream(empty).close();
  // Files the helper's audio library cannot open go to the workstation, one per Import call: the
  // workstation's refusal is what the user reads, and no other file is refused with them.
  const auto words = stems.path() / "Words.wav";
  std::ofstream(words) << "not audio at all, only words";
  const auto compressed = stems.path() / "Lead.m4a";
  // The length 16 is given explicitly because the literal contains zero bytes and would otherwise
  // end at the first one. It is split after \x20 because the "f" that follows is a hex digit and
  // would be read as part of the escape.
  std::ofstream(compressed) << std::string("\0\0\0\x20" "ftypM4A \0\0\0\0", 16) << std::string(512, '\x11');
  // The file name holds a tab and a control character, and its instrument name holds a slash. The
  // stem must still arrive, under the track name "Slash_Name".
  const auto odd = stem("Odd\tname\x01.wav");
  std::vector<std::pair<std::filesystem::path, std::string>> before;
  // Contents are recorded before the job so that the last check can show no source file was
  // altered, including those that were refused. "Gone" is missing here because it has no file.
  for (const auto& f : {good, truncated, empty, words, compressed, odd}) before.emplace_back(f, bytes(f));

  MultiTrackImportData data;
  data.placeTracks = PlaceTracksType::topOfSession;
  data.normalizeCeilingDBFS = -1.0f;
  const auto r = import({instrument("Good", good), instrument("Cut", truncated), instrument("Empty", empty),
                         instrument("Words", words), instrument("Lead", compressed), instrument("Slash/Name", odd),
                         instrument("Gone", stems.path() / "Gone.wav")},
                        data);

  // The order follows the stage at which a stem fails, not the order passed in. Cut, Empty and
  // Gone are found by the job's own file checks; Words and Lead come after Gone because they are
  // refused later, by the workstation.
  EXPECT_THAT(r.skipped, ElementsAre("Cut", "Empty", "Gone", "Words", "Lead"));
  // Words and Lead get two warnings each: first that their level could not be normalised, then the
  // refusal itself. The refusal's reason is the workstation's wording, so just the part before it
  // is matched.
  EXPECT_THAT(r.warnings,
              ElementsAre("Not imported — Cut (Cut.wav): the file is shorter than its header says — it may be damaged "
                          "or still being copied",
                          "Not imported — Empty (Empty.wav): the file is empty",
                          "Not imported — Gone (Gone.wav): the file is missing or can't be read",
                          "Level not normalized on 'Words'", "Level not normalized on 'Lead'",
                          HasSubstr("Not imported — Words (Words.wav): "), HasSubstr("Not imported — Lead (Lead.m4a): ")));
  EXPECT_EQ(drivers->standIn->requests(pt::PTSLCommand::importAudio).size(), 4u) << "Good and Slash/Name together";
  EXPECT_FALSE(anchorLeft());
  EXPECT_THAT(order(), ElementsAre("Good", "Slash_Name", "Old Gtr"));
  for (const auto& [file, content] : before) EXPECT_EQ(bytes(file), content) << file;
}

}  // namespace
}  // namespace orvin2
