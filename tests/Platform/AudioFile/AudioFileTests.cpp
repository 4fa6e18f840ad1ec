/*
 * Writes small audio files into a temporary folder and reads them back, comparing the samples with
 * generated ones or with what libsndfile itself returns for the same file. Buffers are interleaved
 * floats while lengths and positions count frames, so a stereo offset is twice the frame number. A
 * file is closed after writing before anything opens it for reading. The rate conversion test
 * touches no file: it feeds a converter chunk by chunk, appends to one output and ends with
 * finish(), after which more input is an error.
 */
#include "Platform/AudioFile/AudioFileReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <numbers>

#include <unistd.h>

#include "Platform/AudioFile/AudioFileError.h"
#include "Platform/AudioFile/AudioFileWriter.h"
#include "Platform/AudioFile/SampleRateConverter.h"

namespace platform {
namespace {

// GoogleTest builds a new fixture for each test, so each has a folder of its own and the same file
// name in two tests cannot clash.
class AudioFileTests : public ::testing::Test {
 protected:
  AudioFileTests() {
    // mkdtemp() overwrites the six X characters in place, so it needs a writable buffer, and the
    // path is taken from that buffer only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "orvin-audiofile-XXXXXX").string();
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  ~AudioFileTests() override { std::filesystem::remove_all(folder_); }

  // Frame i of channel c holds (i + 1000 c) / 2^15, exact in every encoding tested.
  static std::vector<float> numbered(std::size_t frames, int channels) {
    std::vector<float> samples(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < frames; ++i) {
      for (int c = 0; c < channels; ++c) {
        // The frame number wraps at 1000, which keeps the values small: in stereo the largest is
        // 1999 / 32768, about 0.061. Frame 7777 of channel 1 holds (777 + 1000) / 32768. Dividing
        // by a power of two is exact in a float, so the tests can compare with equality.
        samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
            static_cast<float>((i % 1000) + 1000 * c) / 32768.0f;
      }
    }
    return samples;
  }

  std::filesystem::path folder_;
};

TEST_F(AudioFileTests, WrittenFilesReadBackInChunksAndFromAnyPosition) {
  const int formats[] = {SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_AIFF | SF_FORMAT_PCM_24,
                         SF_FORMAT_FLAC | SF_FORMAT_PCM_16, SF_FORMAT_WAV | SF_FORMAT_FLOAT};
  const auto samples = numbered(10000, 2);
  for (const int format : formats) {
    const auto file = folder_ / ("numbered-" + std::to_string(format));
    {
      // The frame count passed in is 0, and the reader must still report 10000, the number of
      // frames written.
      AudioFileWriter writer(file, AudioFileInfo{0, 48000, 2, format});
      writer.write(samples.data(), 6000);
      // The pointer moves by floats and the count by frames: 6000 stereo frames are 12000 floats.
      writer.write(samples.data() + 12000, 4000);
      writer.close();
    }
    AudioFileReader reader(file);
    EXPECT_EQ(reader.info(), (AudioFileInfo{10000, 48000, 2, format}));
    std::vector<float> chunk(4096 * 2);
    // Reads of 4096 frames return 4096, 4096 and 1808, then 0, which ends the loop. Only the
    // floats actually delivered are appended, since the rest of the chunk still holds the previous
    // read.
    std::vector<float> all;
    while (const std::size_t got = reader.read(chunk.data(), 4096)) all.insert(all.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got * 2));
    EXPECT_EQ(all, samples) << format;
    EXPECT_EQ(reader.position(), 10000);

    // Lands inside a chunk rather than on a multiple of 4096. Frame 7777 starts at float 15554.
    reader.seek(7777);
    ASSERT_EQ(reader.read(chunk.data(), 1), 1u);
    EXPECT_EQ(chunk[0], samples[7777 * 2]) << format;
    EXPECT_EQ(chunk[1], samples[7777 * 2 + 1]) << format;
    // A position outside the file throws instead of being clamped to the nearest end.
    EXPECT_THROW(reader.seek(10001), AudioFileError);
    EXPECT_THROW(reader.seek(-1), AudioFileError);
  }
}

TEST_F(AudioFileTests, IntegerFilesReadAsTheLibraryConvertsThem) {
  // 16-bit files, and 24-bit ones in little-endian containers, are read as their integers and
  // widened here: every float must be the library's own, to the bit, in chunks of any size and after
  // a seek; other encodings go through the library.
  struct Case {
    int format;
    int bits;
    bool sixteenBit;
  };
  const std::size_t frames = 20011;
  for (const auto& [format, bits, sixteenBit] :
       {Case{SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16, true}, Case{SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 16, true},
        Case{SF_FORMAT_WAV | SF_FORMAT_PCM_24, 24, false}, Case{SF_FORMAT_W64 | SF_FORMAT_PCM_24, 24, false},
        Case{SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 24, false}}) {
    SCOPED_TRACE(format);
    // Each sample a whole number of `bits` bits at the top of 32, the extremes first.
    const std::int32_t top = (1 << (bits - 1)) - 1;
    // With 16 bits these are -32768, 32767, 0, -1, 1, -32767, 16384 and -16384: both ends of the
    // range, the steps around zero and half scale, where a wrong sign extension or scale shows.
    const std::vector<std::int32_t> extremes{-top - 1, top, 0, -1, 1, -top, top / 2 + 1, -top / 2 - 1};
    std::vector<std::int32_t> samples(frames * 2);
    std::uint32_t state = 11;
    for (std::size_t i = 0; i < samples.size(); ++i) {
      // A fixed seed and unsigned arithmetic that wraps at 2^32 give the same samples on every
      // run, so a failure can be repeated.
      state = state * 1664525u + 1013904223u;
      // The shift of a signed value keeps the sign and leaves a number that fits in `bits` bits.
      const std::int32_t value = i < extremes.size() ? extremes[i] : static_cast<std::int32_t>(state) >> (32 - bits);
      // Moves the value to the top of the 32-bit word, where libsndfile takes an integer sample
      // from. The shift is done unsigned because the value may be negative: -1 in 16 bits becomes
      // 0xFFFF0000. The low bits are zero, so storing the sample loses nothing.
      samples[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) << (32 - bits));
    }
    const auto file = folder_ / ("integers-" + std::to_string(format));
    SF_INFO written{};
    written.samplerate = 44100;
    written.channels = 2;
    written.format = format;
    // Written through libsndfile with integers, so no float conversion on the way in can alter the
    // samples under test.
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &written);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(sf_writef_int(out, samples.data(), static_cast<sf_count_t>(frames)), static_cast<sf_count_t>(frames));
    sf_close(out);
    // Zeroed because sf_open() expects a format of 0 when it reads a file that describes itself.
    SF_INFO info{};
    SNDFILE* library = sf_open(file.c_str(), SFM_READ, &info);
    ASSERT_NE(library, nullptr);
    std::vector<float> expected(samples.size());
    ASSERT_EQ(sf_readf_float(library, expected.data(), static_cast<sf_count_t>(frames)), static_cast<sf_count_t>(frames));
    sf_close(library);
    EXPECT_EQ(expected[0], -1.0f);  // the extremes are there
    // Compares bit patterns, since float equality would take -0.0 for 0.0. memcpy() is the defined
    // way to view a float's bits.
    const auto bitsOf = [](const float* values, std::size_t count) {
      std::vector<std::uint32_t> patterns(count);
      std::memcpy(patterns.data(), values, count * sizeof(float));
      return patterns;
    };

