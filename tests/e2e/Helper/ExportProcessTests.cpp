// Whole-process tests of the export: the real orvin2-panel-daemon beside the real `protools-standin`
// program (from its assembled bundle), both children of the test in its temporary XDG folders,
// asked over the panel socket to export prints of a session whose tracks play real audio files.
// The helper reads the session through the scripting interface and the Edit window, isolates each
// print by solo or mute, has the stand-in render every bounce (through the export-mix command, or
// through the Bounce Mix dialog when effects are bypassed) and delivers the files into the export
// folder, where the test reads them back with libsndfile.
//
// Both programs run on the real clock, with the stand-in's interface delays at zero and offline
// bounces; every wait is for a frame, a file or the stand-in's own state.
#include <signal.h>
#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <memory>
#include <set>
#include <thread>

#include "Orvin2Shared/Models/Export/ExportCategory.h"
#include "Orvin2Shared/Models/Jobs/QueueJobOutcome.h"
#include "Orvin2Shared/PanelWire/PanelFinishedJob.h"
#include "Orvin2Shared/PanelWire/PanelFinishedJobsClaim.h"
#include "Platform/Accessibility/AccessibilityTrust.h"
#include "Platform/Defaults/AtomicFile.h"
#include "Platform/Coding/JsonCoding.h"
#include "Platform/Defaults/Defaults.h"
#include "StandIns/ProTools/SessionDocument.h"
#include "tests/StandIns/ProTools/WavFiles.h"
#include "tests/Support/StandInProcess.h"
#include "tests/e2e/Helper/HelperBesideStandIn.h"
#include "tests/e2e/Helper/StandInSessionSwitch.h"

namespace orvin2::e2e {
namespace {

using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;
using standin::testing::ReadBack;
using standin::testing::readWav;


constexpr int kRate = 48000;
// Every clip plays two seconds from session start.
constexpr sf_count_t kClipFrames = 2 * kRate;
// Markers 1 "Verse" and 2 "Chorus", one second apart.
constexpr std::int64_t kVerse = kRate / 2;
constexpr std::int64_t kChorus = kVerse + kRate;

// One track of the session "Song": a mono track playing a constant level, panned to the centre, so
// each side of a bounce carries the sum of the levels it hears; or, in a toned song, a sine of its
// own frequency at that amplitude, so each track can be told apart in a mix.
struct SongTrack {
  std::string name;
  float level = 0;
  std::string output = "Out 1-2";
  double effectGainDb = 0;
  bool muted = false;
  double hertz = 0;
};

// Kick and Snare reach the main output through "Drums Bus" and the aux input "Drums Aux"; Vox has
// an insert that doubles it; the user left Scratch muted.
const std::vector<SongTrack> kSong{{.name = "Kick", .level = 0.1f, .output = "Drums Bus", .hertz = 220},
                                   {.name = "Snare", .level = 0.2f, .output = "Drums Bus", .hertz = 330},
                                   {.name = "Bass", .level = 0.15f, .hertz = 440},
                                   {.name = "Keys", .level = 0.05f, .hertz = 550},
                                   {.name = "Vox", .level = 0.2f, .effectGainDb = 20 * std::log10(2.0), .hertz = 660},
                                   {.name = "Scratch", .level = 0.3f, .muted = true, .hertz = 770}};

// The amplitude a toned track reaches a bounce with: its level through its insert.
double heardAmplitude(const SongTrack& track) { return track.level * std::pow(10.0, track.effectGainDb / 20); }

varda::protools::Track track(const std::string& name) {
  varda::protools::Track t;
  t.name = name;
  t.type = varda::protools::TrackType::audio;
  return t;
}

Print print(std::int64_t index, const std::string& name, const std::vector<std::string>& trackNames) {
  Print p;
  p.index = index;
  p.name = name;
  for (const std::string& trackName : trackNames) p.tracks.push_back(track(trackName));
  return p;
}

RouteOutput mainOutput() { return RouteOutput{.name = "Out 1-2", .type = RouteOutputType::output, .mappedOutput = {}}; }

// The level of each side in the middle of a bounced file (away from a resampler's edges and an
// encoder's start).
std::vector<float> middleLevels(const ReadBack& file) {
  std::vector<float> levels;
  const auto channels = static_cast<std::size_t>(file.info.channels);
  if (channels == 0 || file.samples.empty()) return levels;
  const std::size_t middle = static_cast<std::size_t>(file.info.frames / 2) * channels;
  for (std::size_t c = 0; c < channels; ++c) levels.push_back(file.samples[middle + c]);
  return levels;
}

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) names.insert(entry.path().filename().string());
  return names;
}

class ExportProcessTest : public HelperBesideStandInTest {
 protected:
  void deadRunStemsAreSetAside(bool earlierDelivery);

  // How an export request went: its progress reports in order, its answer and, for a result, the
  // outcome.
  struct ExportRun {
    std::vector<PanelExportProgressFrame> progress;
    std::string answer;
    std::optional<PanelExportOutcomeFrame> outcome;
  };

  // What a test's song holds besides kSong: more tracks like its own, whether every track plays its
  // tone rather than a level, and a last say on the session before it is saved.
  struct SongSetup {
    std::vector<SongTrack> more;
    bool toned = false;
    std::function<void(standin::SessionDocument&)> arrange;
  };

  // The session "Song" of kSong, saved with "Add MP3" on in its bounce settings; the stand-in with
  // it open and `switches` over the quick ones; then the trusted helper, connected.
  void start(const nlohmann::json& switches = nlohmann::json::object(), const std::vector<SongTrack>& more = {}) {
    start(switches, SongSetup{.more = more});
  }
  void start(const nlohmann::json& switches, const SongSetup& setup) { startOn("Song", switches, setup); }
  // The same with the session named `name`.
  void startOn(const std::string& name, const nlohmann::json& switches, const SongSetup& setup) {
    const standin::SessionDocument song = writeSong(name, setup);
    nlohmann::json scenario = quickExportSwitches();
    scenario.merge_patch(switches);
    startBesideStandIn(base_ / name, scenario);
    ASSERT_EQ(answer(*panel_, PanelCodec::frame(PanelOpcode::stateSubscribe, 2)), "result");
    isolationBefore_ = isolation();
    ASSERT_EQ(isolationBefore_.size(), song.tracks.size());
    ASSERT_TRUE(isolationBefore_.at("Scratch").second);
  }

  // The session `name` of kSong in its own folder, saved, as start() opens it.
  standin::SessionDocument writeSong(const std::string& name, const SongSetup& setup) const {
    auto song = standin::SessionDocument::create(name, base_ / name, kRate, "Bit24");
    std::vector<SongTrack> tracks = kSong;
    tracks.insert(tracks.end(), setup.more.begin(), setup.more.end());
    for (const SongTrack& t : tracks) {
      const fs::path file = song.audioFolder() / (t.name + ".wav");
      if (setup.toned && t.hertz > 0) {
        standin::testing::writeSine(file, kRate, kClipFrames, t.hertz, t.level);
      } else {
        standin::testing::writeWav(file, kRate, 1, kClipFrames, t.level);
      }
      standin::StandInTrack strip;
      strip.id = t.name;
      strip.name = t.name;
      strip.output = t.output;
      strip.effectGainDb = t.effectGainDb;
      strip.muted = t.muted;
      song.tracks.push_back(strip);
      song.files.push_back(standin::StandInAudioFile{.id = t.name, .path = file, .frames = kClipFrames});
      song.clips.push_back(standin::StandInClip{
          .id = t.name, .name = t.name, .fileId = t.name, .track = t.name, .start = 0, .sourceEnd = kClipFrames});
    }
    standin::StandInTrack aux;
    aux.id = "Drums Aux";
    aux.name = "Drums Aux";
    aux.type = "TT_Aux";
    aux.format = "TF_Stereo";
    aux.input = "Drums Bus";
    song.tracks.push_back(aux);
    song.buses.push_back(standin::StandInIOPath{"Drums Bus", "Stereo", true, "Out 1-2"});
    for (const SongTrack& t : setup.more) {
      if (t.output != "Out 1-2") song.buses.push_back(standin::StandInIOPath{t.output, "Stereo", true, "path n/a"});
    }
    song.memoryLocations.push_back(standin::StandInMemoryLocation{.number = 1, .name = "Verse", .start = kVerse, .end = kVerse});
    song.memoryLocations.push_back(
        standin::StandInMemoryLocation{.number = 2, .name = "Chorus", .start = kChorus, .end = kChorus});
    song.bounceSettings.addMp3 = true;
    if (setup.arrange) setup.arrange(song);
    song.save();
    return song;
  }

  fs::path delivery() const { return base_ / "Delivery"; }
  fs::path bouncedFiles() const { return base_ / "Song" / "Bounced Files"; }

