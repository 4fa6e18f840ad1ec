// The stand-in's audio Import and ExportMix over real gRPC: what a bounce renders (a split-stereo
// pair, the session's extent when nothing says otherwise), which mix sources it accepts, how its
// files are named, and that the slow parts of both keep no other client waiting and leave the
// session whole when requests race.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <set>
#include <string>

#include "StandInHarness.h"
#include "StandIns/ProTools/ProToolsStandIn.h"
#include "WavFiles.h"

namespace standin::testing {
namespace {

using namespace std::chrono_literals;

std::string importBody(const std::filesystem::path& file, const std::string& operation = "CopyAudio") {
  return R"({"import_type":"Audio","audio_data":{"file_list":[")" + file.string() + R"("],"audio_operations":")" +
         operation + R"(","destination":"MDestination_NewTrack","location":"MLocation_SessionStart"}})";
}

std::string newTrackBody(const std::string& name) {
  return R"({"number_of_tracks":1,"track_name":")" + name +
         R"(","track_format":"TF_Mono","track_type":"TType_Audio","track_timebase":"TTB_Samples","insertion_point_position":"TIPoint_Last"})";
}

// Opens a gate when it goes out of scope, so that work held at it ends even when a test stops early;
// declared after the futures of that work, it is destroyed before them.
class ReleaseOnExit {
 public:
  explicit ReleaseOnExit(std::shared_ptr<CommandGate> gate) : gate_(std::move(gate)) {}
  ~ReleaseOnExit() { gate_->release(); }
  ReleaseOnExit(const ReleaseOnExit&) = delete;
  ReleaseOnExit& operator=(const ReleaseOnExit&) = delete;

 private:
  std::shared_ptr<CommandGate> gate_;
};

class MediaTransferTest : public StandInTest {
 protected:
  void SetUp() override { start(HostProfile::v2025_10_0()); }

  // A clip named `name` playing all of a new mono file of `frames` frames at `level`, at `start`
  // on `track` (made, in `format`, when the session has none of that name).
  void place(const std::string& track, const std::string& name, std::int64_t start, std::int64_t frames, float level,
             const std::string& format = "TF_Mono", std::int32_t channel = 0) {
    const auto file = standIn->session()->audioFolder() / (name + ".wav");
    writeWav(file, 48000, 1, frames, level);
    standIn->editSession([&](SessionDocument& session) {
      if (!session.track(track)) session.tracks.push_back(StandInTrack{.id = track, .name = track, .format = format});
      session.files.push_back(StandInAudioFile{.id = name, .path = file, .frames = frames});
      session.clips.push_back(StandInClip{.id = name, .name = name, .fileId = name, .track = track, .start = start,
                                          .sourceStart = 0, .sourceEnd = frames, .channel = channel});
    });
  }

