// The stand-in's bounce engine, through ExportMix over real gRPC and through the renderer's own
// entry (the Bounce Mix dialog's road), with real files read back by libsndfile and a virtual clock
// for everything that takes time: ranges in every notation, mixes that follow routing, pan and
// effect gain, resampling, MP3 and the Add MP3 copy, real-time pacing and every rendering switch.
#include <gtest/gtest.h>
#include <fmt/format.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Concurrency/VirtualClock.h"
#include "StandInHarness.h"
#include "StandIns/ProTools/BounceRenderer.h"
#include "StandIns/ProTools/ProToolsStandIn.h"
#include "StandIns/ProTools/UI/TrackWidthChange.h"
#include "WavFiles.h"

namespace standin::testing {
namespace {

using namespace std::chrono_literals;
using json = nlohmann::json;

// The rate of the audio files written here, so n * kRate frames are n seconds.
constexpr std::int64_t kRate = 48000;

// Gives a JSON fragment that starts with a comma, to be appended to a request body's fields. Both
// ends get the same time type; a test that mixes types writes its own fragment.
std::string timeRange(const char* type, const char* start, const char* end) {
  return std::string(R"(,"start_time":{"location":")") + start + R"(","time_type":")" + type +
         R"("},"end_time":{"location":")" + end + R"(","time_type":")" + type + R"("})";
}