  // Export settings into the Delivery folder, without the "Master" print.
  ExportData exportInto(std::vector<Print> prints) const {
    ExportData data;
    data.location = ExportLocation{.isSessionFolder = false, .customDirectory = delivery().string()};
    data.routeOutput = mainOutput();
    data.includeMaster = false;
    data.prints = std::move(prints);
    return data;
  }

  // Keys, Vox and Bass in WAV 48 kHz 24-bit; Vox bypasses its effects, so its bounce goes through
  // the Bounce Mix dialog, and Bass is routed to the main output.
  ExportData keysVoxBass() const {
    Print vox = print(1, "Vox", {"Vox"});
    MultipleAudioFormat bypassed = exportFormat(AudioFormat::wav, 48000, 24);
    bypassed.bypassEffects = true;
    vox.formatOverrides = std::vector<MultipleAudioFormat>{bypassed};
    Print bass = print(2, "Bass", {"Bass"});
    bass.routeOutput = mainOutput();
    ExportData data = exportInto({print(0, "Keys", {"Keys"}), vox, bass});
    data.multipleAudioFormats = {exportFormat(AudioFormat::wav, 48000, 24)};
    return data;
  }

  void send(std::uint64_t requestId, const ExportData& data) {
    PanelExportRequest request;
    request.payload.sessionName = "Song";
    request.payload.exportData = data;
    request.title = "Song";
    panel_->send(commandFrame(Orvin2Command::runExport, requestId, request));
  }

  // Reads the frames of request `requestId` up to its answer; `eachReport` sees every progress
  // report as it arrives.
  ExportRun until(std::uint64_t requestId,
                  const std::function<void(const PanelExportProgressFrame&)>& eachReport = {}) {
    ExportRun run;
    while (const std::optional<PanelFrame> frame = panel_->next()) {
      if (frame->opcode == PanelOpcode::state) {
        noteState(*frame);
        continue;
      }
      if (frame->requestId != requestId) continue;
      if (frame->opcode == PanelOpcode::progress) {
        const auto report = PanelExportProgressFrame::fromProgressPayload(frame->payload);
        EXPECT_TRUE(report.has_value()) << "an export progress frame that does not decode";
        if (!report) continue;
        run.progress.push_back(*report);
        if (eachReport) eachReport(*report);
        continue;
      }
      if (frame->opcode != PanelOpcode::result && frame->opcode != PanelOpcode::error) continue;
      run.answer = describe(*frame);
      if (frame->opcode == PanelOpcode::result) {
        run.outcome = PanelCodec::decode<PanelExportOutcomeFrame>(frame->payload);
      }
      return run;
    }
    ADD_FAILURE() << "the export was never answered; helper stderr: " << stderrOf("helper.err");
    return run;
  }

  // Waits until the helper has published that it is idle again after a run: the run has ended and
  // given its slot back (a cancelled run is answered at once, and ends after its answer).
  void untilIdle() {
    while (!idleAfterRun_) {
      const std::optional<PanelFrame> frame = panel_->next();
      if (!frame) break;
      if (frame->opcode == PanelOpcode::state) noteState(*frame);
    }
    if (!idleAfterRun_) ADD_FAILURE() << "the helper never became idle again; its export log:\n" << exportLog();
  }

  void noteState(const PanelFrame& frame) {
    const bool busy = PanelCodec::decode<PanelDaemonState>(frame.payload).isBusy;
    if (busy) sawBusy_ = true;
    idleAfterRun_ = sawBusy_ && !busy;
  }

  // Two of each track's states in the stand-in's open session, by track name.
  std::map<std::string, std::pair<bool, bool>> trackStates(const char* first, const char* second) {
    std::map<std::string, std::pair<bool, bool>> states;
    const nlohmann::json state = standIn_->state();
    for (const auto& t : state["session"]["tracks"]) {
      states.emplace(t["name"].get<std::string>(), std::pair(t[first].get<bool>(), t[second].get<bool>()));
    }
    return states;
  }
  // Each track's solo and mute.
  std::map<std::string, std::pair<bool, bool>> isolation() { return trackStates("soloed", "muted"); }
  // Each track's hidden state and, for a folder, whether it is open.
  std::map<std::string, std::pair<bool, bool>> visibility() { return trackStates("hidden", "open"); }

  nlohmann::json bounceSettings() { return standIn_->state()["session"]["bounceSettings"]; }

  // The names of the files the stand-in has rendered (or begun to), in order.
  std::vector<std::string> renderedFiles() {
    std::vector<std::string> names;
    const nlohmann::json state = standIn_->state();
    for (const auto& record : state["bounces"]["bounced"]) {
      names.push_back(fs::path(record["path"].get<std::string>()).filename().string());
    }
    return names;
  }

  // Each opening and closing of the Bounce Mix dialog, with what closed it.
  std::vector<std::string> dialogEvents() {
    std::vector<std::string> events;
    for (const auto& record : standIn_->log("windows")) {
      if (record["title"] == "Bounce Mix") {
        events.push_back(record["event"].get<std::string>() + " " + record["how"].get<std::string>());
      }
    }
    return events;
  }

  // The helper's log of the export, to show beside a failed expectation.
  std::string exportLog() const {
    std::istringstream lines(dailyLog());
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
      if (line.find("export") != std::string::npos || line.find("ounce") != std::string::npos) kept += line + "\n";
    }
    return kept;
  }

  std::map<std::string, std::pair<bool, bool>> isolationBefore_;
  // Whether the helper has published that it is busy with a run, and idle since.
  bool sawBusy_ = false;
  bool idleAfterRun_ = false;
};

// Every report after the first has a completed count no lower than the one before, never above the
// total, and the total never changes.
// The file holds the tone of each of `heard` at the track's own amplitude on both sides, and
// nothing of any other track of the song.
void expectTones(const fs::path& file, const std::set<std::string>& heard) {
  SCOPED_TRACE(file.string());
  const ReadBack read = readWav(file);
  ASSERT_EQ(read.info.channels, 2);
  ASSERT_EQ(read.info.frames, kClipFrames * read.info.samplerate / kRate);
  for (const SongTrack& track : kSong) {
    for (int side = 0; side < 2; ++side) {
      const double amplitude = standin::testing::toneAmplitude(read, track.hertz, side);
      if (heard.contains(track.name)) {
        EXPECT_NEAR(amplitude, heardAmplitude(track), 0.01) << track.name << "'s tone, side " << side;
      } else {
        EXPECT_LT(amplitude, 0.005) << track.name << "'s tone, side " << side;
      }
    }
  }
}

void expectMonotonic(const std::vector<PanelExportProgressFrame>& reports) {
  for (std::size_t i = 0; i < reports.size(); ++i) {
    EXPECT_EQ(reports[i].totalBounces, reports.front().totalBounces) << "report " << i;
    EXPECT_LE(reports[i].completedBounces, reports[i].totalBounces) << "report " << i;
    if (i > 0) {
      EXPECT_GE(reports[i].completedBounces, reports[i - 1].completedBounces) << "report " << i;
    }
  }
}

