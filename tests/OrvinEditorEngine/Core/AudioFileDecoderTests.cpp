// The editor's decoder on real files the test writes: every readable format, chunking and bin
// counts, channel order, empty files, and bad input that must fail naming the file without
// reserving memory for a length the file cannot hold.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>

#include "OrvinEditorEngine/Core/AudioFileLoadingError.h"
#include "OrvinEditorEngine/Core/ExtAudioFileLoader.h"
#include "OrvinEditorEngine/Models/PeakPyramid.h"
#include "OrvinEditorEngine/Models/TrackModel.h"
#include "OrvinEditorEngine/Models/VDSPPyramidBuilder.h"
#include "Platform/AudioFile/AudioFileWriter.h"
#include "Platform/Concurrency/CancellationError.h"
#include "tests/Support/AllocationCounter.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin::editor {
namespace {

using Kind = AudioFileLoadingError::Kind;
namespace fs = std::filesystem;

// Writes `frames` frames of `channels` channels; channel c sounds a square wave of amplitude
// (c + 1) / 10, so each channel's peak names it.
fs::path writeFile(const fs::path& file, int format, int channels, std::int64_t frames, int rate = 48000) {
  platform::AudioFileWriter writer(file, platform::AudioFileInfo{0, rate, channels, format});
  std::vector<float> block(4096 * static_cast<std::size_t>(channels));
  for (std::int64_t done = 0; done < frames;) {
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(4096, frames - done));
    for (std::size_t i = 0; i < n; ++i) {
      const float sign = ((static_cast<std::int64_t>(i) + done) / 50) % 2 ? 1.0f : -1.0f;
      for (int c = 0; c < channels; ++c)
        block[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
            sign * static_cast<float>(c + 1) / 10.0f;
    }
    writer.write(block.data(), n);
    done += static_cast<std::int64_t>(n);
  }
  writer.close();
  return file;
}

std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// A copy of an MP3 whose frame-count header claims `mpegFrames` frames of 1,152 samples.
fs::path withClaimedMpegFrames(const fs::path& mp3, const fs::path& out, std::uint32_t mpegFrames) {
  std::string bytes = bytesOf(mp3);
  std::size_t tag = bytes.find("Xing");
  if (tag == std::string::npos) tag = bytes.find("Info");
  EXPECT_NE(tag, std::string::npos) << "the encoder wrote no frame-count header";
  for (int i = 0; i < 4; ++i)
    bytes[tag + 8 + static_cast<std::size_t>(i)] = static_cast<char>(mpegFrames >> (24 - 8 * i));
  writeBytes(out, bytes);
  return out;
}

// A copy of a FLAC file whose stream header claims the largest length it can hold (2^36 - 1).
fs::path withLargestFlacLength(const fs::path& flac, const fs::path& out) {
  std::string bytes = bytesOf(flac);
  const std::size_t at = 8 + 13;  // the 36-bit total after rate, channels and sample size
  bytes[at] = static_cast<char>((static_cast<unsigned char>(bytes[at]) & 0xF0) | 0x0F);
  for (int i = 1; i <= 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(0xFF);
  writeBytes(out, bytes);
  return out;
}

class AudioFileDecoderTest : public ::testing::Test {
 protected:
  testsupport::TemporaryFolder folder_{"orvin-decoder"};
  ExtAudioFileLoader loader_{65536, true};
};

TEST_F(AudioFileDecoderTest, ReadsEveryFormatAtItsOwnRate) {
  struct Case {
    const char* name;
    int format;
    int rate;
    bool exactLength;  // lossy encoders pad or trim the ends
  };
  const Case cases[] = {
      {"a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, true},
      {"a.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 44100, true},
      {"a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 96000, true},
      {"a.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, false},
      {"a.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 48000, false},
  };
  for (const Case& c : cases) {
    const auto file = writeFile(folder_.path() / c.name, c.format, 2, 30000, c.rate);
    const auto model = loader_.loadTrack(file, 256);
    EXPECT_EQ(model->sampleRate(), c.rate) << c.name;
    EXPECT_EQ(model->channelCount(), 2) << c.name;
    ASSERT_EQ(model->pyramids().size(), 2u) << c.name;
    if (c.exactLength) {
      EXPECT_EQ(model->frameCount(), 30000) << c.name;
    }
    EXPECT_NEAR(model->duration(), 30000.0 / c.rate, 0.1) << c.name;
    const auto right = model->pyramids()[1]->peakInSampleRange(0, 30000);
    ASSERT_TRUE(right) << c.name;
    EXPECT_NEAR(right->max, 0.2, 0.1) << c.name;  // lossy encoders overshoot a square wave
    EXPECT_LT(model->pyramids()[0]->peakInSampleRange(0, 30000)->max, right->max) << c.name;
    EXPECT_TRUE(model->pyramids()[0]->hasRMS()) << c.name;
  }
}

// A stop request ends a decode before its next chunk: a long file is not read to its end.
TEST_F(AudioFileDecoderTest, AStopRequestEndsTheDecodeBeforeTheNextChunk) {
  const auto file = folder_.path() / "long.wav";
  {
    platform::AudioFileWriter writer(file, {0, 48000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT});
    std::vector<float> samples(10 * 4096, 0.25f);
    writer.write(samples.data(), samples.size());
    writer.close();
  }
  std::stop_source stop;
  int chunks = 0;
  const ExtAudioFileLoader stopping(4096, false, [&](std::int64_t binSize) {
    struct StopsAfterTheFirstChunk : PyramidBuilding {
      StopsAfterTheFirstChunk(std::int64_t binSize, std::stop_source& stop, int& chunks)
          : inner(binSize, false), stop(stop), chunks(chunks) {}
      void reserveCapacity(std::int64_t bins) override { inner.reserveCapacity(bins); }
      void append(std::span<const float> samples) override {
        ++chunks;
        stop.request_stop();  // the panel closes while the first chunk is being reduced
        inner.append(samples);
      }
      std::shared_ptr<const PeakPyramid> makePyramid() override { return inner.makePyramid(); }
      VDSPPyramidBuilder inner;
      std::stop_source& stop;
      int& chunks;
    };
    return std::make_unique<StopsAfterTheFirstChunk>(binSize, stop, chunks);
  });
  EXPECT_THROW(stopping.loadTrack(file, 256, stop.get_token()), platform::CancellationError);
  EXPECT_EQ(chunks, 1);
  EXPECT_NE(loader_.loadTrack(file, 256, std::stop_source().get_token()), nullptr);  // an unstopped token decodes all
}

TEST_F(AudioFileDecoderTest, OneMoreFrameThanAChunkTakesTwoReadsAndMakesALastBinOfOneSample) {
  const auto file = folder_.path() / "odd.wav";
  {
    platform::AudioFileWriter writer(file, {0, 48000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT});
    std::vector<float> samples(65537, 0.25f);
    samples.back() = -0.75f;
    writer.write(samples.data(), samples.size());
    writer.close();
  }
  std::vector<std::size_t> appended;
  const ExtAudioFileLoader recording(65536, false, [&appended](std::int64_t binSize) {
    struct Recording : PyramidBuilding {
      Recording(std::int64_t binSize, std::vector<std::size_t>& log) : inner(binSize, false), log(log) {}
      void reserveCapacity(std::int64_t bins) override { inner.reserveCapacity(bins); }
      void append(std::span<const float> samples) override {
        log.push_back(samples.size());
        inner.append(samples);
      }
      std::shared_ptr<const PeakPyramid> makePyramid() override { return inner.makePyramid(); }
      VDSPPyramidBuilder inner;
      std::vector<std::size_t>& log;
    };
    return std::make_unique<Recording>(binSize, appended);
  });
  const auto model = recording.loadTrack(file, 256);
  EXPECT_EQ(appended, (std::vector<std::size_t>{65536, 1}));
  const PeakPyramid& pyramid = *model->pyramids()[0];
  ASSERT_EQ(pyramid.binCount(0), 257u);
  EXPECT_EQ(pyramid.peak(0, 256), (WaveformPeak{-0.75f, -0.75f}));
  EXPECT_EQ(pyramid.peak(0, 255), (WaveformPeak{0.25f, 0.25f}));
  EXPECT_FALSE(pyramid.hasRMS());
}

TEST_F(AudioFileDecoderTest, OnePyramidPerChannelInChannelOrder) {
  const auto model =
      loader_.loadTrack(writeFile(folder_.path() / "six.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 6, 5000), 256);
  ASSERT_EQ(model->pyramids().size(), 6u);
  for (std::size_t c = 0; c < 6; ++c) {
    EXPECT_FLOAT_EQ(model->pyramids()[c]->peakInSampleRange(0, 5000)->max, static_cast<float>(c + 1) / 10.0f) << c;
  }
  const auto mono =
      loader_.loadTrack(writeFile(folder_.path() / "mono.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 5000), 256);
  EXPECT_EQ(mono->pyramids().size(), 1u);
}

TEST_F(AudioFileDecoderTest, AFileOfNoFramesGivesEmptyPyramids) {
  const auto model =
      loader_.loadTrack(writeFile(folder_.path() / "empty.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 0), 256);
  EXPECT_EQ(model->frameCount(), 0);
  EXPECT_EQ(model->duration(), 0);
  ASSERT_EQ(model->pyramids().size(), 2u);
  ASSERT_EQ(model->pyramids()[0]->levelCount(), 1u);
  EXPECT_EQ(model->pyramids()[0]->binCount(0), 0u);
}

TEST_F(AudioFileDecoderTest, BadInputFailsNamingTheFileWithoutReservingForItsClaims) {
  const fs::path dir = folder_.path();
  const auto wav = writeFile(dir / "good.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 48000);
  const auto flac = writeFile(dir / "good.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 48000);
  const auto mp3 = writeFile(dir / "good.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 4800);
  writeBytes(dir / "header.wav", bytesOf(wav).substr(0, 30));
  const std::string flacBytes = bytesOf(flac);
  writeBytes(dir / "truncated.flac", flacBytes.substr(0, flacBytes.size() / 2));
  writeBytes(dir / "notes.wav", std::string(400, 'x') + "this is text, not audio\n");
  // The opening of an MPEG-4 audio file: a container the decoder does not read.
  writeBytes(dir / "song.m4a", std::string("\0\0\0\x20"
                                           "ftypM4A \0\0\0\0M4A mp42isom\0\0\0\0",
                                           32) +
                                   std::string(600, '\0'));

  struct Case {
    fs::path file;
    Kind kind;
    std::int32_t status;
  };
  const Case cases[] = {
      {dir / "absent.wav", Kind::couldNotOpen, 2},
      {dir / "header.wav", Kind::couldNotOpen, -1},  // the library's own number for a cut header
      {dir / "notes.wav", Kind::couldNotReadFormat, 1},
      {dir / "song.m4a", Kind::couldNotReadFormat, 1},
      {withClaimedMpegFrames(mp3, dir / "2^40.mp3", 954437177), Kind::couldNotReadLength, 3},  // 2^40 frames
      {withLargestFlacLength(flac, dir / "2^36.flac"), Kind::couldNotReadLength, 3},
  };
  for (const Case& c : cases) {
    testsupport::AllocationCounter memory;
    try {
      loader_.loadTrack(c.file, 256);
      ADD_FAILURE() << c.file << " decoded";
    } catch (const AudioFileLoadingError& error) {
      EXPECT_EQ(error.kind(), c.kind) << c.file << ": " << error.what();
      if (c.status >= 0) {
        EXPECT_EQ(error.status(), c.status) << c.file;
      }
      EXPECT_NE(error.status(), 0) << c.file;
      EXPECT_EQ(error.file(), c.file);
      EXPECT_NE(std::string(error.what()).find(c.file.filename().string()), std::string::npos) << error.what();
    }
    EXPECT_LT(memory.peakBytes(), 4u << 20) << c.file;
  }

  // Data cut short: the reader meets the end early and the pyramids cover only what was there,
  // unless the decoder finds the cut itself, which fails like any read.
  try {
    const auto model = loader_.loadTrack(dir / "truncated.flac", 256);
    EXPECT_LT(model->pyramids()[0]->binCount(0) * 256, 48000u);
  } catch (const AudioFileLoadingError& error) {
    EXPECT_EQ(error.kind(), Kind::readFailed) << error.what();
  }
}

// Each thread decodes its file three times, dropping the model before, so the decodes also write
// into arrays that other threads' dropped pyramids gave back; every result equals a lone decode.
TEST_F(AudioFileDecoderTest, OneLoaderDecodesOnSeveralThreadsAtOnce) {
  std::vector<fs::path> files;
  for (int i = 0; i < 6; ++i) {
    const bool flac = i % 2 == 1;
    files.push_back(writeFile(folder_.path() / ("f" + std::to_string(i) + (flac ? ".flac" : ".wav")),
                              (flac ? SF_FORMAT_FLAC : SF_FORMAT_WAV) | SF_FORMAT_PCM_16, 1 + i % 3,
                              270000 + 1000 * i));
  }
  std::vector<std::shared_ptr<const TrackModel>> serial, parallel(files.size());
  const ExtAudioFileLoader lone(65536, true);
  for (const auto& file : files) serial.push_back(lone.loadTrack(file, 256));
  {
    std::vector<std::jthread> threads;
    for (std::size_t i = 0; i < files.size(); ++i) {
      threads.emplace_back([&, i] {
        for (int round = 0; round < 3; ++round) {
          parallel[i].reset();
          parallel[i] = loader_.loadTrack(files[i], 256);
        }
      });
    }
  }
  for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(*parallel[i], *serial[i]) << files[i];
}

TEST_F(AudioFileDecoderTest, ALengthTheFileMightHoldReservesOnlyWhatItsSizeSuggests) {
  // 100 million frames claimed by a few kilobytes: believable for the length check, yet reserving
  // bins for all of them would take megabytes.
  const auto mp3 = writeFile(folder_.path() / "short.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 4800);
  const auto inflated = withClaimedMpegFrames(mp3, folder_.path() / "inflated.mp3", 86806);
  testsupport::AllocationCounter memory;
  const auto model = loader_.loadTrack(inflated, 256);
  EXPECT_GT(model->frameCount(), 99'000'000);         // the declared length, as the file states it
  EXPECT_LT(model->pyramids()[0]->binCount(0), 40u);  // covering only what was read
  EXPECT_LT(memory.peakBytes(), 2u << 20);
}

}  // namespace
}  // namespace orvin::editor