// A JSON list with a single mix source. The name goes in unescaped, so it must hold no quotes or
// backslashes.
std::string source(const char* type, const std::string& name) {
  return std::string(R"([{"source_type":")") + type + R"(","name":")" + name + R"("}])";
}

class BounceRenderTest : public StandInTest {
 protected:
  void SetUp() override { start(HostProfile::v2025_10_0(), true, &clock); }

  // A track (made when missing) playing a new file of one constant level per channel from `at`.
  void place(const std::string& track, std::int64_t at, std::int64_t frames, std::vector<float> levels,
             const std::function<void(StandInTrack&)>& shape = {}) {
    // The file name, file id and clip id are all the track name plus the start, such as "Kick0".
    // Two clips on one track therefore need different starts, or the second overwrites the first
    // one's file.
    const auto file = standIn->session()->audioFolder() / (track + std::to_string(at) + ".wav");
    writeLevels(file, kRate, frames, levels);
    standIn->editSession([&](SessionDocument& session) {
      // An existing track is reused with its settings, and `shape` is applied on each call, not
      // just when the track is made.
      if (!session.track(track)) session.tracks.push_back(StandInTrack{.id = track, .name = track});
      if (shape) shape(*session.track(track));
      const std::string id = track + std::to_string(at);
      // The channel count follows from the number of levels: {0.25f} makes a mono file, {0.25f,
      // 0.5f} a stereo one.
      session.files.push_back(StandInAudioFile{
          .id = id, .path = file, .frames = frames, .channels = static_cast<std::int32_t>(levels.size())});
      session.clips.push_back(StandInClip{.id = id, .name = id, .fileId = id, .track = track, .start = at,
                                          .sourceStart = 0, .sourceEnd = frames});
    });
  }

  // A track that plays nothing of its own (an aux input, a routing folder).
  void addTrack(const std::string& name, const std::string& type, const std::string& input,
                const std::string& output) {
    // The id equals the name, as in place(). Routing works by name: the input must match the bus
    // another track has as its output.
    standIn->editSession([&](SessionDocument& session) {
      session.tracks.push_back(StandInTrack{.id = name, .name = name, .type = type, .format = "TF_Stereo",
                                            .input = input, .output = output});
    });
  }

  void addBus(const std::string& name) {
    standIn->editSession([&](SessionDocument& s) { s.buses.push_back(StandInIOPath{.name = name, .mapping = "path n/a"}); });
  }

  // Only builds the path; the file need not exist, which the refusal tests rely on.
  std::filesystem::path bounced(const std::string& name) const { return standIn->session()->bounceFolder() / name; }

  // Goes over the wire as a client's command would. A body that names no file is read back as
  // "mix.wav" throughout these tests.
  ptsl::Response bounce(WireClient& client, const ExportBody& body) { return client.send(PTSLCommand::exportMix, body.json()); }

  // Tests that depend on time first wait for the renderer to sleep on this clock and then advance
  // it, so they don't depend on the machine's speed.
  platform::VirtualClock clock;
};

// ---- ranges

TEST_F(BounceRenderTest, ARangeIsReadInTheUnitItNamesOnTheSessionsTimeCodeTempoAndMeter) {
  // At 120 beats per minute a beat is 0.5 s, or 24000 frames, and a bar of 3/4 is 72000. At 25
  // frames per second one time code frame is 1920 samples.
  standIn->editSession([](SessionDocument& s) {
    s.timeline = StandInTimeline{.tempoBpm = 120, .meterNumerator = 3, .meterDenominator = 4,
                                 .startTimecode = "01:00:00:00", .timecodeFps = 25};
  });
  // Ten seconds of audio reach past the end of every accepted range below; the latest, 3|1|000,
  // lies at 3 s.
  place("Kick", 0, 10 * kRate, {0.25f});
  auto client = connect(kCurrentHeader);
  // Each length is end minus start in samples. "0:01.000" to "0:02.500" is 1.5 s, so 72000.
  // "1|2|480" to "1|3|000" is 480 of a beat's 960 ticks, so 24000 / 2 = 12000.
  const struct {
    const char* type;
    const char* start;
    const char* end;
    std::int64_t frames;  // -1: refused
  } cases[] = {
      {"TLType_Samples", "48000", "96000", 48000},
      {"TLType_MinSecs", "0:01.000", "0:02.500", 72000},
      {"TLType_TimeCode", "01:00:01:00", "01:00:02:00", 48000},   // from the start time code
      {"TLType_TimeCode", "01:00:00:05", "01:00:00:10", 9600},    // 5 frames at 25 per second
      {"TLType_TimeCode", "00:59:59:00", "01:00:01:00", -1},      // before session start
      {"TLType_Seconds", "1.5", "2", 24000},
      {"TLType_Frames", "25", "50", 48000},
      {"TLType_BarsBeats", "2|1|000", "3|1|000", 72000},          // a bar of 3/4 at 120 is 1.5 s
      {"TLType_BarsBeats", "1|2|480", "1|3|000", 12000},          // half a beat
      {"TLType_BarsBeats", "1|4|000", "2|1|000", -1},             // no fourth beat in 3/4
      {"TLType_Ticks", "0", "960", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.start + " - " + c.end);
    // Without this, the file of an earlier row could pass for this row's result, and a refused row
    // could not show that nothing was written.
    std::filesystem::remove(bounced("mix.wav"));
    const auto reply = bounce(client, ExportBody{.extra = timeRange(c.type, c.start, c.end)});
    if (c.frames < 0) {
      EXPECT_EQ(firstError(reply).first, "PT_InvalidParameter");
      EXPECT_FALSE(std::filesystem::exists(bounced("mix.wav")));
    } else {
      ASSERT_EQ(reply.header().status(), ptsl::Completed) << reply.response_error_json();
      EXPECT_EQ(readWav(bounced("mix.wav")).info.frames, c.frames);
    }
  }
}

TEST_F(BounceRenderTest, StartAndEndOfDifferentTypesAreTakenFrom2025Point6On) {
  place("Kick", 0, 4 * kRate, {0.25f});
  // From 48000 samples, which is 1 s, to 2 s: a host that takes mixed types must write exactly
  // 48000 frames.
  const std::string mixed = R"(,"start_time":{"location":"48000","time_type":"TLType_Samples"},)"
                            R"("end_time":{"location":"0:02.000","time_type":"TLType_MinSecs"})";
  // A host before 2025.6 that takes the range keys at all (the strict ones refuse the keys).
  HostProfile older = HostProfile::v2024_10();
  older.strictLegacyVocabulary = false;
  const struct {
    HostProfile profile;
    Header header;
    bool accepted;
  } cases[] = {
      {older, kLegacy5, false},
      {HostProfile::v2025_6_0(), kCurrentHeader, true},
      {HostProfile::v2025_10_0(), kCurrentHeader, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile.name);
    standIn->setProfile(c.profile);
    std::filesystem::remove(bounced("mix.wav"));
    auto client = connect(c.header);
    const auto reply = bounce(client, ExportBody{.extra = mixed});
    if (c.accepted) {
      ASSERT_EQ(reply.header().status(), ptsl::Completed) << reply.response_error_json();
      EXPECT_EQ(readWav(bounced("mix.wav")).info.frames, 48000);
    } else {
      // The message is compared as well as the code, because a refusal for some other reason could
      // carry the same PT_InvalidParameter.
      EXPECT_EQ(firstError(reply),
                std::make_pair(std::string("PT_InvalidParameter"),
                               std::string("The start and end times must be of the same type")));
    }
  }
}

// ---- routing

TEST_F(BounceRenderTest, ASourceHearsTheAudibleTracksRoutedToItDirectlyOrThroughAudibleAuxesAndFolders) {
  // The levels used below are 0.05, 0.1, 0.2 and 0.4. Each is double the one before, so every
  // combination of tracks has a sum of its own and a wrong mix shows which track was missing or
  // extra.
  addBus("Gtr Bus");
  addBus("Stem Bus");
  addBus("Drums Bus");
  // Gtr -> Gtr Bus -> aux "Gtr Aux" -> Stem Bus -> aux "Stem" -> Out 1-2.
  place("Gtr", 0, kRate, {0.1f}, [](StandInTrack& t) { t.output = "Gtr Bus"; });
  addTrack("Gtr Aux", "TT_Aux", "Gtr Bus", "Stem Bus");
  addTrack("Stem", "TT_Aux", "Stem Bus", "Out 1-2");
  // Snare -> Drums Bus -> routing folder "Drums" -> Out 1-2.
  place("Snare", 0, kRate, {0.05f}, [](StandInTrack& t) { t.output = "Drums Bus"; });
  addTrack("Drums", "TT_RoutingFolder", "Drums Bus", "Out 1-2");
  // Kick keeps the default output and so reaches Out 1-2 with no hop between. With Gtr and Snare
  // the full mix there is 0.2 + 0.1 + 0.05 = 0.35.
  place("Kick", 0, kRate, {0.2f});
  // Goes to another output, so its 0.4 must stay out of every Out 1-2 mix, even when the track is
  // solo-safe.
  place("Pad", 0, kRate, {0.4f}, [](StandInTrack& t) { t.output = "Out 3-4"; });
  auto client = connect(kCurrentHeader);

  // Writes the flag on every track, true for those named and false for the rest, which also clears
  // what the row before had set. `field` is a pointer to one of the track's bool members.
  const auto set = [&](const std::vector<std::string>& names, auto field) {
    standIn->editSession([&](SessionDocument& s) {
      for (auto& t : s.tracks) t.*field = std::find(names.begin(), names.end(), t.name) != names.end();
    });
  };
  // Muting "Gtr Aux" takes 0.1 from 0.35 and leaves 0.25; muting "Drums" takes Snare's 0.05 and
  // leaves 0.3. Soloing Gtr alone gives silence, as its two auxes are then not audible; soloing or
  // solo-safing both lets 0.1 through. Solo-safe does not overcome a mute, and changes nothing
  // while no track is soloed.
  const struct {
    const char* what;
    const char* kind;
    const char* name;
    std::vector<std::string> soloed, muted, inactive;
    float level;
    // The default initialisers let rows that need neither of the last two lists leave them out.
    std::vector<std::string> soloSafe = {};
    std::vector<std::string> inactivePaths = {};  // buses and output paths made inactive
  } cases[] = {
      {"the main output", "Output", "Out 1-2", {}, {}, {}, 0.35f},
      {"the bus named after it", "Bus", "Out 1-2", {}, {}, {}, 0.35f},
      {"another output", "Output", "Out 3-4", {}, {}, {}, 0.4f},
      {"a bus a track feeds", "Bus", "Gtr Bus", {}, {}, {}, 0.1f},
      {"a bus an aux feeds", "Bus", "Stem Bus", {}, {}, {}, 0.1f},
      {"a muted hop", "Output", "Out 1-2", {}, {"Gtr Aux"}, {}, 0.25f},
      {"an inactive hop", "Output", "Out 1-2", {}, {}, {"Stem"}, 0.25f},
      {"a muted folder", "Output", "Out 1-2", {}, {"Drums"}, {}, 0.3f},
      {"a soloed aux alone", "Bus", "Stem Bus", {"Gtr Aux"}, {}, {}, 0.0f},
      {"the climbed aux print", "Output", "Out 1-2", {"Gtr", "Gtr Aux", "Stem"}, {}, {}, 0.1f},
      {"a soloed track without its aux", "Output", "Out 1-2", {"Gtr"}, {}, {}, 0.0f},
      {"a soloed track through solo-safe auxes", "Output", "Out 1-2", {"Gtr"}, {}, {}, 0.1f, {"Gtr Aux", "Stem"}},
      {"a solo-safe track beside a soloed one", "Output", "Out 1-2", {"Kick"}, {}, {}, 0.25f, {"Pad", "Snare", "Drums"}},
      {"a solo-safe track that is muted", "Output", "Out 1-2", {"Kick"}, {"Snare"}, {}, 0.2f, {"Snare", "Drums"}},
      {"solo-safe with nothing soloed", "Output", "Out 1-2", {}, {}, {}, 0.35f, {"Gtr Aux"}},
      {"an inactive bus along the way", "Output", "Out 1-2", {}, {}, {}, 0.25f, {}, {"Stem Bus"}},
      {"an inactive bus as the source", "Bus", "Gtr Bus", {}, {}, {}, 0.0f, {}, {"Gtr Bus"}},
      {"an inactive output", "Output", "Out 3-4", {}, {}, {}, 0.0f, {}, {"Out 3-4"}},
      {"the main output's inactive bus", "Output", "Out 1-2", {}, {}, {}, 0.0f, {}, {"Out 1-2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    set(c.soloed, &StandInTrack::soloed);
    set(c.muted, &StandInTrack::muted);
    set(c.inactive, &StandInTrack::inactive);
    set(c.soloSafe, &StandInTrack::soloSafe);
    // Buses and outputs are matched by name alone, so "Out 1-2" makes both the output and the bus
    // of that name inactive. Every path not listed becomes active again.
    standIn->editSession([&](SessionDocument& s) {
      for (auto* paths : {&s.buses, &s.outputs}) {
        for (auto& path : *paths) {
          path.active = std::find(c.inactivePaths.begin(), c.inactivePaths.end(), path.name) == c.inactivePaths.end();
        }
      }
    });
    // A tenth of a second is enough, since each track plays one constant level.
    const auto reply = bounce(client, ExportBody{.sources = source(c.kind, c.name), .extra = samplesRange(0, 4800)});
    ASSERT_EQ(reply.header().status(), ptsl::Completed) << reply.response_error_json();
    const auto mix = readWav(bounced("mix.wav"));
    // An assertion that ends the test here, because the next lines index both channels.
    ASSERT_EQ(mix.channelPeaks.size(), 2u);
    // A track panned to the centre plays at its full level on each side, so both channels carry
    // the same sum.
    EXPECT_NEAR(mix.channelPeaks[0], c.level, 0.001f);
    EXPECT_NEAR(mix.channelPeaks[1], c.level, 0.001f);
  }
}

TEST_F(BounceRenderTest, AMonoTrackIsPannedAndAStereoTrackPlaysBothItsChannels) {
  auto client = connect(kCurrentHeader);
  // Panning a mono track lowers the far side only, in proportion to the pan: at -50 the left stays
  // 0.5 and the right is 0.5 * (1 - 50/100) = 0.25. At the centre neither side is lowered.
  const struct {
    const char* what;
    const char* format;
    std::int64_t pan;
    std::vector<float> file;
    float left, right;
  } cases[] = {
      {"hard left", "TF_Mono", -100, {0.5f}, 0.5f, 0.0f},
      {"half left", "TF_Mono", -50, {0.5f}, 0.5f, 0.25f},
      {"centre", "TF_Mono", 0, {0.5f}, 0.5f, 0.5f},
      {"half right", "TF_Mono", 50, {0.5f}, 0.25f, 0.5f},
      {"hard right", "TF_Mono", 100, {0.5f}, 0.0f, 0.5f},
      {"a stereo file on a mono track plays its first channel", "TF_Mono", 0, {0.25f, 0.5f}, 0.25f, 0.25f},
      {"a stereo track ignores the mono pan", "TF_Stereo", -100, {0.25f, 0.5f}, 0.25f, 0.5f},
      {"a mono file on a stereo track plays on both sides", "TF_Stereo", 0, {0.125f}, 0.125f, 0.125f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts from an empty session. place() would otherwise reuse the track and add a
    // second clip under the same id, and the two would sound together.
    standIn->editSession([](SessionDocument& s) {
      s.tracks.clear();
      s.clips.clear();
      s.files.clear();
    });
    // The file's channel count and the track's format are set separately, which allows a stereo
    // file on a mono track and a mono file on a stereo one.
    place("Synth", 0, 4800, c.file, [&](StandInTrack& t) {
      t.format = c.format;
      t.pan = c.pan;
    });
    const auto reply = bounce(client, ExportBody{.extra = samplesRange(0, 4800)});
    ASSERT_EQ(reply.header().status(), ptsl::Completed) << reply.response_error_json();
    const auto mix = readWav(bounced("mix.wav"));
    ASSERT_EQ(mix.channelPeaks.size(), 2u);
    EXPECT_NEAR(mix.channelPeaks[0], c.left, 0.001f);
    EXPECT_NEAR(mix.channelPeaks[1], c.right, 0.001f);
  }
}

TEST_F(BounceRenderTest, TwoMonoHalvesPastedOntoAStereoTrackPlayEachOnItsOwnSide) {
  // Different levels on the two halves make a swap of the sides visible.
  place("Gtr.L", 0, 4800, {0.25f});
  place("Gtr.R", 0, 4800, {0.5f});
  standIn->editSession([](SessionDocument& s) {
    // The target starts with no clips, so what it plays can only have come from the paste.
    s.tracks.push_back(StandInTrack{.id = "Gtr", .name = "Gtr", .format = "TF_Stereo"});
  });
  auto client = connect(kCurrentHeader);
  // Checks every step, so a failing edit is reported where it happens and not just as a wrong
  // level at the end.
  const auto ok = [](const ptsl::Response& reply) {
    ASSERT_EQ(reply.header().status(), ptsl::Completed) << reply.response_error_json();
  };
  ok(client.send(PTSLCommand::selectAllClipsOnTrack, R"({"track_name":"Gtr.L"})"));
  // Replaces the track selection with both halves after the clip on the first was selected, so
  // that the one cut takes the clips of both tracks.
  ok(client.send(PTSLCommand::selectTracksByName, R"({"track_names":["Gtr.L","Gtr.R"],"selection_mode":"SMode_Replace"})"));
  ok(client.send(PTSLCommand::cut));
  // Only the stereo track is selected now, which makes it the single target for two cut clips.
  ok(client.send(PTSLCommand::selectTracksByName, R"({"track_names":["Gtr"],"selection_mode":"SMode_Replace"})"));
  ok(client.send(PTSLCommand::paste));
  ok(bounce(client, ExportBody{.extra = samplesRange(0, 4800)}));
  const auto mix = readWav(bounced("mix.wav"));
  ASSERT_EQ(mix.channelPeaks.size(), 2u);
  // Had the halves been left on their mono tracks, or played on both sides, each channel would
  // peak at 0.25 + 0.5 = 0.75.
  EXPECT_NEAR(mix.channelPeaks[0], 0.25f, 0.001f);
  EXPECT_NEAR(mix.channelPeaks[1], 0.5f, 0.001f);
}

TEST_F(BounceRenderTest, ATrackWhoseWidthChangedPlaysItsClipsByItsNewWidth) {
  auto client = connect(kCurrentHeader);
  const struct {
    const char* what;
    const char* from;
    std::vector<std::vector<float>> files;  // one clip each; two mono files lie on channels 1 and 2
    const char* to;
    float left, right;
  } cases[] = {
      {"a split pair on a stereo track made mono plays both whole", "TF_Stereo", {{0.25f}, {0.5f}}, "TF_Mono", 0.75f, 0.75f},
      {"a stereo file on a track made mono plays its first channel", "TF_Stereo", {{0.25f, 0.5f}}, "TF_Mono", 0.25f, 0.25f},
      {"a mono file on a track made stereo plays on both sides", "TF_Mono", {{0.5f}}, "TF_Stereo", 0.5f, 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Also empties the clip list, which the indices used further down count on.
    standIn->editSession([](SessionDocument& s) {
      s.tracks.clear();
      s.clips.clear();
      s.files.clear();
    });
    for (std::size_t i = 0; i < c.files.size(); ++i) {
      // The start is the index, 0 or 1, because a shared start would give both clips the same file
      // and id. They overlap almost wholly, so on a mono track their levels add up.
      place("Pad", static_cast<std::int64_t>(i), 4800, c.files[i], [&](StandInTrack& t) {
        t.format = c.from;
        // The pan is set before the conversion in every row. A stereo track ignores it, so it
        // shows up in the mix only when the track ends up mono.
        t.pan = -100;
      });
    }
    standIn->editSession([&](SessionDocument& s) {
      // Clips stand in the order place() added them, so index 0 becomes channel 1 and index 1
      // channel 2. A single file keeps its clip's default channel.
      if (c.files.size() == 2) {
        for (std::size_t i = 0; i < 2; ++i) s.clips[i].channel = static_cast<std::int32_t>(i + 1);
      }
      ASSERT_TRUE(ui::TrackWidthChange::convert(s, "Pad", c.to));
    });
    // Starts at sample 1, where the second clip begins, so both clips sound over the whole range.
    const auto reply = bounce(client, ExportBody{.extra = samplesRange(1, 4800)});
    ASSERT_EQ(reply.header().status(), ptsl::Completed) << reply.response_error_json();
    const auto mix = readWav(bounced("mix.wav"));
    ASSERT_EQ(mix.channelPeaks.size(), 2u);
    // The `right` column is read for the stereo row only. A mono row expects silence there: the
    // split pair gives 0.25 + 0.5 = 0.75 on the left and 0 on the right.
    const bool mono = std::string_view(c.to) == "TF_Mono";
    // A mono track keeps its pan: hard left.
    EXPECT_NEAR(mix.channelPeaks[0], c.left, 0.001f);
    EXPECT_NEAR(mix.channelPeaks[1], mono ? 0.0f : c.right, 0.001f);
  }
}

// ---- effect gain: the scripting road always hears it; the dialog's road can bypass it

TEST_F(BounceRenderTest, EffectGainAppliesAlongTheWayUnlessEffectsAreBypassed) {
  addBus("Gtr Bus");
  place("Gtr", 0, 4800, {0.4f}, [](StandInTrack& t) { t.output = "Gtr Bus"; });
  addTrack("Gtr Aux", "TT_Aux", "Gtr Bus", "Out 1-2");
  // About -6.02 dB, the gain that multiplies a level by exactly one half.
  const double half = 20 * std::log10(0.5);
  // Gains multiply along the route: 0.4 is halved by the track to 0.2 and again by the aux to 0.1.
  // With the bypass both are skipped and 0.4 comes through.
  const struct {
    const char* what;
    double trackDb, auxDb;
    bool bypass;
    float level;
  } cases[] = {
      {"no gain", 0, 0, false, 0.4f},
      {"the track's own insert", half, 0, false, 0.2f},
      {"the aux's insert on what passes", 0, half, false, 0.2f},
      {"both", half, half, false, 0.1f},
      {"both, bypassed", half, half, true, 0.4f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    standIn->editSession([&](SessionDocument& s) {
      s.track("Gtr")->effectGainDb = c.trackDb;
      s.track("Gtr Aux")->effectGainDb = c.auxDb;
    });
    // Given straight to the renderer, because bypassing effects is a choice of the job that the
    // ExportMix command doesn't offer.
    const BounceJob job{.fileName = "fx", .sources = {{MixSourceKind::output, "Out 1-2"}},
                        .range = BounceRange{0, 4800}, .bypassEffects = c.bypass};
    const auto outcome = standIn->renderer().render(*standIn->session(), job);
    EXPECT_FALSE(outcome.stopped);
    EXPECT_NEAR(readWav(bounced("fx.wav")).peak, c.level, 0.001f);
    if (!c.bypass) {
      // ExportMix has no bypass: it hears the same.
      auto client = connect(kCurrentHeader);
      ASSERT_EQ(bounce(client, ExportBody{.extra = samplesRange(0, 4800)}).header().status(), ptsl::Completed);
      EXPECT_NEAR(readWav(bounced("mix.wav")).peak, c.level, 0.001f);
    }
  }
}

// ---- rate, layout and type

TEST_F(BounceRenderTest, ABounceAtAnotherRateIsConvertedNotPickedFrameByFrame) {
  // The session is filled by hand here, since place() writes constant levels, and a constant
  // sounds the same however its frames are picked.
  const auto file = standIn->session()->audioFolder() / "tone.wav";
  // One second of a 1000 Hz sine with an amplitude of 0.5, which the formula below computes again
  // at each new rate.
  writeSine(file, kRate, kRate, 1000, 0.5f);
  standIn->editSession([&](SessionDocument& s) {
    s.tracks.push_back(StandInTrack{.id = "Tone", .name = "Tone"});
    s.files.push_back(StandInAudioFile{.id = "tone", .path = file, .frames = kRate});
    s.clips.push_back(StandInClip{.id = "tone", .name = "tone", .fileId = "tone", .track = "Tone", .start = 0,
                                  .sourceStart = 0, .sourceEnd = kRate});
  });
  auto client = connect(kCurrentHeader);
  // One rate below the session's, one above it with no whole ratio, and one exactly double.
  for (const auto& [token, rate] : {std::pair{"SR_44100", 44100}, {"SR_88200", 88200}, {"SR_96000", 96000}}) {
    SCOPED_TRACE(token);
    // Mono makes sample j the same as frame j in the check below, and 32-bit float keeps rounding
    // to a coarser depth out of the measured error.
    const auto reply = bounce(client, ExportBody{.layout = "EF_Mono", .bitDepth = "Bit32Float", .sampleRate = token,
                                                 .extra = samplesRange(0, kRate)});
    ASSERT_EQ(reply.header().status(), ptsl::Completed) << reply.response_error_json();
    const auto mix = readWav(bounced("mix.wav"));
    EXPECT_EQ(mix.info.samplerate, rate);
    // The range is one second long, so the frame count has to equal the new rate: 48000 frames at
    // 48000 become 44100 at 44100.
    EXPECT_EQ(mix.info.frames, rate);
    // Away from the edges every sample lies on the tone at the new rate; taking the nearest earlier
    // frame would be off by up to a seventh of the amplitude.
    double worst = 0;
    // Leaves out a tenth of a second at each end, where the tone starts and stops abruptly and a
    // conversion filter has no neighbouring samples. At 44100 it checks frames 4410 to 39689.
    for (int j = rate / 10; j < rate - rate / 10; ++j) {
      const double expected = 0.5 * std::sin(2 * M_PI * 1000.0 * j / rate);
      worst = std::max(worst, std::fabs(mix.samples[static_cast<std::size_t>(j)] - expected));
    }
    // One hundredth of the amplitude. Picking the earlier frame could be off by about 0.5 * 2 * pi
    // * 1000 / 48000 = 0.065, well above this limit.
    EXPECT_LT(worst, 0.005);
  }
}

TEST_F(BounceRenderTest, AnMp3BounceHasTheConstantBitRateItsTokenNamesAndReadsBack) {
  place("Kick", 0, 4 * kRate, {0.25f});
  auto client = connect(kCurrentHeader);
  for (const int kbps : {128, 256, 320}) {
    SCOPED_TRACE(kbps);
    // The bit rate is part of the token, as in MP3EOCBRate_128kbps. The fragment starts with a
    // comma because it is appended after the range.
    const std::string options = R"(,"audio_encoding_options":{"encoding_options_mp3":{"bit_rate":"MP3EOCBRate_)" +
                                std::to_string(kbps) + R"(kbps","quality":"MP3EOQuality_Highest"}})";
    const auto reply = bounce(client, ExportBody{.fileType = "EM_MP3", .extra = samplesRange(0, 4 * kRate) + options});
    ASSERT_EQ(reply.header().status(), ptsl::Completed) << reply.response_error_json();
    const auto mp3 = readWav(bounced("mix.mp3"));
    // The mask drops the subtype and endian bits, leaving the container type alone to compare.
    EXPECT_EQ(mp3.info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_MPEG);
    EXPECT_EQ(mp3.info.channels, 2);
    EXPECT_EQ(mp3.info.samplerate, 48000);
    // MP3 holds audio in blocks of 1152 samples and encoders pad the ends, so the length can't be
    // expected to match to the frame.
    EXPECT_NEAR(static_cast<double>(mp3.info.frames), 4.0 * kRate, 2048);
    // The tolerance is wider than for WAV because the encoding is lossy.
    EXPECT_NEAR(mp3.peak, 0.25f, 0.05f);
    // Four seconds at a constant rate.
    const auto bytes = static_cast<double>(std::filesystem::file_size(bounced("mix.mp3")));
    // At 128 kbps four seconds take 128 * 1000 / 8 * 4 = 64000 bytes. The allowance is 0.2 s of
    // data, 3200 bytes here, which covers padding and headers but not the next bit rate.
    EXPECT_NEAR(bytes, kbps * 1000.0 / 8 * 4, kbps * 1000.0 / 8 * 0.2);
  }
}

TEST_F(BounceRenderTest, AddMp3WritesACopyBesideAWavOrAiffBounceOnBothRoads) {
  place("Kick", 0, kRate, {0.25f});
  auto client = connect(kCurrentHeader);
  // The copy is a single MP3 even when the bounce itself is split into two mono files. A bounce
  // that is already an MP3 gets no second file.
  const struct {
    bool addMp3;
    const char* fileType;
    const char* layout;
    std::set<std::string> files;
  } cases[] = {
      {false, "EM_WAV", "EF_Interleaved", {"Mix.wav"}},
      {true, "EM_WAV", "EF_Interleaved", {"Mix.wav", "Mix.mp3"}},
      {true, "EM_AIFF", "EF_MultipleMono", {"Mix.L.aiff", "Mix.R.aiff", "Mix.mp3"}},
      {true, "EM_MP3", "EF_Interleaved", {"Mix.mp3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fileType) + (c.addMp3 ? " with Add MP3" : ""));
    // The whole folder goes, so the listing below holds nothing but this row's files. The bounce
    // has to make the folder again.
    std::filesystem::remove_all(standIn->session()->bounceFolder());
    standIn->editSession([&](SessionDocument& s) { s.bounceSettings.addMp3 = c.addMp3; });
    const auto reply =
        bounce(client, ExportBody{.fileName = "Mix", .fileType = c.fileType, .layout = c.layout, .extra = samplesRange(0, kRate)});
    ASSERT_EQ(reply.header().status(), ptsl::Completed) << reply.response_error_json();
    // A set, because a directory listing comes in no fixed order. Comparing whole sets catches
    // extra files as well as missing ones.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(standIn->session()->bounceFolder())) {
      names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, c.files);
    for (const auto& name : names) EXPECT_NEAR(readWav(bounced(name)).peak, 0.25f, 0.05f) << name;
  }
  // The dialog's road writes it too.
  std::filesystem::remove_all(standIn->session()->bounceFolder());
  // The last row left addMp3 on in the session's settings, and this job doesn't mention it, so the
  // copy comes from the session. No range is given either.
  standIn->renderer().render(*standIn->session(),
                             BounceJob{.fileName = "Dialog", .sources = {{MixSourceKind::bus, "Out 1-2"}}});
  EXPECT_TRUE(std::filesystem::exists(bounced("Dialog.wav")));
  EXPECT_EQ(readWav(bounced("Dialog.mp3")).info.channels, 2);
}

TEST_F(BounceRenderTest, AFileThatCannotBeMadeLeavesNoRecordOfTheBounceBeingWritten) {
  // The right half of a multiple mono bounce cannot be made: a folder stands at its path.
  place("Kick", 0, kRate, {0.25f});
  // Also creates the bounce folder itself, so the obstacle is the right half's path and not a
  // missing folder.
  std::filesystem::create_directories(bounced("Split.R.aiff"));
  try {
    // Both halves belong to one bounce, so failing to make the right one has to refuse the whole
    // job.
    standIn->renderer().render(*standIn->session(),
                               BounceJob{.fileName = "Split", .fileType = BounceFileType::aiff,
                                         .layout = BounceLayout::multipleMono,
                                         .sources = {{MixSourceKind::bus, "Out 1-2"}}});
    FAIL() << "the bounce was not refused";
  } catch (const CommandRefusal& refusal) {
    // Only the start of the message is fixed here, so the check doesn't depend on the folder's
    // path.
    EXPECT_THAT(refusal.message, ::testing::HasSubstr("Could not write the bounce into"));
  }
  // Neither list may keep an entry, not even for the left half, whose path was free.
  EXPECT_TRUE(standIn->renderer().growingFiles().empty());
  EXPECT_TRUE(standIn->renderer().bouncedFiles().empty());
}

// ---- timing on the virtual clock

TEST_F(BounceRenderTest, ARealTimeBounceWritesAsItGoesAndAnswersAfterItsLengthTimesTheFactor) {
  place("Kick", 0, 2 * kRate, {0.25f});
  // The factor is clock time per second of audio, so 2 s at 0.5 take 1 s on the clock.
  standIn->ui().set(json{{"rendering", {{"realtimeFactor", 0.5}}}});
  auto client = connect(kCurrentHeader);
  // The call runs on another thread because it answers only after the clock has moved, and this
  // thread is the one that moves it.
  auto reply = std::async(std::launch::async, [&] {
    return bounce(client, ExportBody{.offline = "TB_False", .extra = samplesRange(0, 2 * kRate)});
  });
  // Two seconds of audio at half speed: one second of the clock.
  clock.waitForSleepers(1);
  // Half of the one second. The wait before it matters: the renderer must already be asleep on the
  // clock when the time moves.
  clock.advance(500ms);
  // Once the renderer sleeps again it has written all that was due, so the file can be read
  // without racing it.
  clock.waitForSleepers(1);
  EXPECT_EQ(reply.wait_for(0s), std::future_status::timeout);
  EXPECT_EQ(standIn->renderer().growingFiles(), std::vector<std::filesystem::path>{bounced("mix.wav")});
  const auto halfway = readWav(bounced("mix.wav")).info.frames;
  // Half of the audio is 48000 frames, give or take 4800, a tenth of a second, as the renderer
  // writes in steps.
  EXPECT_GE(halfway, kRate - 4800);
  EXPECT_LE(halfway, kRate + 4800);
  // Its record says so too: not complete, as long as the file is so far.
  const auto record = standIn->ui().state()["bounces"]["bounced"].back();
  EXPECT_EQ(record["complete"], false);
  EXPECT_EQ(record["frames"], halfway);
  // Brings the total to 999 ms, when the answer must still be out. The last millisecond then
  // completes the second, so the two steps pin the moment exactly.
  clock.advance(499ms);
  clock.waitForSleepers(1);
  EXPECT_EQ(reply.wait_for(0s), std::future_status::timeout);
  clock.advance(1ms);
  const auto answer = reply.get();
  EXPECT_EQ(answer.header().status(), ptsl::Completed) << answer.response_error_json();
  // The frames still missing at the halfway point are there once the answer has come.
  EXPECT_EQ(readWav(bounced("mix.wav")).info.frames, 2 * kRate);
  EXPECT_TRUE(standIn->renderer().growingFiles().empty());
}

TEST(BounceRealtimeFactorTest, TheSwitchWinsOverTheEnvironmentWhichWinsOverTheDefault) {
  // Text that is no number, and a negative number, count as unset and give the default of 0.05. A
  // switch of 0.0 is a value in its own right and does not fall through to the default.
  const struct {
    std::optional<double> switched;
    const char* environment;  // null: unset
    double factor;
  } cases[] = {
      {std::nullopt, nullptr, 0.05}, {std::nullopt, "0.2", 0.2}, {std::nullopt, "fast", 0.05},
      {std::nullopt, "-1", 0.05},    {0.5, "0.2", 0.5},          {0.0, nullptr, 0.0},
  };
  // The constant is copied into a string because the environment functions need a null-terminated
  // name.
  const std::string variable(BounceRenderer::kRealtimeFactorVariable);
  // The environment belongs to the whole process, so every row sets or clears the variable itself,
  // and it is cleared again after the last one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.environment ? c.environment : "unset");
    if (c.environment) {
      ::setenv(variable.c_str(), c.environment, 1);
    } else {
      ::unsetenv(variable.c_str());
    }
    EXPECT_DOUBLE_EQ(BounceRenderer::realtimeFactor(RenderingSwitches{.realtimeFactor = c.switched}), c.factor);
  }
  ::unsetenv(variable.c_str());
}

// ---- rendering switches

TEST_F(BounceRenderTest, AFileThatKeepsGrowingAfterTheAnswerReachesItsLengthLater) {
  // Two seconds of audio, so the half that is there when the answer comes is kRate frames.
  place("Kick", 0, 2 * kRate, {0.25f});
  standIn->ui().set(json{{"rendering", {{"keepsGrowingMs", 1000}}}});
  auto client = connect(kCurrentHeader);
  // The command answers as completed while the file is still short, which is what a caller that
  // trusts the answer alone would miss.
  ASSERT_EQ(bounce(client, ExportBody{.extra = samplesRange(0, 2 * kRate)}).header().status(), ptsl::Completed);
  EXPECT_EQ(readWav(bounced("mix.wav")).info.frames, kRate);
  EXPECT_EQ(standIn->ui().state()["bounces"]["growing"], json::array({bounced("mix.wav").string()}));
  EXPECT_EQ(standIn->ui().state()["bounces"]["bounced"].back()["complete"], false);
  std::int64_t last = kRate;
  // Ten steps of 100 ms make up the 1000 ms of growth set above.
  for (int step = 0; step < 10; ++step) {
    clock.waitForSleepers(1);
    clock.advance(100ms);
    // After the last step there may be no further sleep to wait for, so only the first nine wait
    // again and compare. That second wait makes sure the step's frames are written before the file
    // is read.
    if (step < 9) {
      clock.waitForSleepers(1);
      const auto now = readWav(bounced("mix.wav")).info.frames;
      EXPECT_GT(now, last) << "step " << step;
      last = now;
    }
  }
  // The last step is written once the grower runs again; stopping it before then would cut it
  // short, so wait for it to finish (a bound, not a time the test expects).
  const auto giveUp = std::chrono::steady_clock::now() + 30s;
  while (!standIn->renderer().growingFiles().empty() && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(1ms);
  }
  standIn->renderer().stop();  // joins the grower
  EXPECT_TRUE(standIn->renderer().growingFiles().empty());
  EXPECT_EQ(readWav(bounced("mix.wav")).info.frames, 2 * kRate);
  // The record has to catch up with the file; it said incomplete when the answer came.
  EXPECT_EQ(standIn->renderer().bouncedFiles().back().complete, true);
  EXPECT_EQ(standIn->renderer().bouncedFiles().back().frames, 2 * kRate);
}

TEST_F(BounceRenderTest, TheFormatSwitchesWriteWhatTheHelpersChecksMustRefuse) {
  place("Kick", 0, kRate, {0.25f});
  auto client = connect(kCurrentHeader);
  // Switches stay set from row to row, so each row turns off what the one before turned on: false
  // for the empty file, 0 for a wrong rate or channel count. In the third row the rate is back at
  // 48000 while the file has one channel.
  const struct {
    json switches;
    std::uintmax_t size;  // 0: an empty file; else any
    int channels, rate;
  } cases[] = {
      {{{"zeroByteFile", true}}, 0, 0, 0},
      {{{"zeroByteFile", false}, {"wrongSampleRate", 44100}}, 1, 2, 44100},
      {{{"wrongSampleRate", 0}, {"wrongChannels", 1}}, 1, 1, 48000},
      {{{"wrongChannels", 0}}, 1, 2, 48000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.switches.dump());
    standIn->ui().set(json{{"rendering", c.switches}});
    const auto reply = bounce(client, ExportBody{.extra = samplesRange(0, kRate)});
    // The bounce reports success in every row; only the file itself shows that something is wrong.
    ASSERT_EQ(reply.header().status(), ptsl::Completed) << reply.response_error_json();
    if (c.size == 0) {
      EXPECT_EQ(std::filesystem::file_size(bounced("mix.wav")), 0u);
    } else {
      const auto mix = readWav(bounced("mix.wav"));
      EXPECT_EQ(mix.info.channels, c.channels);
      EXPECT_EQ(mix.info.samplerate, c.rate);
    }
  }
}

TEST_F(BounceRenderTest, ARefusedMixSourceIsRefusedAsIfTheSessionHadNone) {
  place("Kick", 0, kRate, {0.25f});
  // The first entry names a kind in brackets and refuses just the bus of that name, while the
  // output "Out 1-2" still bounces. The second entry is a bare name.
  standIn->ui().set(json{{"rendering", {{"refusedSources", {"Out 1-2 (Bus)", "Out 3-4"}}}}});
  auto client = connect(kCurrentHeader);
  const struct {
    const char* kind;
    const char* name;
    bool refused;
  } cases[] = {
      {"Bus", "Out 1-2", true}, {"Output", "Out 1-2", false}, {"Output", "Out 3-4", true}, {"Bus", "Bus 1-2", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.name);
    const auto reply = bounce(client, ExportBody{.sources = source(c.kind, c.name), .extra = samplesRange(0, kRate)});
    if (c.refused) {
      // The message names source and kind as the request gave them, for example "Invalid mix
      // source 'Out 1-2' (Bus)".
      EXPECT_EQ(firstError(reply), std::make_pair(std::string("PT_InvalidParameter"),
                                                  fmt::format("Invalid mix source '{}' ({})", c.name, c.kind)));
    } else {
      EXPECT_EQ(reply.header().status(), ptsl::Completed) << reply.response_error_json();
    }
  }
}

TEST_F(BounceRenderTest, AHeldBounceWaitsHalfWrittenUntilReleasedOrStopped) {
  place("Kick", 0, 2 * kRate, {0.25f});
  standIn->ui().set(json{{"rendering", {{"held", true}}}});
  // The range is 2 * kRate frames, so a held bounce stops at kRate.
  const BounceJob job{.fileName = "held", .sources = {{MixSourceKind::output, "Out 1-2"}}, .range = BounceRange{0, 2 * kRate}};
  // The same job runs twice under one file name, so the second pass also shows that a stopped
  // bounce doesn't keep the next from writing the file anew.
  for (const bool stopIt : {true, false}) {
    SCOPED_TRACE(stopIt ? "stopped" : "released");
    std::stop_source stop;
    std::promise<void> halfway;
    // Progress can be reported again after the half, and setting a promise twice throws, so only
    // the first such report signals.
    bool signalled = false;
    auto rendering = std::async(std::launch::async, [&] {
      return standIn->renderer().render(*standIn->session(), job, stop.get_token(), [&](const BounceProgress& p) {
        if (!signalled && p.framesWritten >= kRate) {
          signalled = true;
          halfway.set_value();
        }
      });
    });
    halfway.get_future().wait();
    // The bounce has reported its half but must not have returned; a zero wait asks without
    // blocking.
    EXPECT_EQ(rendering.wait_for(0s), std::future_status::timeout);
    // The file can already be opened and read as a WAV of the frames written so far, before the
    // bounce ends.
    EXPECT_EQ(readWav(bounced("held.wav")).info.frames, kRate);
    EXPECT_FALSE(standIn->renderer().bouncedFiles().back().complete);
    EXPECT_EQ(standIn->renderer().bouncedFiles().back().frames, kRate);
    if (stopIt) {
      stop.request_stop();
    } else {
      // Taking the hold away lets the waiting bounce run to its end without a new call.
      standIn->ui().set(json{{"rendering", {{"held", false}}}});
    }
    const auto outcome = rendering.get();
    EXPECT_EQ(outcome.stopped, stopIt);
    // What was written stays, a valid file cut short when stopped.
    EXPECT_EQ(readWav(bounced("held.wav")).info.frames, stopIt ? kRate : 2 * kRate);
    EXPECT_EQ(standIn->renderer().bouncedFiles().back().complete, !stopIt);
    // Puts the hold back, both for the second pass and for the scripting check after the loop.
    standIn->ui().set(json{{"rendering", {{"held", true}}}});
  }
  // On the scripting road the answer waits for the release too.
  auto client = connect(kCurrentHeader);
  auto reply = std::async(std::launch::async, [&] { return bounce(client, ExportBody{.extra = samplesRange(0, 2 * kRate)}); });
  // A wait in real time: nothing is expected to happen in it, and an answer would mean that the
  // hold was not kept.
  EXPECT_EQ(reply.wait_for(50ms), std::future_status::timeout);
  standIn->ui().set(json{{"rendering", {{"held", false}}}});
  EXPECT_EQ(reply.get().header().status(), ptsl::Completed);
  EXPECT_EQ(readWav(bounced("mix.wav")).info.frames, 2 * kRate);
}

// A job's bounces let go one by one with the hold kept on: each release lets the held bounces up to
// its count go on, and the next bounce is held at its half in turn; the same count again lets none.
TEST_F(BounceRenderTest, HeldBouncesAreLetGoOneByOneWhileTheHoldStays) {
  place("Kick", 0, 2 * kRate, {0.25f});
  standIn->ui().set(json{{"rendering", {{"held", true}}}});
  // Polls in real time until this bounce alone is growing and its record stands at half, giving up
  // after 30 s. The list of growing files is tested first, so the last record is looked at only
  // once a file is being written.
  const auto heldAtHalf = [&](const std::string& name) {
    const auto giveUp = std::chrono::steady_clock::now() + 30s;
    const auto held = [&] {
      const auto growing = standIn->renderer().growingFiles();
      return growing.size() == 1 && growing.front().filename() == name + ".wav" &&
             standIn->renderer().bouncedFiles().back().frames == kRate;
    };
    while (!held() && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(1ms);
    return held();
  };
  // No stop is requested in this test; the token is there because the progress callback comes
  // after it in the argument list.
  std::stop_source stop;
  // The release count is a running total for the hold, so the second bounce needs 2 and not
  // another 1.
  for (const auto& [name, release] : {std::pair{"first", 1}, std::pair{"second", 2}}) {
    SCOPED_TRACE(name);
    const BounceJob job{.fileName = name, .sources = {{MixSourceKind::output, "Out 1-2"}}, .range = BounceRange{0, 2 * kRate}};
    auto rendering = std::async(std::launch::async, [&, job] {
      return standIn->renderer().render(*standIn->session(), job, stop.get_token(), [](const BounceProgress&) {});
    });
    ASSERT_TRUE(heldAtHalf(name)) << "the bounce was not held";
    // Sets the count the bounces before this one have used up: 0 for the first, 1 for the second.
    // It must not let the current bounce go.
    standIn->ui().set(json{{"rendering", {{"releasedHeld", release - 1}}}});
    EXPECT_EQ(rendering.wait_for(100ms), std::future_status::timeout) << "let go by a count it was past";
    standIn->ui().set(json{{"rendering", {{"releasedHeld", release}}}});
    ASSERT_EQ(rendering.wait_for(30s), std::future_status::ready);
    EXPECT_FALSE(rendering.get().stopped);
    // A bounce that was let go finishes its file in full, though the hold itself is still on for
    // the next one.
    EXPECT_EQ(readWav(bounced(std::string(name) + ".wav")).info.frames, 2 * kRate);
  }
  standIn->ui().set(json{{"rendering", {{"held", false}}}});
}

TEST_F(BounceRenderTest, AHeldBounceWhoseCallerGoesAwayStopsAndFreesTheEngine) {
  place("Kick", 0, 2 * kRate, {0.25f});
  standIn->ui().set(json{{"rendering", {{"held", true}}}});
  auto client = connect(kCurrentHeader);
  // The test keeps the call's context so that it can cancel the call from this thread while the
  // other one is blocked in it.
  grpc::ClientContext context;
  auto call = std::async(std::launch::async, [&] {
    ptsl::Response response;
    return client.send(context, PTSLCommand::exportMix, ExportBody{.extra = samplesRange(0, 2 * kRate)}.json(),
                       response);
  });
  // Held once half is written.
  const auto halfWritten = [&] {
    // The list is copied once per check, and the test for empty comes first because the bounce may
    // not have made its file yet.
    const auto records = standIn->renderer().bouncedFiles();
    return !records.empty() && records.back().frames == kRate;
  };
  // One deadline serves both waits, the one for the hold and the one for the bounce to end after
  // the cancel.
  const auto giveUp = std::chrono::steady_clock::now() + 30s;
  while (!halfWritten() && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(halfWritten()) << "the bounce never reached its hold";
  context.TryCancel();
  EXPECT_EQ(call.get().error_code(), grpc::StatusCode::CANCELLED);
  // The workstation stops the bounce as it would on Escape: the half written stays, a valid file
  // cut short, and its record says it is not complete. (A bound, not a time the test expects.)
  while (!standIn->renderer().growingFiles().empty() && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_TRUE(standIn->renderer().growingFiles().empty()) << "the bounce is still held";
  EXPECT_EQ(readWav(bounced("mix.wav")).info.frames, kRate);
  EXPECT_FALSE(standIn->renderer().bouncedFiles().back().complete);
  // The engine is free again: the next bounce goes ahead once nothing holds it.
  standIn->ui().set(json{{"rendering", {{"held", false}}}});
  // Runs on its own thread so that the wait can be bounded; a direct call would block for as long
  // as the engine was taken.
  auto next = std::async(std::launch::async, [&] { return bounce(client, ExportBody{.extra = samplesRange(0, kRate)}); });
  ASSERT_EQ(next.wait_for(30s), std::future_status::ready) << "the engine is still taken";
  EXPECT_EQ(next.get().header().status(), ptsl::Completed);
}

TEST_F(BounceRenderTest, RenderingSwitchesAreCheckedWholeAndShownInTheState) {
  // In order: an unknown key, a number where a bool belongs, a negative factor, a plain string
  // where a list belongs, and a value that is not an object.
  const json refused[] = {
      {{"rendering", {{"keepsGrowing", 5}}}},
      {{"rendering", {{"zeroByteFile", 1}}}},
      {{"rendering", {{"realtimeFactor", -1}}}},
      {{"rendering", {{"refusedSources", "Out 1-2"}}}},
      {{"rendering", true}},
  };
  for (const auto& switches : refused) EXPECT_THROW(standIn->ui().set(switches), std::invalid_argument) << switches;
  standIn->ui().set(json{{"rendering", {{"wrongChannels", 1}}}});
  // Names a different switch than the call before, and both must be in force afterwards: setting
  // one leaves the others as they were.
  standIn->ui().set(json{{"rendering", {{"realtimeFactor", 0.25}}}});
  const auto shown = standIn->ui().state()["switches"]["rendering"];
  EXPECT_EQ(shown["wrongChannels"], 1);
  EXPECT_EQ(shown["realtimeFactor"], 0.25);
  // Comparing the whole struct also shows that the refused calls above left no switch behind.
  EXPECT_EQ(standIn->renderer().switches(), (RenderingSwitches{.realtimeFactor = 0.25, .wrongChannels = 1}));
}

// ---- what the session keeps and shows

TEST_F(BounceRenderTest, TheStateListsEachBouncedFileAndTheSessionKeepsItsBounceSettings) {
  place("Kick", 0, kRate, {0.25f});
  auto client = connect(kCurrentHeader);
  // Multiple mono turns one command into two files, so the state should list two entries, left
  // before right.
  ASSERT_EQ(bounce(client, ExportBody{.layout = "EF_MultipleMono", .bitDepth = "Bit16", .extra = samplesRange(0, kRate)})
                .header()
                .status(),
            ptsl::Completed);
  const auto state = standIn->ui().state();
  const auto& files = state["bounces"]["bounced"];
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0]["path"], bounced("mix.L.wav").string());
  EXPECT_EQ(files[1]["path"], bounced("mix.R.wav").string());
  // Each half is described as the file it is, with one channel, and not as the stereo mix it
  // belongs to.
  EXPECT_EQ(files[0]["format"], (json{{"type", "WAV"}, {"channels", 1}, {"sampleRate", 48000}, {"bitDepth", 16}}));
  EXPECT_EQ(files[0]["frames"], kRate);
  // The time comes from the virtual clock in milliseconds since the epoch. The clock doesn't move
  // in this test, so it can be compared exactly.
  EXPECT_EQ(files[0]["written"],
            std::chrono::duration_cast<std::chrono::milliseconds>(clock.systemNow().time_since_epoch()).count());
  EXPECT_EQ(state["bounces"]["growing"], json::array());

  EXPECT_EQ(state["session"]["bounceSettings"]["addMp3"], false);
  EXPECT_EQ(state["session"]["bounceSettings"]["mixSource"], "Out 1-2");
  // Sets every one of these fields to a value to look for after loading, so a setting lost on the
  // way to the file makes the comparison fail.
  const StandInBounceSettings changed{.fileType = "AIFF", .fileFormat = "Multiple mono", .bitDepth = "32 Bit Float",
                                      .sampleRate = "96 kHz", .mixSource = "Stem Bus", .offline = false,
                                      .addMp3 = true, .bypassEffects = true, .lastFileName = "Take 3"};
  standIn->editSession([&](SessionDocument& s) { s.bounceSettings = changed; });
  // Reads the document back from disk, which proves that the edit was saved and not merely held in
  // memory.
  EXPECT_EQ(SessionDocument::load(standIn->session()->filePath()).bounceSettings, changed);
  EXPECT_EQ(standIn->ui().state()["session"]["bounceSettings"]["lastFileName"], "Take 3");
}

TEST(BounceDefaultsTest, TheMainOutputHasABusOfItsNameFirstInTheDefaultIOAndTheTemplate) {
  // The same expected entry serves both checks, so the built-in defaults and the template file
  // cannot drift apart on this bus.
  const auto expected = StandInIOPath{"Out 1-2", "Stereo", true, "Out 1-2"};
  // Ends the test on an empty list, since front() needs at least one element.
  ASSERT_FALSE(SessionDocument::defaultBuses().empty());
  EXPECT_EQ(SessionDocument::defaultBuses().front(), expected);
  // The template's path is a macro, so it is fixed when the tests are built.
  const auto templ = SessionDocument::load(PROTOOLS_STANDIN_DEFAULT_TEMPLATE);
  ASSERT_FALSE(templ.buses.empty());
  EXPECT_EQ(templ.buses.front(), expected);
}

}  // namespace
}  // namespace standin::testing