TEST_F(ExportProcessTest, OneJobDeliversEveryPrintInEveryFormatAndLeavesTheSessionAsItFoundIt) {
  start();
  ASSERT_EQ(bounceSettings()["addMp3"], true);

  // "Drums" comes from its category's bus; "Bass" from the main output between the two markers;
  // "Stems" track by track in a format of its own, one of its tracks gone from the session; then
  // "Master". Every print in WAV 48k/24 with an MP3, and in AIFF 44.1k/16.
  Print drums = print(0, "Drums", {"Kick", "Snare"});
  const RouteOutput drumsBus{.name = "Drums Bus", .type = RouteOutputType::bus, .mappedOutput = "Out 1-2"};
  drums.categories.push_back(ExportCategory{.id = "drums", .categoryName = "Drums", .routeOutput = drumsBus});
  drums.inheritedSource = drumsBus;
  Print bass = print(1, "Bass", {"Bass"});
  bass.routeOutput = mainOutput();
  bass.markerRange = MarkerRange{MarkerEndpoint::marker(1, "Verse"), MarkerEndpoint::marker(2, "Chorus")};
  Print stems = print(2, "Stems", {"Keys", "Vox", "Ghost"});
  stems.categories.push_back(ExportCategory{.id = "music", .categoryName = "Music"});
  stems.format.individualTracks = true;
  stems.formatOverrides = std::vector<MultipleAudioFormat>{exportFormat(AudioFormat::wav, 48000, 24)};
  ExportData data = exportInto({drums, bass, stems});
  data.includeMaster = true;
  data.baseFileName = "Song";
  data.fileSuffixes = "_v2";
  MultipleAudioFormat wav = exportFormat(AudioFormat::wav, 48000, 24);
  wav.includeMp3 = true;
  data.multipleAudioFormats = {wav, exportFormat(AudioFormat::aiff, 44100, 16)};

  send(3, data);
  const ExportRun run = until(3);
  ASSERT_EQ(run.answer, "result") << exportLog();
  ASSERT_TRUE(run.outcome.has_value());
  const PanelExportOutcomeFrame& outcome = *run.outcome;

  // Three formats for each of three prints, three planned for the stems (the missing track's
  // counted without a bounce).
  EXPECT_EQ(outcome.requestedBounces, 12);
  EXPECT_THAT(outcome.skippedPrints, IsEmpty());
  EXPECT_THAT(outcome.warnings,
              ::testing::ElementsAre("Stems: 1 of 3 track(s) not in the open session \u2014 bounced without them"))
      << exportLog();
  EXPECT_EQ(outcome.outputDirectory, delivery().string());
  ASSERT_EQ(outcome.results.size(), 11u);
  for (const auto& result : outcome.results) EXPECT_EQ(result.error, std::nullopt) << result.fileName;

  // Each file under the name its print, format and the files before it give it.
  struct Expected {
    const char* file;
    int format;  // libsndfile's major format
    int rate;
    int subtype;  // 0: not checked (MP3)
    std::vector<float> levels;
    sf_count_t frames;  // 0: the whole session, checked against the clips' length
  };
  const float drumsLevel = 0.1f + 0.2f;
  const float masterLevel = drumsLevel + 0.15f + 0.05f + 0.4f;
  const std::vector<Expected> expected{
      {"Song_Drums_v2.wav", SF_FORMAT_WAV, 48000, SF_FORMAT_PCM_24, {drumsLevel, drumsLevel}, 0},
      {"Song_Drums_v2_1.mp3", SF_FORMAT_MPEG, 48000, 0, {drumsLevel, drumsLevel}, 0},
      {"Song_Drums_v2_44k_16bit.aiff", SF_FORMAT_AIFF, 44100, SF_FORMAT_PCM_16, {drumsLevel, drumsLevel}, 0},
      {"Song_Bass_v2.wav", SF_FORMAT_WAV, 48000, SF_FORMAT_PCM_24, {0.15f, 0.15f}, kChorus - kVerse},
      {"Song_Bass_v2_1.mp3", SF_FORMAT_MPEG, 48000, 0, {0.15f, 0.15f}, kChorus - kVerse},
      {"Song_Bass_v2_44k_16bit.aiff", SF_FORMAT_AIFF, 44100, SF_FORMAT_PCM_16, {0.15f, 0.15f},
       (kChorus - kVerse) * 44100 / 48000},
      {"Song_Stems_Keys_v2.wav", SF_FORMAT_WAV, 48000, SF_FORMAT_PCM_24, {0.05f, 0.05f}, 0},
      {"Song_Stems_Vox_v2.wav", SF_FORMAT_WAV, 48000, SF_FORMAT_PCM_24, {0.4f, 0.4f}, 0},
      {"Song_Master_v2.wav", SF_FORMAT_WAV, 48000, SF_FORMAT_PCM_24, {masterLevel, masterLevel}, 0},
      {"Song_Master_v2_1.mp3", SF_FORMAT_MPEG, 48000, 0, {masterLevel, masterLevel}, 0},
      {"Song_Master_v2_44k_16bit.aiff", SF_FORMAT_AIFF, 44100, SF_FORMAT_PCM_16, {masterLevel, masterLevel}, 0},
  };
  std::vector<std::string> expectedNames;
  for (const Expected& e : expected) expectedNames.push_back(e.file);
  EXPECT_THAT(namesIn(delivery()), UnorderedElementsAreArray(expectedNames)) << exportLog();
  std::vector<std::string> resultNames;
  for (const auto& result : outcome.results) resultNames.push_back(result.fileName + "|" + result.formatLabel);
  EXPECT_THAT(resultNames, ::testing::ElementsAre("Song_Drums_v2|WAV 48k/24b", "Song_Drums_v2_1|MP3 48k/24b",
                                                  "Song_Drums_v2_44k_16bit|AIFF 44k/16b", "Song_Bass_v2|WAV 48k/24b",
                                                  "Song_Bass_v2_1|MP3 48k/24b", "Song_Bass_v2_44k_16bit|AIFF 44k/16b",
                                                  "Song_Stems_Keys_v2|WAV 48k/24b", "Song_Stems_Vox_v2|WAV 48k/24b",
                                                  "Song_Master_v2|WAV 48k/24b", "Song_Master_v2_1|MP3 48k/24b",
                                                  "Song_Master_v2_44k_16bit|AIFF 44k/16b"));

  for (const Expected& e : expected) {
    SCOPED_TRACE(e.file);
    const ReadBack file = readWav(delivery() / e.file);
    ASSERT_GT(file.info.frames, 0) << "not a readable audio file";
    EXPECT_EQ(file.info.format & SF_FORMAT_TYPEMASK, e.format);
    if (e.subtype != 0) {
      EXPECT_EQ(file.info.format & SF_FORMAT_SUBMASK, e.subtype);
    }
    EXPECT_EQ(file.info.samplerate, e.rate);
    EXPECT_EQ(file.info.channels, 2);
    const auto frames = e.frames != 0 ? e.frames : kClipFrames * e.rate / 48000;
    // An MP3 decodes to whole frames of its own.
    EXPECT_NEAR(static_cast<double>(file.info.frames), static_cast<double>(frames), e.format == SF_FORMAT_MPEG ? 2304 : 1);
    const std::vector<float> levels = middleLevels(file);
    ASSERT_EQ(levels.size(), 2u);
    for (std::size_t side = 0; side < 2; ++side) {
      EXPECT_NEAR(levels[side], e.levels[side], e.format == SF_FORMAT_MPEG ? 0.05 : 0.002) << "side " << side;
    }
  }

  // The workstation's own MP3 copy of the first WAV was removed and its option turned off in the
  // Bounce Mix dialog (left with Cancel, which keeps the change), so no later bounce wrote one;
  // nothing was left in the session's bounce folder; every solo and mute is as the user left it.
  std::vector<std::string> rendered = expectedNames;
  rendered.push_back("Song_Drums_v2.mp3");
  EXPECT_THAT(renderedFiles(), UnorderedElementsAreArray(rendered));
  EXPECT_THAT(dialogEvents(), ::testing::ElementsAre("opened ", "closed 'Cancel' pressed"));
  EXPECT_THAT(namesIn(bouncedFiles()), IsEmpty());
  EXPECT_EQ(bounceSettings()["addMp3"], false);
  EXPECT_EQ(isolation(), isolationBefore_);

  // One report before and one after every bounce, one for the missing stem; the counts only grow,
  // up to the total.
  ASSERT_FALSE(run.progress.empty());
  expectMonotonic(run.progress);
  EXPECT_EQ(run.progress.front().totalBounces, 12);
  EXPECT_EQ(run.progress.back().completedBounces, 12);
  EXPECT_EQ(run.progress.size(), 2 * 11 + 1u);
  EXPECT_EQ(run.progress.back().currentPrintName, "Master");
  EXPECT_EQ(run.progress.back().printIndex, 3);
  EXPECT_EQ(run.progress.back().printCount, 4);
}

TEST_F(ExportProcessTest, APrintWithEffectsBypassedIsBouncedThroughTheBounceMixDialog) {
  start();
  Print vox = print(0, "Vox", {"Vox"});
  ExportData data = exportInto({vox});
  MultipleAudioFormat bypassed = exportFormat(AudioFormat::wav, 48000, 24);
  bypassed.bypassEffects = true;
  data.multipleAudioFormats = {bypassed};

  send(3, data);
  const ExportRun run = until(3);
  ASSERT_EQ(run.answer, "result") << exportLog();
  EXPECT_THAT(run.outcome->warnings, IsEmpty());
  ASSERT_EQ(run.outcome->results.size(), 1u);
  EXPECT_EQ(run.outcome->results[0].error, std::nullopt);

  // The dialog was opened from the menu, filled with the print's bounce and confirmed.
  std::vector<std::string> menus;
  for (const auto& record : standIn_->log("menus")) {
    menus.push_back(record["path"].get<std::string>() + " " + record["result"].get<std::string>());
  }
  // The session has an aux input, so the Edit window's I/O column is read first for the ways the
  // print's tracks take to the main output.
  EXPECT_THAT(menus, ::testing::ElementsAre("View > Edit Window Views > I/O success", "File > Bounce Mix\u2026 success"));
  EXPECT_THAT(dialogEvents(), ::testing::ElementsAre("opened ", "closed 'Bounce' pressed"));
  const nlohmann::json settings = bounceSettings();
  EXPECT_EQ(settings["lastFileName"], "Vox");
  EXPECT_EQ(settings["fileType"], "WAV");
  EXPECT_EQ(settings["bitDepth"], "24 Bit");
  EXPECT_EQ(settings["sampleRate"], "48 kHz");
  EXPECT_EQ(settings["mixSource"], "Out 1-2");
  EXPECT_EQ(settings["bypassEffects"], true);
  EXPECT_EQ(settings["addMp3"], false);

  // The file is Vox without its insert's doubling.
  EXPECT_THAT(namesIn(delivery()), ::testing::ElementsAre("Vox.wav"));
  const ReadBack file = readWav(delivery() / "Vox.wav");
  EXPECT_EQ(file.info.samplerate, 48000);
  EXPECT_EQ(file.info.channels, 2);
  EXPECT_THAT(middleLevels(file), ::testing::ElementsAre(::testing::FloatNear(0.2f, 0.002f),
                                                          ::testing::FloatNear(0.2f, 0.002f)));
  EXPECT_THAT(namesIn(bouncedFiles()), IsEmpty());
  EXPECT_EQ(isolation(), isolationBefore_);
}

