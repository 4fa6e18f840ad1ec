// The stereo verdict of files several of the analyser's blocks long, written by the test: a verdict
// settled early (stereo content from the first block on) is the one the whole file gives, and a file
// whose content changes after its first blocks is judged by all of it.
#include "Orvin2PanelUI/CoreAudio/StereoContentAnalyzer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/Orvin2PanelUI/CoreDAW/ProTools/StereoTestAudio.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;

constexpr float kThreshold = 0.0001f;  // the stereo service's
constexpr std::size_t kBlock = StereoContentAnalyzer::kBlockFrames;

// `frames` frames of 16-bit stereo, each channel's sample at a frame given by its function.
fs::path stereoFile(const fs::path& file, std::size_t frames, const std::function<std::int16_t(std::size_t)>& left,
                    const std::function<std::int16_t(std::size_t)>& right) {
  std::vector<std::int16_t> samples;
  samples.reserve(frames * 2);
  for (std::size_t frame = 0; frame < frames; ++frame) {
    samples.push_back(left(frame));
    samples.push_back(right(frame));
  }
  stereotest::writeWav(file, samples, 48000, 2);
  return file;
}

std::int16_t tone(std::size_t frame, std::size_t period, int amplitude) {
  return static_cast<std::int16_t>(static_cast<int>(frame % period) < static_cast<int>(period / 2) ? amplitude
                                                                                                   : -amplitude);
}

TEST(StereoContentAnalyzerTests, AVerdictSettledEarlyIsTheWholeFilesAndContentThatChangesLateIsHeard) {
  testsupport::TemporaryFolder folder("stereo-analyzer");
  const std::size_t frames = 10 * kBlock;
  const auto silent = [](std::size_t) -> std::int16_t { return 0; };
  const auto loud = [](std::size_t frame) { return tone(frame, 100, 8000); };
  const auto other = [](std::size_t frame) { return tone(frame, 77, 6000); };
  struct Case {
    const char* name;
    std::function<std::int16_t(std::size_t)> left;
    std::function<std::int16_t(std::size_t)> right;
    FakeToMono verdict;
  };
  const std::vector<Case> cases{
      {"two tones throughout", loud, other, FakeToMono::none},
      {"one tone in both throughout", loud, loud, FakeToMono::fakeStereo},
      {"the same in both until its last block", loud,
       [&](std::size_t frame) { return frame < frames - kBlock ? loud(frame) : other(frame); }, FakeToMono::none},
      // Loud in the first block, silent after it: over the whole file the left channel is under the
      // threshold, however loud that block was.
      {"a left channel that sounds only in the first block",
       [](std::size_t frame) { return frame < kBlock ? tone(frame, 100, 5) : std::int16_t{0}; }, other,
       FakeToMono::hardPannedRight},
      {"a silent right channel", loud, silent, FakeToMono::hardPannedLeft},
      {"silence", silent, silent, FakeToMono::none},
  };
  for (const Case& c : cases) {
    const fs::path file = stereoFile(folder.path() / (std::string(c.name) + ".wav"), frames, c.left, c.right);
    EXPECT_EQ(StereoContentAnalyzer::detect(file, kThreshold), c.verdict) << c.name;
  }
}

}  // namespace
}  // namespace orvin2
