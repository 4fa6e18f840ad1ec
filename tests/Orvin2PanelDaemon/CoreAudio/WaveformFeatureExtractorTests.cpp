#include "Orvin2PanelDaemon/CoreAudio/WaveformFeatureExtractor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sndfile.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "Orvin2PanelDaemon/CoreAudio/MonoStreamDecoder.h"
#include "Orvin2PanelDaemon/CoreAudio/RecognitionPreprocess.h"
#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "tests/Orvin2PanelDaemon/CoreAudio/AudioTestFiles.h"

namespace orvin2 {
namespace {

using platform::MultiArrayDataType;
using testing::sine;
using testing::writeMono32k;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using Extractor = WaveformFeatureExtractor;

constexpr std::int64_t kWindow = 320000;

TEST(WaveformFeatureExtractorTests, PlacementOffsetsSpreadShortContentOverTheWindow) {
  struct Case {
    std::int64_t content, window, count;
    std::vector<std::int64_t> expected;
  };
  const std::vector<Case> cases{
      {64000, kWindow, 5, {0, 64000, 128000, 192000, 256000}},
      {1500, kWindow, 5, {0, 79625, 159250, 238875, 318500}},
      {95999, kWindow, 5, {0, 56000, 112001, 168001, 224001}},  // 56000.25 and 112000.5 round half away
      {kWindow, kWindow, 5, {0}},                             // no room
      {400000, kWindow, 5, {0}},
      {64000, kWindow, 1, {0}},                               // one copy only
      {319998, kWindow, 5, {0, 1, 2}},                        // repeats are left out
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Extractor::placementOffsets(c.content, c.window, c.count), c.expected) << c.content << "/" << c.count;
  }
}

TEST(WaveformFeatureExtractorTests, SampledStartsDropAShortTailAndSpreadTheChosenWindows) {
  struct Case {
    std::int64_t samples, length, maxCount;
    std::vector<std::int64_t> expected;
  };
  const std::vector<Case> cases{
      {96000, kWindow, 3, {0}},                       // shorter than a window: one start
      {700000, kWindow, 3, {0, 320000}},              // tail of 60,000 dropped
      {736000, kWindow, 3, {0, 320000, 640000}},      // tail of exactly 96,000 kept
      {2000000, kWindow, 3, {0, 960000, 1600000}},    // six starts; indexes 0, 3 (2.5 rounded up), 5
      {2000000, kWindow, 1, {960000}},                // the middle one
      {2000000, kWindow, 0, {0, 320000, 640000, 960000, 1280000, 1600000}},
      {1000, 0, 3, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Extractor::sampledStarts(c.samples, c.length, c.maxCount), c.expected) << c.samples << "/" << c.maxCount;
  }
}

TEST(WaveformFeatureExtractorTests, MultiArrayCopiesZeroPadsAndRefusesOtherElementTypes) {
  const std::vector<float> samples{0.25f, -0.5f, 0.125f, 1.0f};
  const auto single = Extractor::multiArray(samples, 1, 5, MultiArrayDataType::float32);
  EXPECT_THAT(single.shape(), ElementsAre(1, 5));
  EXPECT_THAT(single.floats(), ElementsAre(-0.5f, 0.125f, 1.0f, 0.0f, 0.0f));

  const auto half = Extractor::multiArray(samples, 0, 3, MultiArrayDataType::float16);
  EXPECT_EQ(half.dataType(), MultiArrayDataType::float16);
  EXPECT_THAT(half.floats(), ElementsAre(0.25f, -0.5f, 0.125f));  // exact in half precision

  const auto pastTheEnd = Extractor::multiArray(samples, 10, 2, MultiArrayDataType::float32);
  EXPECT_THAT(pastTheEnd.floats(), ElementsAre(0.0f, 0.0f));

  try {
    Extractor::multiArray(samples, 0, 4, MultiArrayDataType::int32);
    FAIL() << "int32 accepted";
  } catch (const CoreError& error) {
    EXPECT_EQ(error.detail(),
              "WaveformFeatureExtractor: unsupported model input dataType (raw 131104); expected float32 or float16.");
  }
}

class WindowSetTests : public ::testing::Test {
 protected:
  // Content whose every sample tells its own position: a slow ramp with a fixed sign, so the
  // windows can be checked for which part of the stripped signal they hold.
  static std::vector<float> marked(std::size_t count, float base = 0.1f) {
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i) samples[i] = base + 0.5f * static_cast<float>(i) / static_cast<float>(count);
    return samples;
  }

  std::string inaudibleMessage(const std::string& name) {
    return "WaveformFeatureExtractor: '" + name + "' has no audible audio to classify.";
  }