// A workstation that answers a bounce with half of each file written and writes the rest over the
// next 600 ms, in steps 100 ms apart: each print, through the export-mix command and through the
// Bounce Mix dialog, counts as bounced only once its file is whole (read at the moment the helper
// reports the bounce done, every frame is there), each track's tone is where it belongs, and
// nothing of the bounce is left growing behind the helper.
TEST_F(ExportProcessTest, AFileTheWorkstationGoesOnWritingAfterItsAnswerIsDeliveredOnlyOnceWhole) {
  start({{"rendering", {{"keepsGrowingMs", 600}}}}, SongSetup{.toned = true});
  Print bass = print(0, "Bass", {"Bass"});
  Print keys = print(1, "Keys", {"Keys"});
  MultipleAudioFormat bypassed = exportFormat(AudioFormat::wav, 48000, 24);
  bypassed.bypassEffects = true;
  keys.formatOverrides = std::vector<MultipleAudioFormat>{bypassed};
  ExportData data = exportInto({bass, keys});
  data.multipleAudioFormats = {exportFormat(AudioFormat::wav, 48000, 24)};

  send(3, data);
  // The delivered file's frames as each report of one more bounce done arrives (a file moved while
  // the workstation still writes it goes on growing where it went).
  std::vector<sf_count_t> framesWhenDone;
  const ExportRun run = until(3, [&](const PanelExportProgressFrame& report) {
    if (report.completedBounces <= static_cast<std::int64_t>(framesWhenDone.size())) return;
    framesWhenDone.push_back(readWav(delivery() / (framesWhenDone.empty() ? "Bass.wav" : "Keys.wav")).info.frames);
  });
  ASSERT_EQ(run.answer, "result") << exportLog();
  ASSERT_EQ(run.outcome->results.size(), 2u);
  for (const auto& result : run.outcome->results) EXPECT_EQ(result.error, std::nullopt) << result.fileName;
  EXPECT_THAT(framesWhenDone, ::testing::ElementsAre(kClipFrames, kClipFrames)) << exportLog();
  // "Add MP3" turned off after the first bounce's copy, then Keys bounced through the dialog.
  EXPECT_THAT(dialogEvents(), ::testing::ElementsAre("opened ", "closed 'Cancel' pressed", "opened ",
                                                     "closed 'Bounce' pressed"));

  EXPECT_THAT(namesIn(delivery()), UnorderedElementsAreArray({"Bass.wav", "Keys.wav"})) << exportLog();
  expectTones(delivery() / "Bass.wav", {"Bass"});
  expectTones(delivery() / "Keys.wav", {"Keys"});
  const nlohmann::json bounces = standIn_->state()["bounces"];
  EXPECT_THAT(bounces["growing"], IsEmpty());
  for (const auto& record : bounces["bounced"]) EXPECT_EQ(record["complete"], true) << record["path"];
  EXPECT_THAT(namesIn(bouncedFiles()), IsEmpty());
  EXPECT_EQ(isolation(), isolationBefore_);
}

TEST_F(ExportProcessTest, ASoloTrackIsHeardThroughItsAuxAndOneWhoseBusReachesNothingIsNamedAndLeavesTheJobIncomplete) {
  // "Lost" feeds a bus that no aux input takes anywhere.
  start(nlohmann::json::object(), {{.name = "Lost", .level = 0.25f, .output = "Lost Bus"}});
  Print kick = print(0, "Kick", {"Kick"});
  Print lost = print(1, "Lost", {"Lost"});

  send(3, exportInto({kick, lost}));
  const ExportRun run = until(3);
  ASSERT_EQ(run.answer, "result") << exportLog();

  // Kick reaches the main output through "Drums Aux", soloed with it for the bounce.
  EXPECT_THAT(middleLevels(readWav(delivery() / "Kick.wav")),
              ::testing::ElementsAre(::testing::FloatNear(0.1f, 0.002f), ::testing::FloatNear(0.1f, 0.002f)));
  EXPECT_EQ(readWav(delivery() / "Lost.wav").peak, 0.0f);
  EXPECT_THAT(run.outcome->warnings,
              ::testing::ElementsAre("Lost: Lost is routed to Lost Bus" + std::string(ExportOutcome::kUnheardTrackNote) +
                                         "Out 1-2" + std::string(ExportOutcome::kUnheardTrackEnd),
                                     "Lost (WAV 44k/24b): " + std::string(ExportOutcome::kSilentBounceNote) + "Out 1-2"))
      << exportLog();
  EXPECT_FALSE(QueueJobOutcome{run.outcome->toExportOutcome()}.isComplete());
  EXPECT_EQ(isolation(), isolationBefore_);
}

TEST_F(ExportProcessTest, ADialogBounceThatNeverStartsFailsItsPrintSoonAndTheOtherPrintsAreDelivered) {
  // The workstation takes the Bounce Mix dialog's confirmation and bounces nothing.
  start({{"bounce", {{"confirmation", "rendersNothing"}}}});
  const ExportData data = keysVoxBass();

  const auto begun = std::chrono::steady_clock::now();
  send(3, data);
  const ExportRun run = until(3);
  const auto took = std::chrono::steady_clock::now() - begun;
  ASSERT_EQ(run.answer, "result") << exportLog();
  EXPECT_LT(took, std::chrono::minutes(1));

  // Vox's failure says what became of its bounce; the prints on either side of it were delivered.
  ASSERT_EQ(run.outcome->results.size(), 3u);
  const auto& failed = run.outcome->results[1];
  EXPECT_EQ(failed.printName, "Vox");
  ASSERT_TRUE(failed.error.has_value());
  EXPECT_EQ(*failed.error, "Automation failed: Pro Tools wrote no file for Vox \u2014 nothing of that name in '" +
                               bouncedFiles().string() + "'");
  EXPECT_EQ(run.outcome->results[0].error, std::nullopt);
  EXPECT_EQ(run.outcome->results[2].error, std::nullopt);
  EXPECT_THAT(namesIn(delivery()), UnorderedElementsAreArray({"Keys.wav", "Bass.wav"}));
  for (const auto& [name, level] : {std::pair<std::string, float>{"Keys.wav", 0.05f}, {"Bass.wav", 0.15f}}) {
    const ReadBack file = readWav(delivery() / name);
    EXPECT_EQ(file.info.frames, kClipFrames) << name;
    EXPECT_THAT(middleLevels(file), ::testing::ElementsAre(::testing::FloatNear(level, 0.002f),
                                                            ::testing::FloatNear(level, 0.002f)))
        << name;
  }
  // The dialog was opened once to turn "Add MP3" off after Keys, once for Vox's bounce.
  EXPECT_THAT(dialogEvents(), ::testing::ElementsAre("opened ", "closed 'Cancel' pressed", "opened ",
                                                     "closed 'Bounce' pressed"));
  EXPECT_EQ(isolation(), isolationBefore_);
}

