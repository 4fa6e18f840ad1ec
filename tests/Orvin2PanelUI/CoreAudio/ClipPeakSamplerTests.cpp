// The print preview's measured strip read back from real files: bins at their clip's window, the
// louder of overlapping clips, stereo channels, clips cut by the range, a window at a file's end,
// and the unreadable files counted once in the log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "Orvin2PanelUI/CoreAudio/ClipPeakSampler.h"
#include "Platform/AudioFile/AudioFileWriter.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::FloatNear;
using ::testing::Pointwise;

// One second is 8000 frames, so a window of 1024 frames spans 0.128 s and fits well inside a
// second of constant level.
constexpr int kRate = 8000;

// A file of `channels` channels holding, second by second, the levels of `seconds` (one level
// per channel per second, as a square wave of that amplitude).
fs::path writeSeconds(const fs::path& file, int channels, const std::vector<std::vector<float>>& seconds) {
  platform::AudioFileInfo format;
  format.sampleRate = kRate;
  format.channels = channels;
  // Float samples keep levels such as 0.2 from being rounded to integer steps.
  format.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  std::vector<float> samples;
  for (const auto& levels : seconds) {
    for (int k = 0; k < kRate; ++k) {
      // The sign flips on every frame, so a window of any length, wherever it starts in a second,
      // peaks at exactly that second's level. Each inner list needs an entry per channel.
      for (int c = 0; c < channels; ++c) samples.push_back(k % 2 == 0 ? levels[c] : -levels[c]);
    }
  }
  platform::AudioFileWriter writer(file, format);
  // The writer counts frames, not samples: two seconds of stereo are 32000 samples but 16000
  // frames.
  writer.write(samples.data(), samples.size() / channels);
  // Closed before the path is handed out, so a reader finds the finished file.
  writer.close();
  return file;
}

class ClipPeakSamplerTest : public ::testing::Test {
 protected:
  // Declared before the files because members are initialised in order, and each file is written
  // into this folder by its own initialiser.
  testsupport::TemporaryFolder folder;
  // Seconds at 0.2, 0.4, 0.8 and silence.
  const fs::path steps = writeSeconds(folder.path() / "steps.wav", 1, {{0.2f}, {0.4f}, {0.8f}, {0.0f}});
  // Silent left, 0.5 on the right.
  const fs::path right = writeSeconds(folder.path() / "right.wav", 2, {{0.0f, 0.5f}, {0.0f, 0.5f}});
  const fs::path silent = writeSeconds(folder.path() / "silent.wav", 1, {{0.0f}});
};

// A clip is written as file, start in the range, length and start in the file, all in seconds.
// `seconds` is the length of the range that is divided into `bins`.
struct SamplerCase {
  const char* label;
  std::vector<SampledClip> clips;
  double seconds;
  std::int64_t bins;
  std::vector<float> expected;
};

TEST_F(ClipPeakSamplerTest, EachBinTakesThePeakOfItsWindowScaledToTheLoudest) {
  // Expected values are the peaks divided by the loudest one: 0.2, 0.4, 0.8 and 0 over 0.8 give
  // 0.25, 0.5, 1 and 0. In the overlap the steps give 0.2 and 0.4 and the right channel 0.5 in
  // both bins, so both scale to 1; the steps alone would give 0.5 and 1.
  const std::vector<SamplerCase> cases{
      {"one clip, a bin a second", {{steps, 0, 4, 0}}, 4, 4, {0.25f, 0.5f, 1.0f, 0.0f}},
      {"source start moves into the file", {{steps, 0, 2, 1}}, 2, 2, {0.5f, 1.0f}},
      {"a clip begun before the range counts from bin 0", {{steps, -1, 4, 0}}, 3, 3, {0.5f, 1.0f, 0.0f}},
      {"overlapping clips keep the louder; a stereo file's right channel counts",
       {{steps, 0, 2, 0}, {right, 0, 2, 0}},
       2,
       2,
       {1.0f, 1.0f}},
      {"bins no clip covers stay 0; the last bin reads the clip's last frames", {{steps, 2, 1, 2}}, 4, 4,
       {0.0f, 0.0f, 1.0f, 1.0f}},
      {"a zero-length clip adds nothing", {{steps, 0, 0, 0}, {right, 1, 1, 0}}, 2, 2, {0.0f, 1.0f}},
      {"a window at the file's end reads the 400 frames left", {{right, 0, 0.1, 1.9}}, 0.1, 1, {1.0f}},
  };
  for (const auto& c : cases) {
    EXPECT_THAT(ClipPeakSampler::envelope(c.clips, c.seconds, c.bins, ClipPeakSampler::kPreviewWindowFrames),
                Pointwise(FloatNear(1e-4f), c.expected))
        << c.label;
  }
}

TEST_F(ClipPeakSamplerTest, AnswersNothingWhereThereIsNothingToMeasure) {
  // The steps clip under "only silence" starts at second 3 of its file, the silent one. With a
  // peak of 0 there is nothing to scale by, and the answer is an empty list rather than four
  // zeros.
  const std::vector<SamplerCase> cases{
      {"no bins", {{steps, 0, 4, 0}}, 4, 0, {}},
      {"no length", {{steps, 0, 4, 0}}, 0, 4, {}},
      {"no clips", {}, 4, 4, {}},
      {"only silence", {{silent, 0, 1, 0}, {steps, 0, 1, 3}}, 1, 4, {}},
      {"only missing files", {{folder.path() / "gone.wav", 0, 1, 0}}, 1, 4, {}},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(ClipPeakSampler::envelope(c.clips, c.seconds, c.bins, 1024).empty()) << c.label;
  }
  std::stop_source stopped;
  // Stopped before the call, with a clip that would otherwise give four levels.
  stopped.request_stop();
  EXPECT_TRUE(ClipPeakSampler::envelope({{steps, 0, 4, 0}}, 4, 4, 1024, stopped.get_token()).empty());
}

TEST_F(ClipPeakSamplerTest, UnreadableFilesAreCountedOnceAndTheirBinsStayLow) {
  // This file exists but holds no audio, while gone.wav is never created; both count as
  // unreadable.
  const fs::path garbage = folder.path() / "garbage.wav";
  std::ofstream(garbage) << "not audio";
  const fs::path gone = folder.path() / "gone.wav";
  platform::LogCapture log({.subsystem = "com.varda.Orvin2", .category = "audio"});
  // Three clips name unreadable files, but gone.wav is used twice, so the count is 2. The last
  // clip plays the second at 0.4, which is the loudest level read and so becomes 1.
  const auto levels = ClipPeakSampler::envelope(
      {{gone, 0, 1, 0}, {gone, 1, 1, 0}, {garbage, 2, 1, 0}, {steps, 3, 1, 1}}, 4, 4, 1024);
  EXPECT_THAT(levels, ElementsAre(0.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_THAT(log.messages(),
              ElementsAre("ClipPeakSampler: 2 file(s) unreadable \u2014 their bins keep the clip map's height"));
}

}  // namespace
}  // namespace orvin2