  void expectInaudible(const std::filesystem::path& file) {
    try {
      Extractor::windowSet(file, MultiArrayDataType::float32, false, false);
      FAIL() << file << " accepted";
    } catch (const CoreError& error) {
      EXPECT_EQ(error.kind(), CoreError::Kind::invalidState);
      EXPECT_EQ(error.detail(), inaudibleMessage(file.filename()));
    }
  }

  testing::TemporaryFolder folder_;
};

TEST_F(WindowSetTests, ShortContentBecomesFivePlacements) {
  const auto content = marked(64000);
  const auto file = writeMono32k(folder_ / "two-seconds.wav", content);
  const auto prepared = Extractor::windowSet(file, MultiArrayDataType::float32, false, false);
  ASSERT_EQ(prepared.windows.size(), 5u);
  EXPECT_TRUE(prepared.isPlacementSet);
  EXPECT_FALSE(prepared.lowBandEvidence);
  const std::vector<std::size_t> offsets{0, 64000, 128000, 192000, 256000};
  for (std::size_t w = 0; w < 5; ++w) {
    const auto values = prepared.windows[w].floats();
    ASSERT_EQ(values.size(), 320000u);
    if (offsets[w] > 0) {
      EXPECT_EQ(values[offsets[w] - 1], 0.0f) << w;
    }
    EXPECT_EQ(values[offsets[w]], content.front()) << w;
    EXPECT_EQ(values[offsets[w] + 63999], content.back()) << w;
    if (offsets[w] + 64000 < values.size()) {
      EXPECT_EQ(values[offsets[w] + 64000], 0.0f) << w;
    }
  }
}

TEST_F(WindowSetTests, ShortAndLongContentMeetAtThreeSeconds) {
  struct Case {
    std::size_t samples;
    std::size_t windows;
    bool placements;
  };
  for (const auto& c : std::vector<Case>{{96000, 1, false}, {95999, 5, true}, {1500, 5, true}}) {
    const auto file = writeMono32k(folder_ / ("content-" + std::to_string(c.samples) + ".wav"), marked(c.samples));
    const auto prepared = Extractor::windowSet(file, MultiArrayDataType::float32, false, false);
    EXPECT_EQ(prepared.windows.size(), c.windows) << c.samples;
    EXPECT_EQ(prepared.isPlacementSet, c.placements) << c.samples;
    if (!c.placements) {
      const auto values = prepared.windows.front().floats();
      EXPECT_NE(values[c.samples - 1], 0.0f);
      EXPECT_EQ(values[c.samples], 0.0f);  // zero-filled after the content
    }
  }
}

TEST_F(WindowSetTests, LongContentTakesWindowsFromTheStrippedSignal) {
  // 2,000,000 samples of sound with 100,000 samples of silence in the middle: silence stripping
  // closes the gap, so the windows lie at stripped positions 0, 960,000 and 1,600,000.
  auto first = marked(1000000, 0.1f);
  auto second = marked(1000000, -0.6f);
  std::vector<float> samples = first;
  samples.insert(samples.end(), 100000, 0.0f);
  samples.insert(samples.end(), second.begin(), second.end());
  const auto file = writeMono32k(folder_ / "long.wav", samples);

  const auto prepared = Extractor::windowSet(file, MultiArrayDataType::float32, false, false);
  ASSERT_EQ(prepared.windows.size(), 3u);
  EXPECT_FALSE(prepared.isPlacementSet);
  const auto w0 = prepared.windows[0].floats();
  EXPECT_EQ(w0[0], first[0]);
  EXPECT_EQ(w0[319999], first[319999]);
  // The second window crosses the closed gap: the end of the first half, the little silence the
  // frames at the gap's edges keep, then the second half.
  const auto w1 = prepared.windows[1].floats();
  EXPECT_EQ(w1[0], first[960000]);
  EXPECT_EQ(w1[39999], first[999999]);
  std::size_t resume = 40000;
  while (resume < w1.size() && w1[resume] == 0.0f) ++resume;
  const std::size_t keptSilence = resume - 40000;
  EXPECT_LE(keptSilence, 6u * 512u);  // under three hops at each edge
  EXPECT_EQ(w1[resume], second[0]);
  const auto w2 = prepared.windows[2].floats();
  EXPECT_EQ(w2[0], second[600000 - keptSilence]);
}

