// Whole-process tests of the organize job and of the import's route check: the real
// orvin2-panel-daemon beside the real `protools-standin` program (from its assembled bundle), both
// children of the test in its temporary XDG folders, given runs over the panel socket as the panel
// sends them. What the helper did is read back from the stand-in's open session.
//
// Both programs run on the real clock, with the stand-in's interface delays at zero; every wait is
// for a frame.
#include <algorithm>
#include <memory>
#include <thread>

#include "StandIns/ProTools/SessionDocument.h"
#include "tests/StandIns/ProTools/WavFiles.h"
#include "tests/Support/StandInProcess.h"
#include "tests/e2e/Helper/HelperBesideStandIn.h"
#include "tests/e2e/Helper/StandInSessionSwitch.h"

namespace orvin2::e2e {
namespace {

using ::testing::IsEmpty;


constexpr int kRate = 48000;
constexpr sf_count_t kClipFrames = kRate;

// What every case needs of the stand-in: no interface delays.
nlohmann::json quickSwitches() {
  return {{"ioSetupOpenDelayMs", 0}, {"scrollToTrackOpenDelayMs", 0}, {"searchOutputsOpenDelayMs", 0}};
}

Instrument instrument(const std::string& oldName, const std::string& name, const std::string& category) {
  Instrument track;
  track.oldName = oldName;
  track.name = name;
  track.type = category;
  return track;
}

Instrument routedTo(Instrument track, const std::string& route) {
  track.outputRoute = RouteOutput{.name = route};
  track.routeSet = true;
  return track;
}

// One track of the stand-in's open session, as the assertions compare it.
struct SessionTrack {
  std::string format;
  std::string parent;
  std::string output;
  std::int64_t colorIndex = -1;
  std::int64_t heightStep = 0;
};

class OrganizeProcessTest : public HelperBesideStandInTest {
 protected:
  // A run's answer and, for a result, its outcome; the phases its reports went through, each once,
  // in the order they began.
  struct Run {
    std::string answer;
    std::optional<PanelOutcomeFrame> outcome;
    std::vector<std::string> phases;
  };

  // The stand-in with `song` open and `switches` over the quick ones; then the trusted helper,
  // connected.
  void start(standin::SessionDocument& song, const nlohmann::json& switches = nlohmann::json::object()) {
    song.save();
    nlohmann::json scenario = quickSwitches();
    scenario.merge_patch(switches);
    startBesideStandIn(song.folder, scenario);
  }

  // A mono track playing one clip of its own file, made in the session's audio folder; tall.
  void addTrackWithClip(standin::SessionDocument& song, const std::string& name) {
    const fs::path file = song.audioFolder() / (name + ".wav");
    standin::testing::writeWav(file, kRate, 1, kClipFrames, 0.1f);
    song.tracks.push_back(standin::StandInTrack{.id = name, .name = name, .heightStep = 4});
    song.files.push_back(standin::StandInAudioFile{.id = name, .path = file, .frames = kClipFrames});
    song.clips.push_back(standin::StandInClip{
        .id = name, .name = name, .fileId = name, .track = name, .start = 0, .sourceEnd = kClipFrames});
  }

  // A stem the user drops, outside the session.
  std::string stem(const std::string& name) const {
    const fs::path file = base_ / "stems" / (name + ".wav");
    fs::create_directories(file.parent_path());
    standin::testing::writeWav(file, kRate, 1, kClipFrames, 0.2f);
    return file.string();
  }

  // The import of one dropped stem, "Kick", routed to "Drums Bus".
  MultiTrackImportData kickRoutedToTheDrumsBus() const {
    MultiTrackImportData data;
    data.name = "Stems";
    data.routing = true;
    Instrument kick = routedTo(instrument("Kick", "Kick", "Drums"), "Drums Bus");
    kick.filePath = stem("Kick");
    data.tracks = {kick};
    return data;
  }