    AudioFileReader reader(file);
    EXPECT_EQ(reader.holdsSixteenBitPcm(), sixteenBit);
    std::vector<float> all;
    std::vector<float> chunk(70000 * 2);
    // The reads return 1, 7 and 1000 frames, then the 19003 that are left, although 65536 were
    // asked for. The next one returns 0 and ends the loop.
    const std::size_t sizes[] = {1, 7, 1000, 65536, 70000, 3};
    for (std::size_t read = 0, got = 0; (got = reader.read(chunk.data(), sizes[read % 6])) > 0; ++read) {
      all.insert(all.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got * 2));
    }
    EXPECT_EQ(bitsOf(all.data(), all.size()), bitsOf(expected.data(), expected.size()));
    EXPECT_EQ(reader.position(), static_cast<std::int64_t>(frames));
    reader.seek(12345);
    ASSERT_EQ(reader.read(chunk.data(), 9), 9u);
    EXPECT_EQ(bitsOf(chunk.data(), 18), bitsOf(expected.data() + 12345 * 2, 18));
    // A read of exactly what is left, into a buffer of exactly its size, and then the end.
    reader.seek(static_cast<std::int64_t>(frames) - 5);
    std::vector<float> tail(10);
    ASSERT_EQ(reader.read(tail.data(), 5), 5u);
    EXPECT_EQ(bitsOf(tail.data(), 10), bitsOf(expected.data() + (frames - 5) * 2, 10));
    EXPECT_EQ(reader.read(tail.data(), 5), 0u);
  }
}

// What a failed open reports, as the library's error number.
int openErrorNumber(const std::filesystem::path& file) {
  try {
    AudioFileReader reader(file);
  } catch (const AudioFileError& error) {
    return error.errorNumber();
  }
  // 0 means that the open succeeded, so it never equals one of the errors expected below.
  return 0;
}