TEST_F(WindowSetTests, ConvertingOnlyTheWindowsMatchesConvertingTheWholeFile) {
  // A 44.1 kHz stereo file, so the windows go through the rate converter: the decoder restarts
  // shortly before each window, and what it converts there is what one pass over the whole file
  // gives, at both qualities. The stream's length, which places the windows, is the whole pass's.
  const std::size_t frames = 44100 * 40 + 123;
  auto left = sine(frames, 440, 44100, 0.4f);
  auto right = sine(frames, 97, 44100, 0.3f);
  std::vector<float> interleaved(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    interleaved[2 * i] = left[i];
    interleaved[2 * i + 1] = right[i];
  }
  const auto file = testing::writeAudio(folder_ / "stereo.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 44100, 2, interleaved);
  for (const bool steepest : {false, true}) {
    const auto whole = Extractor::monoSamples(file, steepest);
    EXPECT_EQ(whole.size(), 1280089u);  // 40 s and 123 frames at 32 kHz, rounded half up
    // The steepest conversion comes with the band limit.
    const auto prepared = Extractor::windowSet(file, MultiArrayDataType::float32, steepest, false);
    ASSERT_EQ(prepared.windows.size(), 3u);
    // Nothing is silent: of the four 10 s slices, the first, the third and the last.
    const std::vector<std::size_t> starts{0, 640000, 960000};
    for (std::size_t w = 0; w < 3; ++w) {
      std::vector<float> expected(whole.begin() + static_cast<std::ptrdiff_t>(starts[w]),
                                  whole.begin() + static_cast<std::ptrdiff_t>(std::min(whole.size(), starts[w] + 320000)));
      if (steepest) expected = RecognitionPreprocess::bandLimited(expected, 32000, Extractor::kBandLimitHz);
      expected.resize(320000, 0.0f);
      const auto heard = prepared.windows[w].floats();
      float worst = 0;
      for (std::size_t i = 0; i < heard.size(); ++i) worst = std::max(worst, std::fabs(heard[i] - expected[i]));
      // The converter's rounding: 120 dB under these tones' level.
      EXPECT_LT(worst, 1e-6f) << "window " << w << (steepest ? ", steepest" : "");
    }
  }
}

TEST_F(WindowSetTests, ReadsOfAnySizeGiveTheStreamOfWholeChunks) {
  // A window's last reads stop shortly past it instead of taking whole chunks: the converted stream
  // must not depend on how the file's frames were read, down to one at a time.
  const std::size_t frames = 44100 * 3 + 77;
  const auto file = testing::writeAudio(folder_ / "reads.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1,
                                        sine(frames, 440, 44100, 0.4f));
  const std::vector<std::size_t> sizes{1, 777, 8192, 65536, 0, 100000};  // 0 and more than a chunk are clamped
  for (const bool steepest : {false, true}) {
    SCOPED_TRACE(steepest ? "steepest" : "analysis");
    const auto whole = Extractor::monoSamples(file, steepest);
    MonoStreamDecoder decoder(file, steepest);
    std::vector<float> pieces;
    for (std::size_t read = 0; decoder.next(pieces, sizes[read % sizes.size()]); ++read) {
    }
    EXPECT_EQ(pieces, whole);
    EXPECT_EQ(decoder.framesFor(0), 8192u);  // the converter's reach alone
    EXPECT_EQ(decoder.framesFor(32000), 44100u + 8192u);
    EXPECT_EQ(decoder.framesFor(320000), MonoStreamDecoder::kChunkFrames);
  }
}

TEST_F(WindowSetTests, LowBandEvidenceOnlyForBassHeavySoundAndOnlyWhenAsked) {
  const auto bass = writeMono32k(folder_ / "bass.wav", sine(320000, 70, 32000, 0.5f));
  const auto lead = writeMono32k(folder_ / "lead.wav", sine(320000, 880, 32000, 0.5f));
  EXPECT_TRUE(Extractor::windowSet(bass, MultiArrayDataType::float32, false, true).lowBandEvidence);
  EXPECT_FALSE(Extractor::windowSet(bass, MultiArrayDataType::float32, false, false).lowBandEvidence);
  EXPECT_FALSE(Extractor::windowSet(lead, MultiArrayDataType::float32, true, true).lowBandEvidence);
}

TEST_F(WindowSetTests, BandLimitingFiltersEveryWindow) {
  const auto file = writeMono32k(folder_ / "hiss.wav", sine(320000, 12000, 32000, 0.5f));
  const auto plain = Extractor::windowSet(file, MultiArrayDataType::float32, false, false).windows.front().floats();
  const auto limited = Extractor::windowSet(file, MultiArrayDataType::float32, true, false).windows.front().floats();
  auto peak = [](const std::vector<float>& v) {
    float p = 0;
    for (std::size_t i = 1000; i < 300000; ++i) p = std::max(p, std::fabs(v[i]));
    return p;
  };
  EXPECT_GT(peak(plain), 0.45f);
  EXPECT_LT(peak(limited), 0.01f);
}

TEST_F(WindowSetTests, FilesWithoutAudibleSoundAreRefused) {
  expectInaudible(writeMono32k(folder_ / "empty.wav", {}));
  expectInaudible(writeMono32k(folder_ / "quiet.wav", std::vector<float>(64000, 0.003f)));
  expectInaudible(writeMono32k(folder_ / "zeros.wav", std::vector<float>(64000, 0.0f)));
  // Channels that are exact opposites cancel in the down-mix.
  auto tone = sine(64000, 440, 32000, 0.5f);
  std::vector<float> opposite(128000);
  for (std::size_t i = 0; i < tone.size(); ++i) {
    opposite[2 * i] = tone[i];
    opposite[2 * i + 1] = -tone[i];
  }
  expectInaudible(testing::writeAudio(folder_ / "cancel.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 32000, 2, opposite));
}

TEST_F(WindowSetTests, UnreadableFilesAndOtherElementTypesFailWithTheirMessages) {
  const auto notAudio = folder_ / "notes.wav";
  std::ofstream(notAudio) << "not audio at all";
  try {
    Extractor::windowSet(notAudio, MultiArrayDataType::float32, false, false);
    FAIL();
  } catch (const CoreError& error) {
    EXPECT_THAT(error.detail(), HasSubstr("WaveformFeatureExtractor: cannot open 'notes.wav': "));
  }
  const auto file = writeMono32k(folder_ / "tone.wav", sine(64000, 440, 32000, 0.5f));
  try {
    Extractor::windowSet(file, MultiArrayDataType::int32, false, false);
    FAIL();
  } catch (const CoreError& error) {
    EXPECT_THAT(error.detail(), HasSubstr("(raw 131104)"));
  }
}

TEST_F(WindowSetTests, SixteenBitFilesMixDownToTheFloatsOfAFloatRead) {
  // 16-bit files are read as their integers and mixed down from them: the samples must be those
  // of the library's float read mixed down as every other file is, to the bit, extremes included.
  const std::size_t frames = 65536 + 1003;  // more than a chunk, and not a multiple of eight
  for (const int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    std::vector<std::int16_t> samples(frames * static_cast<std::size_t>(channels));
    const std::vector<std::int16_t> extremes{-32768, -32768, 32767, 32767, -32768, 32767, 0, 0, -1, 1, -1, -1, 1, 0};
    std::uint32_t state = 5;
    for (std::size_t i = 0; i < samples.size(); ++i) {
      state = state * 1664525u + 1013904223u;
      samples[i] = i < extremes.size() ? extremes[i] : static_cast<std::int16_t>(state >> 16);
    }
    const auto file = folder_ / ("sixteen-" + std::to_string(channels) + ".wav");
    SF_INFO format{};
    format.samplerate = 44100;
    format.channels = channels;
    format.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* written = sf_open(file.c_str(), SFM_WRITE, &format);
    ASSERT_NE(written, nullptr);
    ASSERT_EQ(sf_writef_short(written, samples.data(), static_cast<sf_count_t>(frames)), static_cast<sf_count_t>(frames));
    sf_close(written);

    SF_INFO read{};
    SNDFILE* reader = sf_open(file.c_str(), SFM_READ, &read);
    ASSERT_NE(reader, nullptr);
    std::vector<float> floats(samples.size());
    ASSERT_EQ(sf_readf_float(reader, floats.data(), static_cast<sf_count_t>(frames)), static_cast<sf_count_t>(frames));
    sf_close(reader);
    std::vector<std::uint32_t> expected;
    for (std::size_t frame = 0; frame < frames; ++frame) {
      const float mono = channels == 1 ? floats[frame] : (0.0f + floats[2 * frame] + floats[2 * frame + 1]) * 0.5f;
      expected.push_back(std::bit_cast<std::uint32_t>(mono));
    }

    MonoStreamDecoder decoder(file, false);
    std::vector<std::uint32_t> mixed;
    const float* chunk = nullptr;
    for (std::size_t got; (got = decoder.nextSource(&chunk)) > 0;) {
      for (std::size_t i = 0; i < got; ++i) mixed.push_back(std::bit_cast<std::uint32_t>(chunk[i]));
    }
    EXPECT_EQ(mixed, expected);
  }
}

TEST_F(WindowSetTests, MonoSamplesConvertTheRateAndMixTheChannels) {
  const std::vector<float> stereo{0.5f, 0.25f, -0.5f, 0.0f};
  const auto file = testing::writeAudio(folder_ / "pair.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 32000, 2, stereo);
  EXPECT_THAT(Extractor::monoSamples(file, false), ElementsAre(0.375f, -0.25f));

  const auto slow = testing::writeAudio(folder_ / "slow.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16000, 1,
                                        sine(16000, 440, 16000, 0.5f));
  const auto converted = Extractor::monoSamples(slow, true);
  EXPECT_NEAR(static_cast<double>(converted.size()), 32000.0, 64.0);
}

}  // namespace
}  // namespace orvin2