  Run run(std::uint64_t requestId, const MultiTrackImportData& data, bool isOrganize,
          const std::optional<PlannedSession>& planned = std::nullopt) {
    send(requestId, data, isOrganize, planned);
    return answerOf(requestId);
  }
  void send(std::uint64_t requestId, const MultiTrackImportData& data, bool isOrganize,
            const std::optional<PlannedSession>& planned = std::nullopt) {
    PanelRunRequest request;
    request.payload.data = data;
    request.payload.isOrganize = isOrganize;
    if (planned) request.payload.setPlannedSession(*planned);
    request.title = "Song";
    panel_->send(commandFrame(isOrganize ? Orvin2Command::runOrganize : Orvin2Command::runImport, requestId, request));
  }
  // The frames of request `requestId` up to its answer.
  Run answerOf(std::uint64_t requestId) {
    Run run;
    while (const std::optional<PanelFrame> frame = panel_->next()) {
      if (frame->requestId != requestId) continue;
      if (frame->opcode == PanelOpcode::progress) {
        const std::optional<PanelProgressFrame> report = PanelProgressFrame::fromProgressPayload(frame->payload);
        const auto index = report ? static_cast<std::size_t>(report->phaseIndex) : 0;
        if (!report || report->phaseIndex < 0 || index >= report->phases.size()) continue;
        const std::string& phase = report->phases[index];
        if (run.phases.empty() || run.phases.back() != phase) run.phases.push_back(phase);
        continue;
      }
      run.answer = describe(*frame);
      if (frame->opcode == PanelOpcode::result) run.outcome = PanelCodec::decode<PanelOutcomeFrame>(frame->payload);
      if (frame->opcode == PanelOpcode::result || frame->opcode == PanelOpcode::error) return run;
    }
    ADD_FAILURE() << "request " << requestId << " was never answered; helper: " << stderrOf("helper.err");
    return run;
  }