  // The names in the session's bounce folder.
  std::set<std::string> bouncedFiles() const {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(standIn->session()->bounceFolder(), error)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  void clearBounces() const {
    for (const auto& name : bouncedFiles()) std::filesystem::remove(standIn->session()->bounceFolder() / name);
  }
};

TEST_F(MediaTransferTest, ASplitStereoPairPlaysEachFileOnItsOwnSide) {
  place("Bass", "Bass.L", 0, 4800, 0.25f, "TF_Stereo", 1);
  place("Bass", "Bass.R", 0, 4800, 0.5f, "TF_Stereo", 2);
  place("Kick", "Kick", 0, 4800, 0.125f);  // a mono track plays on both sides
  auto client = connect(kCurrentHeader);
  const auto reply = client.send(PTSLCommand::exportMix, ExportBody{.extra = samplesRange(0, 4800)}.json());
  ASSERT_EQ(reply.header().status(), ptsl::Completed) << reply.response_error_json();
  const auto mix = readWav(standIn->session()->bounceFolder() / "mix.wav");
  ASSERT_EQ(mix.channelPeaks.size(), 2u);
  EXPECT_NEAR(mix.channelPeaks[0], 0.375f, 0.001f);
  EXPECT_NEAR(mix.channelPeaks[1], 0.625f, 0.001f);
}

TEST_F(MediaTransferTest, BouncedFilesKeepTheRequestedNameWithTheTypesExtension) {
  place("Kick", "Kick", 0, 4800, 0.25f);
  auto client = connect(kCurrentHeader);
  const struct {
    const char* fileType;
    const char* layout;
    const char* name;
    std::set<std::string> files;
  } cases[] = {
      {"EM_WAV", "EF_Interleaved", "Mix", {"Mix.wav"}},
      {"EM_WAV", "EF_Interleaved", "Mix.WAV", {"Mix.WAV"}},
      {"EM_WAV", "EF_Mono", "Take 2.final", {"Take 2.final.wav"}},
      {"EM_AIFF", "EF_Interleaved", "Mix", {"Mix.aiff"}},
      {"EM_AIFF", "EF_Interleaved", "Mix.AIF", {"Mix.AIF"}},
      {"EM_AIFF", "EF_Interleaved", "Mix.wav", {"Mix.wav.aiff"}},
      {"EM_AIFF", "EF_MultipleMono", "Stem", {"Stem.L.aiff", "Stem.R.aiff"}},
      {"EM_WAV", "EF_MultipleMono", "Stem.Wav", {"Stem.L.Wav", "Stem.R.Wav"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fileType) + " " + c.layout + " " + c.name);
    clearBounces();
    const auto reply = client.send(
        PTSLCommand::exportMix,
        ExportBody{.fileName = c.name, .fileType = c.fileType, .layout = c.layout, .extra = samplesRange(0, 4800)}
            .json());
    ASSERT_EQ(reply.header().status(), ptsl::Completed) << reply.response_error_json();
    EXPECT_EQ(bouncedFiles(), c.files);
    for (const auto& file : c.files) {
      EXPECT_EQ(readWav(standIn->session()->bounceFolder() / file).info.frames, 4800) << file;
    }
  }
}

TEST_F(MediaTransferTest, AMixSourceMustBeAnOutputOrABusOfTheSessionOfThatType) {
  place("Kick", "Kick", 0, 4800, 0.25f);
  standIn->editSession([](SessionDocument& session) {
    session.buses.push_back(StandInIOPath{.name = "Stem Bus", .mapping = "Out 3-4"});
  });
  auto client = connect(kCurrentHeader);
  const struct {
    const char* type;
    const char* name;
    const char* refusal;  // the message, or null when the bounce is made
  } cases[] = {
      {"Output", "Out 1-2", nullptr},
      {"Output", "Out 3-4", nullptr},
      {"Bus", "Bus 1-2", nullptr},
      {"Bus", "Stem Bus", nullptr},
      {"Output", "No Such Bus", "Invalid mix source 'No Such Bus' (Output)"},
      {"Output", "Stem Bus", "Invalid mix source 'Stem Bus' (Output)"},
      {"Bus", "Out 3-4", "Invalid mix source 'Out 3-4' (Bus)"},
      {"PhysicalOut", "Out 1-2", "Invalid mix source 'Out 1-2' (PhysicalOut)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.name);
    clearBounces();
    const std::string sources =
        std::string(R"([{"source_type":")") + c.type + R"(","name":")" + c.name + R"("}])";
    const auto reply =
        client.send(PTSLCommand::exportMix, ExportBody{.sources = sources, .extra = samplesRange(0, 4800)}.json());
    if (c.refusal) {
      EXPECT_EQ(firstError(reply), std::make_pair(std::string("PT_InvalidParameter"), std::string(c.refusal)));
      EXPECT_TRUE(bouncedFiles().empty());
    } else {
      EXPECT_EQ(reply.header().status(), ptsl::Completed) << reply.response_error_json();
      EXPECT_EQ(bouncedFiles(), std::set<std::string>{"mix.wav"});
    }
  }
}

TEST_F(MediaTransferTest, WithoutARangeOrASelectionTheBounceRunsFromSessionStartToTheLastClipsEnd) {
  auto client = connect(kCurrentHeader);
  EXPECT_EQ(firstError(client.send(PTSLCommand::exportMix, ExportBody{}.json())).first, "PT_NoSelection");

  place("Kick", "Kick", 48000, 48000, 0.25f);
  place("Snare", "Snare", 120000, 24000, 0.25f);
  standIn->editSession([](SessionDocument& session) {
    // A clip only in the clip list reaches no track, so it does not lengthen the session.
    session.clips.push_back(StandInClip{.id = "spare", .name = "Spare", .fileId = "Kick", .start = 480000,
                                        .sourceStart = 0, .sourceEnd = 48000});
  });
  const auto reply = client.send(PTSLCommand::exportMix, ExportBody{}.json());
  ASSERT_EQ(reply.header().status(), ptsl::Completed) << reply.response_error_json();
  EXPECT_EQ(readWav(standIn->session()->bounceFolder() / "mix.wav").info.frames, 144000);
}

TEST_F(MediaTransferTest, ABounceInItsRenderKeepsNoOtherClientWaiting) {
  place("Kick", "Kick", 0, 4800, 0.25f);
  const auto gate = standIn->holdMediaTransfers();
  auto bouncer = connect(kCurrentHeader);
  auto other = connect(kCurrentHeader);
  std::future<ptsl::Response> bouncing;
  std::future<ptsl::Response> working;
  const ReleaseOnExit release(gate);
  bouncing = std::async(std::launch::async, [&] {
    return bouncer.send(PTSLCommand::exportMix, ExportBody{.extra = samplesRange(0, 4800)}.json());
  });
  ASSERT_TRUE(gate->waitUntilArrived(1, 1s));

  // The bounce waits inside its render until the gate opens, so whatever the other client gets
  // back meanwhile was answered beside it.
  working = std::async(std::launch::async, [&] {
    other.send(PTSLCommand::createNewTracks, newTrackBody("Vox"));
    return other.send(PTSLCommand::getTrackList, "{}");
  });
  const bool answered = working.wait_for(1s) == std::future_status::ready;
  EXPECT_TRUE(answered) << "the other client waited for the bounce";
  EXPECT_EQ(bouncing.wait_for(0s), std::future_status::timeout);
  gate->release();
  const auto bounced = bouncing.get();
  EXPECT_EQ(bounced.header().status(), ptsl::Completed) << bounced.response_error_json();
  EXPECT_EQ(readWav(standIn->session()->bounceFolder() / "mix.wav").info.frames, 4800);
  const auto list = bodyOf(working.get());
  ASSERT_EQ(at(list, "track_list").arrayIf()->size(), 2u);
  EXPECT_EQ(text((*at(list, "track_list").arrayIf())[1], "name"), "Vox");
}

TEST_F(MediaTransferTest, ImportsCopyingAtOnceLandWholeInTheSessionAsItIsThen) {
  const auto tone = folder.path() / "tone.wav";
  writeWav(tone, 48000, 1, 4800, 0.25f);
  const auto gate = standIn->holdMediaTransfers();
  auto first = connect(kCurrentHeader);
  auto second = connect(kCurrentHeader);
  auto other = connect(kCurrentHeader);
  std::future<ptsl::Response> importing;
  std::future<ptsl::Response> alsoImporting;
  const ReleaseOnExit release(gate);
  importing = std::async(std::launch::async, [&] { return first.send(PTSLCommand::importAudio, importBody(tone)); });
  alsoImporting =
      std::async(std::launch::async, [&] { return second.send(PTSLCommand::importAudio, importBody(tone)); });
  // Both imports are past their checks and about to copy the same file into the same folder; a
  // track taking the name the first file would give arrives meanwhile.
  ASSERT_TRUE(gate->waitUntilArrived(2, 1s));
  ASSERT_EQ(other.send(PTSLCommand::createNewTracks, newTrackBody("tone")).header().status(), ptsl::Completed);
  gate->release();
  EXPECT_EQ(importing.get().header().status(), ptsl::Completed);
  EXPECT_EQ(alsoImporting.get().header().status(), ptsl::Completed);

  const auto session = *standIn->session();
  std::set<std::string> tracks;
  for (const auto& track : session.tracks) tracks.insert(track.name);
  // The copy that found "tone.wav" taken is "tone-1.wav"; both imports' tracks are named after the
  // file imported and, finding "tone" taken, become "tone.01" and "tone.02", as an audio import
  // names a clashing track.
  EXPECT_EQ(tracks, (std::set<std::string>{"tone", "tone.01", "tone.02"}));
  ASSERT_EQ(session.files.size(), 2u);
  EXPECT_NE(session.files[0].path, session.files[1].path);
  for (const auto& file : session.files) EXPECT_EQ(readWav(file.path).info.frames, 4800) << file.path;
  for (const auto& clip : session.clips) EXPECT_NE(session.file(clip.fileId), nullptr) << clip.name;
  // Saved, the file holds the session whole, as the imports left it.
  EXPECT_EQ(other.send(PTSLCommand::closeSession, R"({"save_on_close":true})").header().status(), ptsl::Completed);
  EXPECT_EQ(SessionDocument::load(session.filePath()), session);
}

TEST_F(MediaTransferTest, CopyAndConvertWritesTheSessionsRateAndDepthAndAPlainCopyKeepsTheFilesOwn) {
  // One second of a 1 kHz tone at 44.1 kHz in 32-bit float; the session runs at 48 kHz, 24 bit.
  const auto tone = folder.path() / "tone.wav";
  writeSine(tone, 44100, 44100, 1000, 0.5f);
  auto client = connect(kCurrentHeader);
  const struct {
    const char* operation;
    int rate;
    sf_count_t frames;
    int encoding;
    bool rateNote;  // the import notes that the file plays at another rate
  } cases[] = {
      {"CopyAudio", 44100, 44100, SF_FORMAT_FLOAT, true},
      {"ConvertAudio", 48000, 48000, SF_FORMAT_PCM_24, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation);
    const auto reply = client.send(PTSLCommand::importAudio, importBody(tone, c.operation));
    ASSERT_EQ(reply.header().status(), ptsl::Completed) << reply.response_error_json();
    EXPECT_EQ(reply.response_error_json().find("has a sample rate of") != std::string::npos, c.rateNote)
        << reply.response_error_json();
    const auto session = *standIn->session();
    const StandInAudioFile& file = session.files.back();
    EXPECT_EQ(file.sampleRate, c.rate);
    EXPECT_EQ(file.frames, c.frames);
    EXPECT_EQ(session.clips.back().sourceEnd, c.frames) << "the clip plays the whole file";
    const auto copy = readWav(file.path);
    EXPECT_EQ(copy.info.samplerate, c.rate);
    EXPECT_EQ(copy.info.frames, c.frames);
    EXPECT_EQ(copy.info.format & SF_FORMAT_SUBMASK, c.encoding);
    // Still a 1 kHz tone at its level: two zero crossings a cycle over the second, none dropped or
    // added as a copy relabelled with the session's rate would give (1,088 Hz).
    int crossings = 0;
    for (std::size_t i = 1; i < copy.samples.size(); ++i) {
      if ((copy.samples[i - 1] < 0) != (copy.samples[i] < 0)) ++crossings;
    }
    EXPECT_NEAR(crossings, 2000, 4);
    EXPECT_NEAR(copy.peak, 0.5f, 0.01f);
  }
}

}  // namespace
}  // namespace standin::testing