TEST_F(AudioFileTests, UnreadableAndUnwritableFilesThrow) {
  EXPECT_EQ(openErrorNumber(folder_ / "absent.wav"), AudioFileError::systemError);
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // reader opens the file.
  std::ofstream(folder_ / "text.wav") << "hello";
  EXPECT_EQ(openErrorNumber(folder_ / "text.wav"), AudioFileError::unrecognisedFormat);
  // FLAC stores integers only, so the float encoding is refused when the writer is built, before
  // any sample is written.
  EXPECT_THROW(AudioFileWriter(folder_ / "bad.flac", AudioFileInfo{0, 44100, 2, SF_FORMAT_FLAC | SF_FORMAT_FLOAT}),
               AudioFileError);
  // The writer does not create missing parent folders.
  EXPECT_THROW(AudioFileWriter(folder_ / "missing-folder" / "x.wav",
                               AudioFileInfo{0, 44100, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16}),
               AudioFileError);
}

TEST_F(AudioFileTests, BitsPerSampleIsTheFixedStoredSizeAndZeroForCompressedEncodings) {
  struct Case {
    const char* name;
    int format;
    std::int32_t bits;
  };
  const Case cases[] = {
      {"s8.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_S8, 8},   {"u8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 8},
      {"16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16},    {"24.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 24},
      {"32.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 32},    {"float.aiff", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 32},
      {"double.wav", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 64}, {"ulaw.wav", SF_FORMAT_WAV | SF_FORMAT_ULAW, 8},
      // Compressed: no fixed size, even where the library names the source depth (FLAC 24, ALAC 24).
      {"24.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 0},   {"a.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0},
      {"a.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 0}, {"alac.caf", SF_FORMAT_CAF | SF_FORMAT_ALAC_24, 0},
      {"ima.wav", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 0},
  };
  const auto samples = numbered(2048, 1);
  for (const Case& c : cases) {
    const auto file = folder_ / c.name;
    {
      AudioFileWriter writer(file, AudioFileInfo{0, 48000, 1, c.format});
      writer.write(samples.data(), 2048);
      writer.close();
    }
    // The size is worked out from the format found in the file, so this also covers how each
    // container reports its encoding.
    EXPECT_EQ(AudioFileReader(file).info().bitsPerSample(), c.bits) << c.name;
  }
}

// Even 1.0 needs clipping: scaled by 32768 it is one more than the largest 16-bit sample, 32767,
// and would wrap to -32768. The bounds of 0.99 leave room for the exact scale used.
TEST_F(AudioFileTests, IntegerEncodingsClipAtFullScale) {
  const auto file = folder_ / "loud.wav";
  AudioFileWriter writer(file, AudioFileInfo{0, 8000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16});
  const float loud[] = {1.5f, -1.5f, 1.0f};
  writer.write(loud, 3);
  writer.close();
  AudioFileReader reader(file);
  float back[3] = {};
  ASSERT_EQ(reader.read(back, 3), 3u);
  EXPECT_GT(back[0], 0.99f);   // not wrapped round to a negative value
  EXPECT_LT(back[1], -0.99f);
  EXPECT_GT(back[2], 0.99f);
}

TEST_F(AudioFileTests, StreamingConversionKeepsLengthAndPitch) {
  // One second of 1 kHz at 44.1 kHz, fed in uneven chunks, comes out as one second at 32 kHz
  // with the same number of cycles.
  std::vector<float> input(44100);
  for (std::size_t i = 0; i < input.size(); ++i) {
    input[i] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 1000.0 * static_cast<double>(i) / 44100.0));
  }
  SampleRateConverter converter(44100, 32000, SampleRateConverter::Quality::high);
  std::vector<float> output;
  std::size_t at = 0;
  // The sizes add up to 44100. A first chunk of one frame is too short to yield output on its own
  // terms, so the converter has to carry its state from call to call.
  for (const std::size_t size : {1u, 999u, 20000u, 23100u}) {
    converter.process(input.data() + at, size, output);
    at += size;
  }
  // Brings out the samples the converter still holds back; the length is complete only after this.
  converter.finish(output);
  EXPECT_NEAR(static_cast<double>(output.size()), 32000.0, 2.0);
  int rising = 0;
  // Counts upward zero crossings, one for each cycle. A cycle is 32 samples at the new rate, so
  // 30,000 samples hold 937.5 of them. The first and last 1000 samples are left out because the
  // filter meets silence there.
  for (std::size_t i = 1000; i + 1 < 31000; ++i) rising += output[i] <= 0 && output[i + 1] > 0;
  EXPECT_NEAR(rising, 937, 2);  // 30,000 samples of 1 kHz at 32 kHz
  EXPECT_THROW(converter.process(input.data(), 10, output), AudioFileError);
  EXPECT_THROW(SampleRateConverter(0, 32000, SampleRateConverter::Quality::high), AudioFileError);
}

}  // namespace
}  // namespace platform