  // The open session's tracks top to bottom (the user saves the session later, so only the
  // stand-in's state holds the changes).
  nlohmann::json session() { return standIn_->state()["session"]; }
  std::vector<std::string> trackNames() {
    std::vector<std::string> names;
    const nlohmann::json open = session();
    for (const auto& track : open["tracks"]) names.push_back(track["name"].get<std::string>());
    return names;
  }
  std::map<std::string, SessionTrack> tracks() {
    std::map<std::string, SessionTrack> found;
    const nlohmann::json open = session();
    for (const auto& track : open["tracks"]) {
      found[track["name"].get<std::string>()] = SessionTrack{.format = track["format"].get<std::string>(),
                                                             .parent = track["parent"].get<std::string>(),
                                                             .output = track["output"].get<std::string>(),
                                                             .colorIndex = track["colorIndex"].get<std::int64_t>(),
                                                             .heightStep = track["heightStep"].get<std::int64_t>()};
    }
    return found;
  }
  // Each clip as "<track>:<channel>:<name>", in the session's clip order.
  std::vector<std::string> clipsOnTracks() {
    std::vector<std::string> clips;
    const nlohmann::json open = session();
    for (const auto& clip : open["clips"]) {
      if (clip["track"].get<std::string>().empty()) continue;
      clips.push_back(clip["track"].get<std::string>() + ":" + std::to_string(clip["channel"].get<int>()) + ":" +
                      clip["name"].get<std::string>());
    }
    return clips;
  }

};

// The user removed two tracks (one no longer there), paired two mono guitar halves, renamed two
// vocals to one name in two spellings, moved the bass into its routing folder and added a pad.
TEST_F(OrganizeProcessTest, AnOrganizeDeletesFoldsRenamesUniquelyColoursPlacesRoutesOrdersAndAddsTracks) {
  auto song = standin::SessionDocument::create("Song", base_ / "Song", kRate, "Bit24");
  song.tracks.push_back(standin::StandInTrack{
      .id = "bass", .name = "Bass", .type = "TT_RoutingFolder", .input = "Bass Bus", .heightStep = 4});
  for (const std::string name : {"Kick", "Old Vox", "Gtr L", "Gtr R", "Lead", "Dbl", "Bass DI"}) {
    addTrackWithClip(song, name);
  }
  song.buses.push_back(standin::StandInIOPath{"Bass Bus", "Stereo", true, "Out 1-2"});
  song.buses.push_back(standin::StandInIOPath{"Vox Bus", "Stereo", true, "Out 1-2"});
  const std::uint32_t red = song.palette.at(7);
  const std::uint32_t green = song.palette.at(20);
  standin::StandInTrack& dbl = song.tracks.at(6);
  dbl.colorIndex = 5;
  dbl.color = song.palette.at(4);
  start(song);

  MultiTrackImportData data;
  data.name = "Song";
  data.tracksToDelete = {"Old Vox", "Gone"};
  data.stereoPairs = {{.base = "Gtr", .left = "Gtr L", .right = "Gtr R", .hasClips = true}};
  data.routing = true;
  data.moveTracks = true;
  data.trackHeight = TrackHeight::medium;
  Instrument lead = routedTo(instrument("Lead", "Vox", "Vocals"), "Vox Bus");
  lead.colorArgb = red;
  Instrument gtr = instrument("Gtr", "Gtr", "Guitars");
  gtr.colorArgb = green;
  Instrument pad = instrument("Pad", "Pad", "Keys");
  pad.filePath = stem("Pad");
  data.tracks = {lead, routedTo(instrument("Dbl", "VOX", "Vocals"), "Vox Bus"), gtr,
                 routedTo(instrument("Bass DI", "Bass DI", "Bass"), "Bass"), instrument("Kick", "Kick", "Drums"), pad};
  const std::string padBytes = readFile(pad.filePath);

  const Run organized = run(3, data, /*isOrganize=*/true);

  ASSERT_EQ(organized.answer, "result") << stderrOf("helper.err");
  const PanelOutcomeFrame& outcome = *organized.outcome;
  EXPECT_EQ(outcome.requested, 6);
  EXPECT_EQ(outcome.applied, 6);
  EXPECT_THAT(outcome.skipped, IsEmpty());
  EXPECT_EQ(outcome.routedTrackCount, 3);
  EXPECT_THAT(outcome.routingFailures, IsEmpty());
  EXPECT_THAT(outcome.failedRouteAssignments, IsEmpty());
  EXPECT_THAT(outcome.deletionFailures, ElementsAre("Gone (not found)"));
  EXPECT_THAT(outcome.warnings, IsEmpty());
  EXPECT_THAT(outcome.notApplied, IsEmpty());

  // The job's order within each container; the routing folder, which is not the job's, keeps its
  // place at the top with the bass placed inside it.
  EXPECT_THAT(trackNames(), ElementsAre("Bass", "Bass DI", "Vox 1", "VOX 2", "Gtr", "Kick", "Pad"));
  const std::map<std::string, SessionTrack> after = tracks();
  EXPECT_EQ(after.at("Vox 1").colorIndex, 8);
  EXPECT_EQ(after.at("Gtr").colorIndex, 21);
  EXPECT_EQ(after.at("VOX 2").colorIndex, 5) << "no colour chosen keeps the track's";
  EXPECT_EQ(after.at("Gtr").format, "TF_Stereo");
  EXPECT_EQ(after.at("Bass DI").parent, "Bass");
  EXPECT_EQ(after.at("Bass DI").output, "Bass Bus");
  EXPECT_EQ(after.at("Vox 1").output, "Vox Bus");
  EXPECT_EQ(after.at("VOX 2").output, "Vox Bus");
  EXPECT_EQ(after.at("Kick").output, "Out 1-2");
  // Every track the job knows of, the folder among them, at medium height.
  for (const auto& [name, track] : after) EXPECT_EQ(track.heightStep, 3) << name;
  // The halves' clips play on the stereo track's two sides; the added track plays its stem.
  const std::vector<std::string> clips = clipsOnTracks();
  EXPECT_THAT(clips, ::testing::IsSupersetOf({"Gtr:1:Gtr L", "Gtr:2:Gtr R", "Kick:0:Kick"}));
  const auto onPad = [](const std::string& clip) { return clip.starts_with("Pad:"); };
  EXPECT_EQ(std::count_if(clips.begin(), clips.end(), onPad), 1);
  for (const std::string& clip : clips) {
    EXPECT_FALSE(clip.starts_with("Old Vox:") || clip.starts_with("Gtr L:") || clip.starts_with("Gtr R:")) << clip;
  }
  EXPECT_EQ(readFile(pad.filePath), padBytes) << "the user's stem is untouched";

  EXPECT_THAT(organized.phases,
              ElementsAre("preparingSession", "connecting", "deletingRemovedTracks", "combiningStereoPairs",
                          "organizingTracks", "placingInFolders", "orderingTracks", "routing", "applyingTrackHeight"));
}

// The user planned an organize in "Song" (two tracks removed, one renamed), then opened "Other Song",
// whose tracks bear the same names, before the job reached the helper: nothing changes in either
// session and the answer says why. Back in "Song", the same job runs there.
TEST_F(OrganizeProcessTest, AnOrganizeMadeForOneSessionChangesNothingInAnotherAndRunsInItsOwn) {
  const std::vector<std::string> names{"Kick", "Snare", "Bass", "Keys"};
  auto other = standin::SessionDocument::create("Other Song", base_ / "Other Song", kRate, "Bit24");
  for (const std::string& name : names) addTrackWithClip(other, name);
  other.save();
  auto song = standin::SessionDocument::create("Song", base_ / "Song", kRate, "Bit24");
  for (const std::string& name : names) addTrackWithClip(song, name);
  start(song);
  const std::optional<PlannedSession> planned =
      PlannedSession::of(varda::protools::SessionInfo{"Song", song.filePath(), kRate, 24});
  ASSERT_TRUE(planned && planned->file);

  MultiTrackImportData data;
  data.name = "Song";
  data.tracksToDelete = {"Bass", "Keys"};
  data.tracks = {instrument("Kick", "Big Kick", "Drums"), instrument("Snare", "Snare", "Drums")};

  openInStandIn(*standIn_, other.filePath());
  ASSERT_EQ(session()["name"], "Other Song");
  const Run refused = run(3, data, /*isOrganize=*/true, planned);
  EXPECT_EQ(refused.answer,
            "error runFailed: This job was made for \u201cSong\u201d, but Pro Tools has \u201cOther Song\u201d open. "
            "Nothing was changed.");
  EXPECT_EQ(session()["name"], "Other Song") << "the helper did not open the job's session over the user's";
  EXPECT_EQ(trackNames(), names);

  openInStandIn(*standIn_, song.filePath());
  EXPECT_EQ(trackNames(), names) << "nothing of the job reached Song either";
  const Run organized = run(4, data, /*isOrganize=*/true, planned);
  ASSERT_EQ(organized.answer, "result") << stderrOf("helper.err");
  EXPECT_THAT(trackNames(), ElementsAre("Big Kick", "Snare"));
  openInStandIn(*standIn_, other.filePath());
  EXPECT_EQ(trackNames(), names);
}

// An import whose route names a bus the session lacks is stopped before any track is made; when the
// routes cannot be read at all the stems come in, unrouted, with a warning.
TEST_F(OrganizeProcessTest, TheRouteCheckStopsAnImportToAMissingBusAndLeavesUnverifiableRoutesUnrouted) {
  auto song = standin::SessionDocument::create("Song", base_ / "Song", kRate, "Bit24");
  addTrackWithClip(song, "Click");
  start(song);

  const MultiTrackImportData data = kickRoutedToTheDrumsBus();

  const Run refused = run(3, data, /*isOrganize=*/false);
  EXPECT_EQ(refused.answer,
            "error runFailed: 1 routing destination(s) don\u2019t exist in this session: Drums Bus. Fix "
            "them in the import screen \u2014 it offers this session\u2019s real routes \u2014 then run the import "
            "again.");
  EXPECT_THAT(trackNames(), ElementsAre("Click"));

  // I/O Setup never opens: nothing can be judged, so nothing is routed.
  standIn_->call({{"op", "standin.set"}, {"switches", {{"ioSetupAppears", "never"}}}});
  const Run unverified = run(4, data, /*isOrganize=*/false);
  ASSERT_EQ(unverified.answer, "result") << stderrOf("helper.err");
  const PanelOutcomeFrame& outcome = *unverified.outcome;
  EXPECT_EQ(outcome.requested, 1);
  EXPECT_EQ(outcome.applied, 1);
  EXPECT_EQ(outcome.routedTrackCount, 0);
  EXPECT_THAT(outcome.routingFailures, IsEmpty());
  EXPECT_THAT(outcome.failedRouteAssignments, IsEmpty());
  EXPECT_THAT(outcome.warnings,
              ElementsAre("The session\u2019s routes couldn\u2019t be verified \u2014 tracks were left unrouted"));
  EXPECT_THAT(trackNames(), ElementsAre("Kick", "Click"));
  EXPECT_EQ(tracks().at("Kick").output, "Out 1-2");
}

// The user opens "Mix B" as soon as the stem's track appears in "Mix A", while the workstation's
// progress window is still up and the import has its routing ahead: the job stops and says so, and
// neither a scripting call that changes anything nor the routing reaches Mix B, whose own "Kick"
// keeps its output (without the check it is routed to "Drums Bus").
TEST_F(OrganizeProcessTest, AnImportWhoseSessionIsSwitchedMidWayStopsBeforeItTouchesTheOtherSession) {
  const auto mix = [&](const std::string& name, const std::vector<std::string>& names) {
    auto song = standin::SessionDocument::create(name, base_ / name, kRate, "Bit24");
    for (const std::string& track : names) addTrackWithClip(song, track);
    song.buses.push_back(standin::StandInIOPath{"Drums Bus", "Stereo", true, "Out 1-2"});
    return song;
  };
  auto mixA = mix("Mix A", {"Click"});
  auto mixB = mix("Mix B", {"Kick", "Click"});
  mixB.save();
  start(mixA, {{"imports", {{"audioBusyMs", 3000}}}});

  const MultiTrackImportData data = kickRoutedToTheDrumsBus();
  send(3, data, /*isOrganize=*/false);
  const auto deadline = std::chrono::steady_clock::now() + kDeadline;
  std::vector<std::string> names;
  while (std::chrono::steady_clock::now() < deadline && (names = trackNames()) != std::vector<std::string>{"Kick", "Click"}) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_THAT(names, ElementsAre("Kick", "Click"));

  standIn_->call({{"op", "openDocuments"},
                  {"bundleIdentifier", "com.avid.ProTools"},
                  {"documents", nlohmann::json::array({mixB.filePath().string()})}});
  ASSERT_EQ(session()["name"], "Mix B");
  const std::map<std::string, SessionTrack> mixBBefore = tracks();
  const std::size_t switchedAt = standIn_->log("scripting")["requests"].size();

  const Run stopped = answerOf(3);
  EXPECT_EQ(stopped.answer,
            "error runFailed: Pro Tools switched from \u201cMix A\u201d to \u201cMix B\u201d during the import. What "
            "was done before it stays in \u201cMix A\u201d; nothing was done to \u201cMix B\u201d.")
      << stderrOf("helper.err");
  const nlohmann::json requests = standIn_->log("scripting")["requests"];
  std::vector<std::string> changes;
  for (std::size_t i = switchedAt; i < requests.size(); ++i) {
    const std::string command = requests[i]["command"].get<std::string>();
    if (!command.starts_with("Get") && command != "RegisterConnection") changes.push_back(command);
  }
  EXPECT_THAT(changes, IsEmpty()) << "calls made on Mix B";
  EXPECT_THAT(trackNames(), ElementsAre("Kick", "Click"));
  EXPECT_EQ(tracks().at("Kick").output, "Out 1-2");
  EXPECT_EQ(tracks().at("Kick").colorIndex, mixBBefore.at("Kick").colorIndex);
}

}  // namespace
}  // namespace orvin2::e2e