// A helper the user has not trusted for Accessibility takes an export all the same: the prints
// that bypass their effects, which go through the Bounce Mix dialog, fail with a text that says
// what to grant, and the prints through the scripting interface are delivered.
TEST_F(ExportProcessTest, WithoutAccessibilityTheDialogPrintsFailSayingWhatToGrantAndTheOthersAreDelivered) {
  writeSong("Song", SongSetup{});
  startStandIn(base_ / "Song", quickExportSwitches());
  fs::remove(platform::AccessibilityTrust::trustListFile());
  startHelper();
  ASSERT_NE(panel_, nullptr);
  EXPECT_FALSE(readState(*panel_, 2).axTrusted);
  isolationBefore_ = isolation();
  const ExportData data = keysVoxBass();

  send(3, data);
  const ExportRun run = until(3);
  ASSERT_EQ(run.answer, "result") << exportLog();
  ASSERT_EQ(run.outcome->results.size(), 3u);
  const auto& failed = run.outcome->results[1];
  EXPECT_EQ(failed.printName, "Vox");
  ASSERT_TRUE(failed.error.has_value());
  EXPECT_EQ(*failed.error,
            "Automation failed: Bounce dialog: bypassing effects drives Pro Tools\u2019 Bounce Mix dialog, which needs "
            "Accessibility \u2014 grant Accessibility to \u201cOrvin Extension\u201d in System Settings, then export "
            "this print again");
  EXPECT_EQ(run.outcome->results[0].error, std::nullopt);
  EXPECT_EQ(run.outcome->results[2].error, std::nullopt);
  const QueueJobOutcome outcome{run.outcome->toExportOutcome()};
  EXPECT_FALSE(outcome.isComplete()) << "a job with a failed print is not reported done";

  EXPECT_THAT(namesIn(delivery()), UnorderedElementsAreArray({"Keys.wav", "Bass.wav"}));
  for (const auto& [name, level] : {std::pair<std::string, float>{"Keys.wav", 0.05f}, {"Bass.wav", 0.15f}}) {
    const ReadBack file = readWav(delivery() / name);
    EXPECT_EQ(file.info.frames, kClipFrames) << name;
    EXPECT_THAT(middleLevels(file), ::testing::ElementsAre(::testing::FloatNear(level, 0.002f),
                                                            ::testing::FloatNear(level, 0.002f)))
        << name;
  }
  // Nothing was driven in the workstation's windows, not even to turn "Add MP3" off.
  EXPECT_THAT(dialogEvents(), IsEmpty());
  EXPECT_EQ(isolation(), isolationBefore_);
}

