// Tempo detection end to end on click tracks the test writes and decodes (4/4 and 6/8 across the
// tempo range), and the envelope and estimate rules on small hand-made inputs.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <stop_token>

#include "OrvinEditorEngine/Core/ExtAudioFileLoader.h"
#include "OrvinEditorEngine/Core/OnsetEnvelope.h"
#include "OrvinEditorEngine/Core/TempoDetector.h"
#include "OrvinEditorEngine/Models/PeakPyramid.h"
#include "OrvinEditorEngine/Models/TimeSignature.h"
#include "OrvinEditorEngine/Models/Track.h"
#include "OrvinEditorEngine/Models/TrackModel.h"
#include "Platform/AudioFile/AudioFileWriter.h"
#include "tests/OrvinEditorEngine/Support/ClickTrack.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin::editor {
namespace {

// Audio cases write a WAV file, decode it into a one-clip track through trackOf, reduce that track
// to an onset envelope and pass the envelope to the tempo estimate. The estimate knows time only
// through the frame rate handed to it, so it must be the rate the envelope was made with. The
// remaining cases skip the audio and feed short vectors or invalid arguments straight in, where an
// empty envelope or an absent estimate is the expected answer.
constexpr int kRate = 48000;

using testsupport::writeClicks;

// Decodes the file before returning, so the file must be completely written by then. The start
// time shifts only the clip on the timeline, not the audio in it.
Track trackOf(const std::filesystem::path& file, double startTime = 0) {
  const ExtAudioFileLoader loader(65536, true);
  auto model = loader.loadTrack(file, 256);
  TrackClip clip(platform::Uuid::random(), "clicks", startTime, file, model);
  return Track(platform::Uuid::random(), "clicks", {clip}, 0, {"Drums", 0xFF0000});
}

TEST(TempoDetectionTest, ClickTracksIn44And68AreFoundWithinOneBpm) {
  testsupport::TemporaryFolder folder("orvin-tempo");
  struct Case {
    double bpm;
    TimeSignature signature;
  };
  std::vector<Case> cases;
  for (double bpm : {80.0, 93.0, 107.5, 120.0, 133.0, 146.0, 160.0, 174.0}) {
    cases.push_back({bpm, TimeSignature::common()});
    cases.push_back({bpm, TimeSignature(6, 8)});
  }
  for (const Case& c : cases) {
    // In 4/4 an equal click on every quarter note; in 6/8 one on every eighth note, each
    // dotted-quarter pulse accented.
    const bool compound = c.signature.isCompound();
    // BPM counts quarter notes in both signatures. At 120 BPM, 4/4 clicks every 60 / 120 = 0.5 s
    // and 6/8 every 30 / 120 = 0.25 s, so the accent on every third click falls 0.75 s apart, yet
    // 120 is still the expected answer.
    const double interval = compound ? 30.0 / c.bpm : 60.0 / c.bpm;
    const auto file =
        writeClicks(folder.path() / ("clicks-" + std::to_string(c.bpm) + c.signature.label().substr(0, 1) + ".wav"),
                    interval, compound ? 3 : 1, 20);
    const std::vector<Track> tracks{trackOf(file)};
    const auto envelope = OnsetEnvelope::envelope(tracks, 20, OnsetEnvelope::defaultFrameRate);
    const auto found =
        TempoDetector::estimate(envelope, OnsetEnvelope::defaultFrameRate, TempoDetector::defaultRange, c.signature);
    // The lines below dereference the result, so a missing estimate has to end the test here.
    ASSERT_TRUE(found) << c.bpm << " in " << c.signature.label();
    EXPECT_NEAR(found->bpm(), c.bpm, 1.0) << c.signature.label() << ", confidence " << found->confidence();
    // The estimate sees just an envelope, not the lanes behind it, so the count stays 0 until
    // withAnalysedLanes sets it.
    EXPECT_EQ(found->analysedLanes(), 0);
  }
}

// A lone sustained tone has no beat. Its level only wobbles as the tone beats against the
// pyramid's bins (440 Hz against 512-sample bins repeats every 0.8 s exactly), and those wobbles
// once read as a confident 75 BPM.
TEST(TempoDetectionTest, ASteadyToneHasNoTempo) {
  testsupport::TemporaryFolder folder("orvin-tempo-tone");
  // At 440 Hz, 0.8 s is 38400 samples, which is 75 bins and exactly 352 cycles. 1000 Hz has 10 2/3
  // cycles per bin, so its pattern repeats every 3 bins instead.
  for (double hertz : {440.0, 220.0, 1000.0}) {
    const auto file = folder.path() / ("tone-" + std::to_string(static_cast<int>(hertz)) + ".wav");
    std::vector<float> samples(10 * kRate);
    for (std::size_t i = 0; i < samples.size(); ++i) {
      samples[i] = 0.5f * static_cast<float>(std::sin(2 * M_PI * hertz * static_cast<double>(i) / kRate));
    }
    platform::AudioFileWriter writer(file, {0, kRate, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT});
    writer.write(samples.data(), samples.size());
    // The writer is still in scope when trackOf reads the file, so it must be closed explicitly
    // first.
    writer.close();
    const std::vector<Track> tracks{trackOf(file)};
    const auto envelope = OnsetEnvelope::envelope(tracks, 10, OnsetEnvelope::defaultFrameRate);
    const auto found =
        TempoDetector::estimate(envelope, OnsetEnvelope::defaultFrameRate, TempoDetector::defaultRange, TimeSignature::common());
    // No estimate at all is also a pass; one of medium or high confidence is not.
    if (found) {
      EXPECT_EQ(found->confidenceLevel(), TempoEstimate::Confidence::low)
          << hertz << " Hz: " << found->bpm() << " BPM at " << found->confidence();
    }
  }
}

TEST(TempoDetectionTest, EnvelopeIsEmptyWhenNothingCanBeAnalysed) {
  testsupport::TemporaryFolder folder("orvin-tempo");
  const Track clicks = trackOf(writeClicks(folder.path() / "c.wav", 0.5, 4, 4));
  // Reuses the file written on the line above, so the order of these two matters.
  const Track beyond = trackOf(folder.path() / "c.wav", 100);  // lies past the timeline
  const auto bare =
      std::make_shared<const TrackModel>(48000, 48000, 1, std::vector<std::shared_ptr<const PeakPyramid>>{});
  const Track noPeaks(platform::Uuid::random(), "x", {TrackClip(platform::Uuid::random(), "x", 0, "/x.wav", bare)}, 1,
                      {});

  // The control case: 4 s at 100 frames per second gives 400 frames, so the empty results below
  // come from the argument that was changed.
  EXPECT_EQ(OnsetEnvelope::envelope(std::vector{clicks}, 4, 100).size(), 400u);
  EXPECT_TRUE(OnsetEnvelope::envelope(std::vector{beyond, noPeaks}, 4, 100).empty());
  EXPECT_TRUE(OnsetEnvelope::envelope(std::vector{clicks}, 0, 100).empty());
  EXPECT_TRUE(OnsetEnvelope::envelope(std::vector{clicks}, 4, 0).empty());
  EXPECT_TRUE(OnsetEnvelope::envelope(std::vector{clicks}, 0.01, 100).empty());  // a single frame
  std::stop_source cancelled;
  // Stopped before the call, so the outcome does not depend on timing.
  cancelled.request_stop();
  EXPECT_TRUE(OnsetEnvelope::envelope(std::vector{clicks}, 4, 100, cancelled.get_token()).empty());

  const std::vector<float> flat(50, 0.3f);
  EXPECT_TRUE(OnsetEnvelope::envelope(flat, 100).empty());  // never rises
  // A single rise is enough, and the result keeps one value per input frame.
  const std::vector<float> step{0, 0, 1, 1};
  EXPECT_EQ(OnsetEnvelope::envelope(step, 100).size(), 4u);
}

TEST(TempoDetectionTest, EstimatesNeedAUsableEnvelopeAndRange) {
  std::vector<float> pulses(800, 0.0f);
  for (std::size_t i = 0; i < pulses.size(); i += 50) pulses[i] = 1;  // 120 BPM at 100 frames per second
  const auto common = TimeSignature::common();
  // At 100 frames per second, 60 to 200 BPM means periods of 100 down to 30 frames, and eight
  // frames hold none of them.
  EXPECT_FALSE(TempoDetector::estimate(std::vector<float>(8, 1.0f), 100, {60, 200}, common));
  EXPECT_FALSE(TempoDetector::estimate(std::vector<float>(800, 1.0f), 100, {60, 200}, common));  // no energy
  EXPECT_FALSE(TempoDetector::estimate(pulses, 100, {0, 200}, common));
  EXPECT_FALSE(TempoDetector::estimate(pulses, 100, {150, 100}, common));
  EXPECT_FALSE(TempoDetector::estimate(pulses, 0, {60, 200}, common));
  const auto found = TempoDetector::estimate(pulses, 100, {60, 200}, common);
  ASSERT_TRUE(found);
  // Pulses 50 frames apart are 0.5 s apart, hence exactly 120. A 100-frame period, 60 BPM, fits
  // the pulses and the range too, so the estimate must prefer the shorter one.
  EXPECT_EQ(found->bpm(), 120);
}

TEST(TempoEstimateTest, ConfidenceLevelsAndClamps) {
  // The thresholds 0.35 and 0.6 belong to the level they open.
  EXPECT_EQ(TempoEstimate(120, 0.35, 1).confidenceLevel(), TempoEstimate::Confidence::medium);
  EXPECT_EQ(TempoEstimate(120, 0.6, 1).confidenceLevel(), TempoEstimate::Confidence::high);
  EXPECT_EQ(TempoEstimate(120, 0.349, 1).confidenceLevel(), TempoEstimate::Confidence::low);
  // Confidence is capped at 1 and a negative lane count becomes 0.
  const TempoEstimate clamped(120, 1.7, -2);
  EXPECT_EQ(clamped.confidence(), 1);
  EXPECT_EQ(clamped.analysedLanes(), 0);
  EXPECT_EQ(clamped.withAnalysedLanes(3).analysedLanes(), 3);
  EXPECT_EQ(label(TempoEstimate::Confidence::medium), "medium");
}

}  // namespace
}  // namespace orvin::editor