TEST_F(ExportProcessTest, CancellingDuringABounceEndsTheRunWithoutAFileAndPutsSoloAndMuteBack) {
  // Every bounce stops half-way until the switch is cleared or the bounce is stopped.
  start({{"rendering", {{"held", true}}}});
  ExportData data = exportInto({print(0, "Drums", {"Kick", "Snare"}), print(1, "Bass", {"Bass"})});

  send(3, data);
  bool cancelled = false;
  const ExportRun run = until(3, [&](const PanelExportProgressFrame& report) {
    if (cancelled || report.currentFormat.empty()) return;
    // The first bounce is under way: wait until the stand-in holds it, with Kick and Snare soloed.
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (std::chrono::steady_clock::now() < deadline) {
      if (!standIn_->state()["bounces"]["growing"].empty()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(isolation().at("Kick").first);
    panel_->send(PanelCodec::frame(PanelOpcode::cancel, 3));
    cancelled = true;
  });
  ASSERT_TRUE(cancelled);
  EXPECT_EQ(run.answer, "error cancelled: The request was cancelled.");
  untilIdle();

  // The half-written file (and the workstation's MP3 copy) stay where the workstation wrote them;
  // nothing was delivered and nothing after the cancelled bounce was asked for.
  EXPECT_THAT(namesIn(delivery()), IsEmpty());
  EXPECT_THAT(renderedFiles(), ::testing::ElementsAre("Drums.wav", "Drums.mp3"));
  EXPECT_EQ(isolation(), isolationBefore_);
  ASSERT_FALSE(run.progress.empty());
  EXPECT_EQ(run.progress.back().completedBounces, 0);
}

TEST_F(ExportProcessTest, AnExportGoesOnWhenTheLastPanelClosesAndDeliversWholeFilesBeforeTheHelperStops) {
  // The first bounce stops half-way until the switch is cleared, so the panel closes mid-job.
  start({{"rendering", {{"held", true}}}});
  ExportData data = exportInto({print(0, "Keys", {"Keys"}), print(1, "Bass", {"Bass"})});
  data.multipleAudioFormats = {exportFormat(AudioFormat::wav, 48000, 24)};
  send(3, data);
  bool bouncing = false;
  while (!bouncing) {
    const std::optional<PanelFrame> frame = panel_->next();
    ASSERT_TRUE(frame) << "the export ended before its first bounce; " << exportLog();
    if (frame->opcode != PanelOpcode::progress || frame->requestId != 3) continue;
    const auto report = PanelExportProgressFrame::fromProgressPayload(frame->payload);
    bouncing = report && !report->currentFormat.empty();
  }
  const auto deadline = std::chrono::steady_clock::now() + kDeadline;
  while (standIn_->state()["bounces"]["growing"].empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  // The last panel closes as a closing panel does: it asks the helper to stop, and goes.
  panel_->send(PanelCodec::frame(PanelOpcode::shutdown, 4));
  panel_.reset();
  standIn_->set({{"rendering", {{"held", false}}}});

  // The helper finishes the job, then drains and exits.
  EXPECT_EQ(helper_->waitForExit(), 0) << stderrOf("helper.err");
  EXPECT_THAT(namesIn(delivery()), UnorderedElementsAreArray({"Keys.wav", "Bass.wav"})) << exportLog();
  for (const auto& [name, level] : {std::pair<std::string, float>{"Keys.wav", 0.05f}, {"Bass.wav", 0.15f}}) {
    if (!fs::exists(delivery() / name)) continue;
    const ReadBack file = readWav(delivery() / name);
    EXPECT_EQ(file.info.frames, kClipFrames) << name;
    EXPECT_THAT(middleLevels(file), ::testing::ElementsAre(::testing::FloatNear(level, 0.002f),
                                                            ::testing::FloatNear(level, 0.002f)))
        << name;
  }
  EXPECT_EQ(isolation(), isolationBefore_);

  // The next panel, served by the next helper, is told how the job ended: the state it reads on
  // connecting counts one finished job, and its claim hands over the request and the outcome. A
  // second panel that claims meanwhile is shown nothing: the job is the first one's to show. The
  // first is killed before it says it has the job, so the job waits for the second, which is told
  // at once to claim again.
  startHelper();
  ASSERT_NE(panel_, nullptr) << stderrOf("helper.err");
  EXPECT_EQ(readState(*panel_, 5).finishedJobs, 1);
  panel_->send(commandFrame(Orvin2Command::claimFinishedJobs, 6, PanelFinishedJobsClaim{}));
  ASSERT_THAT(untilAnswered(*panel_, 6), ::testing::Contains("result"));
  const auto offered = PanelCodec::decode<PanelFinishedJobsReply>(lastAnswer_.payload);
  ASSERT_EQ(offered.jobs.size(), 1u);
  ASSERT_TRUE(offered.jobs.front().id.has_value());
  std::unique_ptr<PanelConnection> next = connect(*helper_, "helper.err");
  ASSERT_NE(next, nullptr);
  ASSERT_EQ(answer(*next, PanelCodec::frame(PanelOpcode::stateSubscribe, 2)), "result");
  next->send(commandFrame(Orvin2Command::claimFinishedJobs, 3, PanelFinishedJobsClaim{}));
  ASSERT_THAT(untilAnswered(*next, 3), ::testing::Contains("result"));
  EXPECT_THAT(PanelCodec::decode<PanelFinishedJobsReply>(lastAnswer_.payload).jobs, IsEmpty());
  panel_.reset();
  const std::optional<PanelFrame> told = next->next();
  ASSERT_TRUE(told.has_value());
  ASSERT_EQ(told->opcode, PanelOpcode::state);
  EXPECT_EQ(PanelCodec::decode<PanelDaemonState>(told->payload).finishedJobs, 1);
  panel_ = std::move(next);
  EXPECT_EQ(readState(*panel_, 5).finishedJobs, 1);
  panel_->send(commandFrame(Orvin2Command::claimFinishedJobs, 6, PanelFinishedJobsClaim{}));
  ASSERT_THAT(untilAnswered(*panel_, 6), ::testing::Contains("result"));
  const auto claimed = PanelCodec::decode<PanelFinishedJobsReply>(lastAnswer_.payload);
  ASSERT_EQ(claimed.jobs.size(), 1u);
  const PanelFinishedJob& job = claimed.jobs.front();
  EXPECT_EQ(job.id, offered.jobs.front().id);
  EXPECT_EQ(job.command, Orvin2Wire::opcode(Orvin2Command::runExport).rawValue);
  EXPECT_EQ(job.errorCode, std::nullopt);
  EXPECT_EQ(PanelCodec::decode<PanelExportRequest>(job.request).title, "Song");
  ASSERT_TRUE(job.result.has_value());
  const ExportOutcome outcome = PanelCodec::decode<PanelExportOutcomeFrame>(*job.result).toExportOutcome();
  EXPECT_TRUE(QueueJobOutcome{outcome}.isComplete());
  std::vector<std::string> printed;
  for (const auto& result : outcome.results) {
    EXPECT_EQ(result.error, std::nullopt) << result.printName;
    printed.push_back(result.printName);
  }
  EXPECT_THAT(printed, UnorderedElementsAreArray({"Keys", "Bass"}));
  EXPECT_EQ(outcome.completedBounces(), 2);
  // Said to be had, it is gone, from the next helper's file too.
  panel_->send(commandFrame(Orvin2Command::claimFinishedJobs, 7, PanelFinishedJobsClaim{{*job.id}}));
  (void)untilAnswered(*panel_, 7);
  EXPECT_THAT(PanelCodec::decode<PanelFinishedJobsReply>(lastAnswer_.payload).jobs, IsEmpty());
  EXPECT_EQ(readState(*panel_, 8).finishedJobs, 0);
  EXPECT_FALSE(fs::exists(base_ / "data" / "com.varda-co.orvin2" / "Finished Jobs.plist"));
}

// A helper killed (SIGKILL) half-way through a solo bounce, as a crash or a forced quit would end
// it: started again, it gives the session back its user's solo and mute before any job, sets the
// dead bounce's files aside, and the next export's Master holds every track while each stem holds
// exactly its own, under their own names (every track plays a tone of its own, so each file is read
// back for the tones it holds). The dead job's lines are in the day's log.
TEST_F(ExportProcessTest, AHelperKilledMidBounceLeavesTheNextExportAsRightAsTheFirst) {
  start({{"rendering", {{"held", true}}}}, SongSetup{.toned = true});
  send(3, exportInto({print(0, "Drums", {"Kick", "Snare"})}));
  // The first report of a bounce under way: the stand-in holds it, with Kick and Snare soloed.
  bool killed = false;
  while (const std::optional<PanelFrame> frame = panel_->next()) {
    if (frame->requestId != 3 || frame->opcode != PanelOpcode::progress) continue;
    const auto report = PanelExportProgressFrame::fromProgressPayload(frame->payload);
    if (!report || report->currentFormat.empty()) continue;
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (std::chrono::steady_clock::now() < deadline && standIn_->state()["bounces"]["growing"].empty()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(isolation().at("Kick").first);
    ASSERT_EQ(::kill(helper_->pid(), SIGKILL), 0);
    killed = true;
    break;
  }
  ASSERT_TRUE(killed);
  panel_.reset();
  helper_.reset();  // reaped
  // The workstation finishes the bounce nobody waits for; the session stays as the dead run left it.
  standIn_->set({{"rendering", {{"held", false}}}});
  const auto settled = std::chrono::steady_clock::now() + kDeadline;
  while (std::chrono::steady_clock::now() < settled && !standIn_->state()["bounces"]["growing"].empty()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_NE(isolation(), isolationBefore_);
  ASSERT_TRUE(namesIn(bouncedFiles()).contains("Drums.wav"));

  startHelper();
  ASSERT_NE(panel_, nullptr);
  ASSERT_EQ(answer(*panel_, PanelCodec::frame(PanelOpcode::stateSubscribe, 4)), "result");
  // Before any job: the user's own solo and mute again.
  const auto restored = std::chrono::steady_clock::now() + kDeadline;
  while (std::chrono::steady_clock::now() < restored && isolation() != isolationBefore_) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(isolation(), isolationBefore_) << stderrOf("helper.err");
  EXPECT_THAT(namesIn(bouncedFiles()), ::testing::Not(::testing::Contains("Drums.wav")));
  const std::string log = dailyLog();
  EXPECT_NE(log.find("export routing for solo sources"), std::string::npos) << "the dead job's lines are lost";
  EXPECT_NE(log.find("set aside"), std::string::npos) << log;

  ExportData again = exportInto(
      {print(0, "Drums", {"Kick", "Snare"}), print(1, "Bass", {"Bass"}), print(2, "Vox", {"Vox"})});
  again.includeMaster = true;
  send(5, again);
  const ExportRun run = until(5);
  ASSERT_EQ(run.answer, "result") << exportLog();
  for (const auto& result : run.outcome->results) EXPECT_EQ(result.error, std::nullopt) << result.fileName;
  EXPECT_THAT(namesIn(delivery()), UnorderedElementsAreArray({"Drums.wav", "Bass.wav", "Vox.wav", "Master.wav"}))
      << exportLog();
  // Each file holds the tone of each of its tracks at the track's own amplitude on both sides, and
  // nothing of any other track; the Master every track the user did not mute.
  const std::vector<std::pair<std::string, std::set<std::string>>> files{
      {"Drums.wav", {"Kick", "Snare"}},
      {"Bass.wav", {"Bass"}},
      {"Vox.wav", {"Vox"}},
      {"Master.wav", {"Kick", "Snare", "Bass", "Keys", "Vox"}}};
  for (const auto& [file, heard] : files) expectTones(delivery() / file, heard);
  EXPECT_EQ(isolation(), isolationBefore_);
}

// A helper killed (SIGKILL) while its Master bounces, after the job's stems have reached the
// delivery folder: started again, the same export sets the dead run's stems aside (they would
// have made every stem a "_1" copy) and delivers its own under the plain names, each holding its
// own tone; the log says what was set aside and why.
// With the user's own files of those names there from an earlier export, the dead run's stems are
// "_1" copies, and the next export takes "_1" for every file of its own the same way.
void ExportProcessTest::deadRunStemsAreSetAside(bool earlierDelivery) {
  start({{"rendering", {{"held", true}}}}, SongSetup{.toned = true});
  ExportData data = exportInto({print(0, "Drums", {"Kick", "Snare"}), print(1, "Bass", {"Bass"}), print(2, "Vox", {"Vox"})});
  data.includeMaster = true;
  const std::string suffix = earlierDelivery ? "_1" : "";
  const std::set<std::string> users = earlierDelivery ? std::set<std::string>{"Drums.wav", "Bass.wav", "Vox.wav", "Master.wav"}
                                                      : std::set<std::string>{};
  if (earlierDelivery) fs::create_directories(delivery());
  for (const std::string& file : users) standin::testing::writeWav(delivery() / file, kRate, 2, 100, 0.5f);
  const std::set<std::string> stems{"Drums" + suffix + ".wav", "Bass" + suffix + ".wav", "Vox" + suffix + ".wav"};
  const auto withUsers = [&](std::set<std::string> names) {
    names.insert(users.begin(), users.end());
    return names;
  };
  send(3, data);
  // Every bounce is held half-way; each stem is let go in turn, until the Master is held with the
  // stems delivered.
  const auto growing = [&] {
    std::vector<std::string> names;
    const nlohmann::json state = standIn_->state();
    for (const auto& path : state["bounces"]["growing"]) {
      names.push_back(fs::path(path.get<std::string>()).filename().string());
    }
    return names;
  };
  const auto waitFor = [](const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (std::chrono::steady_clock::now() < deadline && !done()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  };
  bool killed = false;
  std::int64_t released = 0;
  for (int bounce = 0; bounce < 8 && !killed; ++bounce) {
    ASSERT_TRUE(waitFor([&] { return !growing().empty(); })) << exportLog();
    const std::vector<std::string> now = growing();
    if (std::any_of(now.begin(), now.end(), [](const std::string& name) { return name.starts_with("Master"); })) {
      ASSERT_TRUE(waitFor([&] {
        const std::set<std::string> delivered = namesIn(delivery());
        return std::includes(delivered.begin(), delivered.end(), stems.begin(), stems.end());
      })) << exportLog();
      ASSERT_EQ(::kill(helper_->pid(), SIGKILL), 0);
      killed = true;
      break;
    }
    // This bounce goes on, the hold stays for the next: none can slip through unheld.
    standIn_->set({{"rendering", {{"releasedHeld", ++released}}}});
    ASSERT_TRUE(waitFor([&] {
      const std::vector<std::string> later = growing();
      return std::none_of(later.begin(), later.end(),
                          [&](const std::string& name) { return std::find(now.begin(), now.end(), name) != now.end(); });
    })) << exportLog();
  }
  ASSERT_TRUE(killed) << exportLog();
  panel_.reset();
  helper_.reset();  // reaped
  standIn_->set({{"rendering", {{"held", false}}}});
  ASSERT_TRUE(waitFor([&] { return growing().empty(); }));
  ASSERT_EQ(namesIn(delivery()), withUsers(stems));

  startHelper();
  ASSERT_NE(panel_, nullptr);
  ASSERT_EQ(answer(*panel_, PanelCodec::frame(PanelOpcode::stateSubscribe, 4)), "result");
  EXPECT_TRUE(waitFor([&] { return isolation() == isolationBefore_; }));
  send(5, data);
  const ExportRun run = until(5);
  ASSERT_EQ(run.answer, "result") << exportLog();
  for (const auto& result : run.outcome->results) EXPECT_EQ(result.error, std::nullopt) << result.fileName;
  const std::string aside(".Orvin Set Aside");
  EXPECT_EQ(namesIn(delivery()), withUsers({aside, "Drums" + suffix + ".wav", "Bass" + suffix + ".wav",
                                            "Vox" + suffix + ".wav", "Master" + suffix + ".wav"}))
      << exportLog();
  EXPECT_EQ(namesIn(delivery() / aside), stems);
  const std::vector<std::pair<std::string, std::set<std::string>>> files{
      {"Drums" + suffix + ".wav", {"Kick", "Snare"}},
      {"Bass" + suffix + ".wav", {"Bass"}},
      {"Vox" + suffix + ".wav", {"Vox"}},
      {"Master" + suffix + ".wav", {"Kick", "Snare", "Bass", "Keys", "Vox"}}};
  for (const auto& [file, heard] : files) expectTones(delivery() / file, heard);
  // The dead run's stems, whole, beside each other in the set-aside folder.
  for (const auto& [file, heard] : files) {
    if (stems.contains(file)) expectTones(delivery() / aside / file, heard);
  }
  const std::string log = dailyLog();
  for (const std::string& stem : stems) {
    EXPECT_NE(log.find("set aside '" + (delivery() / stem).string() + "'"), std::string::npos) << stem << "\n" << log;
  }
  EXPECT_NE(log.find("delivered by a run that did not end"), std::string::npos) << log;
}

TEST_F(ExportProcessTest, StemsADeadRunDeliveredAreSetAsideSoTheNextExportTakesTheirNames) {
  deadRunStemsAreSetAside(false);
}

TEST_F(ExportProcessTest, ADeadRunsNumberedCopiesBesideTheUsersFilesAreSetAsideSoTheNextExportTakesTheirNumber) {
  deadRunStemsAreSetAside(true);
}

// A solo print of "Rim", whose way to the main output passes a hidden aux input ("Rim Aux", from
// "Rim Bus" to "Room Bus") and then a hidden routing folder ("Room Route", from "Room Bus" to the
// main output) inside a closed folder ("Closed Stack"), beside a hidden track that has nothing to
// do with it ("Spare"). The helper shows the hidden tracks for its read of the strips and hides them
// again: the file holds Rim's tone, nothing warns that Rim Bus reaches nothing, and afterwards every
// track is hidden or shown, and every folder open or closed, exactly as before.
TEST_F(ExportProcessTest, ASoloTrackIsHeardThroughAHiddenAuxAndAHiddenRoutingFolderInAClosedFolder) {
  constexpr double kRimHertz = 880;
  constexpr double kSpareHertz = 990;
  const auto arrange = [](standin::SessionDocument& song) {
    for (standin::StandInTrack& t : song.tracks) {
      if (t.name == "Spare") t.hidden = true;
    }
    standin::StandInTrack aux;
    aux.id = aux.name = "Rim Aux";
    aux.type = "TT_Aux";
    aux.format = "TF_Stereo";
    aux.input = "Rim Bus";
    aux.output = "Room Bus";
    aux.hidden = true;
    standin::StandInTrack stack;
    stack.id = stack.name = "Closed Stack";
    stack.type = "TT_BasicFolder";
    stack.format = "TF_Stereo";
    stack.open = false;
    standin::StandInTrack route;
    route.id = route.name = "Room Route";
    route.type = "TT_RoutingFolder";
    route.format = "TF_Stereo";
    route.input = "Room Bus";
    route.parent = "Closed Stack";
    route.hidden = true;
    song.tracks.insert(song.tracks.end(), {aux, stack, route});
    song.buses.push_back(standin::StandInIOPath{"Room Bus", "Stereo", true, "path n/a"});
  };
  start(nlohmann::json::object(),
        SongSetup{.more = {{.name = "Rim", .level = 0.25f, .output = "Rim Bus", .hertz = kRimHertz},
                           {.name = "Spare", .level = 0.2f, .hertz = kSpareHertz}},
                  .toned = true,
                  .arrange = arrange});
  const auto before = visibility();
  ASSERT_TRUE(before.at("Rim Aux").first);
  ASSERT_TRUE(before.at("Room Route").first);
  ASSERT_FALSE(before.at("Closed Stack").second);

  send(3, exportInto({print(0, "Rim", {"Rim"})}));
  const ExportRun run = until(3);
  ASSERT_EQ(run.answer, "result") << exportLog();
  ASSERT_EQ(run.outcome->results.size(), 1u);
  EXPECT_EQ(run.outcome->results[0].error, std::nullopt);
  EXPECT_THAT(run.outcome->warnings, IsEmpty()) << exportLog();
  EXPECT_TRUE(QueueJobOutcome{run.outcome->toExportOutcome()}.isComplete());

  const ReadBack rim = readWav(delivery() / "Rim.wav");
  ASSERT_EQ(rim.info.channels, 2);
  for (int side = 0; side < 2; ++side) {
    EXPECT_NEAR(standin::testing::toneAmplitude(rim, kRimHertz, side), 0.25, 0.01) << "side " << side;
    EXPECT_LT(standin::testing::toneAmplitude(rim, kSpareHertz, side), 0.005) << "side " << side;
    for (const SongTrack& track : kSong) {
      EXPECT_LT(standin::testing::toneAmplitude(rim, track.hertz, side), 0.005) << track.name << ", side " << side;
    }
  }
  EXPECT_EQ(visibility(), before);
  EXPECT_EQ(isolation(), isolationBefore_);
  EXPECT_NE(dailyLog().find("1 closed folder(s) opened and closed again, 3 hidden track(s) shown and hidden again"),
            std::string::npos)
      << exportLog();
}

// A print of three categories bounced track by track, as the print editor makes it from their
// routing folders: the folders themselves, each folder's tracks that play and the template's tracks
// that were never given a clip. It delivers one file per track that plays, each holding only its
// own tone: none for a folder beside its tracks' files, none of silence for a track without a clip,
// and those tracks are named in the outcome.
TEST_F(ExportProcessTest, AnIndividualFilesPrintOfCategoriesDeliversOneFilePerTrackThatPlays) {
  struct Tone {
    std::string name;
    float level;
    std::string bus;
    double hertz;
  };
  const std::vector<Tone> playing{{"Kick In", 0.2f, "Kit Bus", 1100},
                                  {"Bass DI", 0.15f, "Bass Bus", 880},
                                  {"EP", 0.1f, "Keys Bus", 990}};
  const auto arrange = [&](standin::SessionDocument& song) {
    const auto playingTrack = [&](const std::string& name) {
      const auto found = std::find_if(song.tracks.begin(), song.tracks.end(),
                                      [&](const standin::StandInTrack& t) { return t.name == name; });
      standin::StandInTrack kept = *found;
      song.tracks.erase(found);
      return kept;
    };
    const auto folder = [](const std::string& name, const std::string& bus) {
      standin::StandInTrack t;
      t.id = t.name = name;
      t.type = "TT_RoutingFolder";
      t.format = "TF_Stereo";
      t.input = bus;
      return t;
    };
    // A template track that no stem was put on.
    const auto empty = [](const std::string& name, const std::string& bus) {
      standin::StandInTrack t;
      t.id = t.name = name;
      t.output = bus;
      return t;
    };
    const std::vector<std::pair<std::string, std::vector<standin::StandInTrack>>> folders{
        {"Stems_Drums", {playingTrack("Kick In"), empty("Tom 3", "Kit Bus")}},
        {"Stems_Bass", {playingTrack("Bass DI"), empty("Bass Amp", "Bass Bus")}},
        {"Stems_Keys", {playingTrack("EP"), empty("Organ", "Keys Bus"), empty("Synth Pad", "Keys Bus")}}};
    for (const auto& [name, members] : folders) {
      song.tracks.push_back(folder(name, members.front().output));
      for (standin::StandInTrack member : members) {
        member.parent = name;
        song.tracks.push_back(member);
      }
    }
  };
  SongSetup setup{.toned = true, .arrange = arrange};
  for (const Tone& tone : playing) {
    setup.more.push_back({.name = tone.name, .level = tone.level, .output = tone.bus, .hertz = tone.hertz});
  }
  start(nlohmann::json::object(), setup);

  // The print's tracks as the categories bring them: each folder and its tracks, in session order.
  Print stems = print(0, "Stems", {"Stems_Drums", "Kick In", "Tom 3", "Stems_Bass", "Bass DI", "Bass Amp",
                                   "Stems_Keys", "EP", "Organ", "Synth Pad"});
  for (const char* category : {"Drums", "Bass", "Keyboards"}) {
    stems.categories.push_back(ExportCategory{.id = category, .categoryName = category});
  }
  stems.format.individualTracks = true;
  ExportData data = exportInto({stems});
  data.multipleAudioFormats = {exportFormat(AudioFormat::wav, 48000, 24)};

  send(3, data);
  const ExportRun run = until(3);
  ASSERT_EQ(run.answer, "result") << exportLog();
  const PanelExportOutcomeFrame& outcome = *run.outcome;
  EXPECT_EQ(outcome.requestedBounces, 3) << exportLog();
  EXPECT_THAT(outcome.skippedPrints, IsEmpty());
  EXPECT_THAT(outcome.warnings,
              ::testing::ElementsAre("Stems: no file for the track(s) without a clip: Tom 3, Bass Amp, Organ, Synth Pad"))
      << exportLog();
  for (const auto& result : outcome.results) EXPECT_EQ(result.error, std::nullopt) << result.fileName;
  EXPECT_TRUE(QueueJobOutcome{outcome.toExportOutcome()}.isComplete());
  EXPECT_THAT(namesIn(delivery()),
              ::testing::UnorderedElementsAre("Stems_Kick In.wav", "Stems_Bass DI.wav", "Stems_EP.wav"))
      << exportLog();

  // Each file holds its own track's tone on both sides and nothing of any other track.
  for (const Tone& own : playing) {
    SCOPED_TRACE(own.name);
    const ReadBack file = readWav(delivery() / ("Stems_" + own.name + ".wav"));
    ASSERT_EQ(file.info.channels, 2);
    for (int side = 0; side < 2; ++side) {
      for (const Tone& other : playing) {
        const double amplitude = standin::testing::toneAmplitude(file, other.hertz, side);
        if (other.name == own.name) {
          EXPECT_NEAR(amplitude, own.level, 0.01) << "side " << side;
        } else {
          EXPECT_LT(amplitude, 0.005) << other.name << "'s tone, side " << side;
        }
      }
      for (const SongTrack& track : kSong) {
        EXPECT_LT(standin::testing::toneAmplitude(file, track.hertz, side), 0.005) << track.name << ", side " << side;
      }
    }
  }
  EXPECT_THAT(namesIn(bouncedFiles()), IsEmpty());
  EXPECT_EQ(isolation(), isolationBefore_);
}

// A helper that died while the tracks the user hid were shown for its read of the strips leaves
// them shown and named in its journal: started again, it hides them before any job, through the
// Edit window's Tracks list, and drops the record.
TEST_F(ExportProcessTest, TracksADeadHelperLeftShownAreHiddenAgainAtItsNextStart) {
  start(nlohmann::json::object(), SongSetup{.more = {{.name = "Spare", .level = 0.2f}}});
  ASSERT_EQ(::kill(helper_->pid(), SIGKILL), 0);
  panel_.reset();
  helper_.reset();  // reaped
  const nlohmann::json state = standIn_->state();
  const std::string session = fs::path(state["session"]["file"].get<std::string>()).lexically_normal().string();
  const fs::path journal = base_ / "data" / "com.varda-co.orvin2" / "Isolation Journal.json";
  platform::AtomicFile::write(
      journal, nlohmann::json{{"sessions", {{{"session", session}, {"tracks", nlohmann::json::array()}, {"hidden", {"Spare"}}}}}}
                   .dump());
  ASSERT_FALSE(visibility().at("Spare").first);

  startHelper();
  ASSERT_NE(panel_, nullptr);
  const auto deadline = std::chrono::steady_clock::now() + kDeadline;
  while (std::chrono::steady_clock::now() < deadline && !visibility().at("Spare").first) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(visibility().at("Spare").first) << dailyLog();
  const auto gone = std::chrono::steady_clock::now() + kDeadline;
  while (std::chrono::steady_clock::now() < gone && fs::exists(journal)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_FALSE(fs::exists(journal));
  EXPECT_FALSE(visibility().at("Kick").first);
  EXPECT_EQ(isolation(), isolationBefore_);
}

// The disk runs out of space after the first print: the second's failure names the full disk and
// the folder, the first is delivered whole, and the job is not complete.
TEST_F(ExportProcessTest, AnExportIntoAFullDiskSaysSoAndIsNotComplete) {
  // Room for Drums in WAV and its MP3 copy, not for Bass after it.
  start({{"rendering", {{"noSpaceLeftAfterBytes", 1200000}}}});
  send(3, exportInto({print(0, "Drums", {"Kick", "Snare"}), print(1, "Bass", {"Bass"})}));
  const ExportRun run = until(3);
  ASSERT_EQ(run.answer, "result") << exportLog();
  ASSERT_EQ(run.outcome->results.size(), 2u) << exportLog();
  EXPECT_EQ(run.outcome->results[0].error, std::nullopt);
  ASSERT_TRUE(run.outcome->results[1].error.has_value());
  // What the card shows is the cause as it stands: a full disk is no failure of driving the
  // workstation, so no "Automation failed: " before it.
  EXPECT_EQ(*run.outcome->results[1].error, "the disk is full: no space left in '" + bouncedFiles().string() + "'");
  EXPECT_FALSE(QueueJobOutcome{run.outcome->toExportOutcome()}.isComplete());
  EXPECT_THAT(namesIn(delivery()), ::testing::ElementsAre("Drums.wav"));
  EXPECT_EQ(isolation(), isolationBefore_);
}

// The user opens "Mix B" in the workstation while the first stem of "Mix A" is being written: the
// stem is delivered whole, and then the job stops. No call that changes anything reaches Mix B (its
// solo and mute stay the user's, nothing is bounced into its folder), the job fails saying what
// happened and what was delivered, and once Mix A is open again its solo and mute are as the user
// left them.
TEST_F(ExportProcessTest, ASessionSwitchedDuringAnExportStopsItBeforeItTouchesTheOtherSession) {
  const SongSetup toned{.toned = true};
  startOn("Mix A", {{"rendering", {{"held", true}}}}, toned);
  const standin::SessionDocument mixB = writeSong("Mix B", SongSetup{.toned = true, .arrange = [](auto& song) {
                                                                      song.tracks[2].soloed = true;  // Bass
                                                                    }});
  Print stems = print(0, "Stems", {"Kick", "Snare", "Bass", "Vox"});
  stems.format.individualTracks = true;
  send(3, exportInto({stems}));
  const auto waitFor = [](const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (std::chrono::steady_clock::now() < deadline && !done()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  };
  ASSERT_TRUE(waitFor([&] { return !standIn_->state()["bounces"]["growing"].empty(); })) << exportLog();
  ASSERT_TRUE(isolation().at("Kick").first);

  // Mix A saved as the bounce has it and closed, then Mix B opened as a double-click on its file
  // would.
  saveAndCloseInStandIn(*standIn_);
  standIn_->call({{"op", "openDocuments"},
                  {"bundleIdentifier", "com.avid.ProTools"},
                  {"documents", nlohmann::json::array({mixB.filePath().string()})}});
  ASSERT_EQ(standIn_->state()["session"]["name"], "Mix B");
  const auto mixBBefore = isolation();
  ASSERT_TRUE(mixBBefore.at("Bass").first);
  const std::size_t switchedAt = standIn_->log("scripting")["requests"].size();
  standIn_->set({{"rendering", {{"held", false}}}});

  const ExportRun run = until(3);
  const nlohmann::json requests = standIn_->log("scripting")["requests"];
  std::vector<std::string> changes;
  for (std::size_t i = switchedAt; i < requests.size(); ++i) {
    const std::string command = requests[i]["command"].get<std::string>();
    const bool reads = command.starts_with("Get") || command == "RegisterConnection" || command == "HostReadyCheck";
    if (!reads) changes.push_back(command);
  }
  EXPECT_THAT(changes, IsEmpty()) << "calls made on Mix B";
  EXPECT_EQ(run.answer,
            "error runFailed: Pro Tools switched from \u201cMix A\u201d to \u201cMix B\u201d during the export. "
            "1 of 4 files was delivered (Stems_Kick.wav); nothing was done to \u201cMix B\u201d.")
      << exportLog();
  EXPECT_EQ(isolation(), mixBBefore);
  EXPECT_THAT(namesIn(base_ / "Mix B" / "Bounced Files"), IsEmpty());
  EXPECT_THAT(namesIn(delivery()), ::testing::ElementsAre("Stems_Kick.wav"));
  expectTones(delivery() / "Stems_Kick.wav", {"Kick"});
  untilIdle();

  // Mix A again, as the stopped bounce left it: its solo and mute are the user's again as soon as it
  // is open, and the next job finds them so.
  standIn_->call({{"op", "openDocuments"},
                  {"bundleIdentifier", "com.avid.ProTools"},
                  {"documents", nlohmann::json::array({standin::SessionDocument::findSessionFile(base_ / "Mix A")->string()})}});
  ASSERT_EQ(standIn_->state()["session"]["name"], "Mix A");
  EXPECT_TRUE(waitFor([&] { return isolation() == isolationBefore_; })) << exportLog();
  send(5, exportInto({print(0, "Bass", {"Bass"})}));
  const ExportRun again = until(5);
  ASSERT_EQ(again.answer, "result") << exportLog();
  EXPECT_EQ(isolation(), isolationBefore_);
  expectTones(delivery() / "Bass.wav", {"Bass"});
}

}  // namespace
}  // namespace orvin2::e2e
