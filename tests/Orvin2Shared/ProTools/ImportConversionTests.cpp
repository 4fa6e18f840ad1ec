// The conversion decision of an import over real audio files written here with libsndfile: which
// formats it reads from a header, when Copy & Convert becomes Copy, the sample-rate warning and the
// log lines of the decision.
#include "Orvin2Shared/ProTools/ImportConversion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sndfile.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using ConversionFormat = ImportConversion::AudioFormat;
using Operation = varda::protools::PTSLAudioOperation;
using testing::ElementsAre;

// A libsndfile format value joins a container (the type bits) and a sample encoding (the subtype
// bits) with OR. write() hands the whole value to sf_open, while extension() looks at the
// container part alone.
constexpr int kWav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
constexpr int kWav24 = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
constexpr int kAiff24 = SF_FORMAT_AIFF | SF_FORMAT_PCM_24;
constexpr int kMp3 = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
constexpr int kOgg = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
constexpr int kFlac24 = SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
// Not audio at all: a text file with an audio file's name.
constexpr int kText = 0;

// One file of a case: its libsndfile format (or kText) and sample rate.
struct FileSpec {
  // Picks the branch in write(). kText is 0 and so has no container bits, which keeps it apart
  // from the real formats above.
  int format;
  // In hertz. A text file has no use for it, so the cases give either 0 or nothing of meaning
  // there.
  int rate;
};

// Owns the temporary folder and numbers the files written to it. The counter keeps rising through
// all cases of one test, so a later case can't overwrite a file of an earlier one, even when both
// ask for the same format and rate.
class ImportConversionTest : public testing::Test {
 protected:
  // A short mono file of `spec` in the test's folder.
  fs::path write(const FileSpec& spec) {
    // The count is raised before it is used: a first WAV becomes file1.wav and a FLAC written
    // after it file2.flac.
    const fs::path file = folder_.path() / ("file" + std::to_string(++count_) + extension(spec.format));
    if (spec.format == kText) {
      // The stream is a temporary that dies at the end of this statement, which flushes and closes
      // the file before its path is returned.
      std::ofstream(file) << "Not a sound, only words.\n";
      return file;
    }
    // When writing, sf_open takes the rate, channel count and format from this struct, so these
    // three must be set before the call.
    SF_INFO info{};
    info.samplerate = spec.rate;
    info.channels = 1;
    info.format = spec.format;
    SNDFILE* handle = sf_open(file.c_str(), SFM_WRITE, &info);
    // After a failed open there is no handle to ask, so sf_strerror gets null and reports the
    // error of the open itself. Throwing stops the test here; otherwise a file that was never
    // written could pass for one of the unreadable files a case expects.
    if (handle == nullptr) throw std::runtime_error(sf_strerror(nullptr));
    // A constant level of 0.25 in 4096 samples. With one channel a frame is one sample, so the
    // vector's size is also the frame count that sf_writef_float wants.
    const std::vector<float> silence(4096, 0.25f);
    sf_writef_float(handle, silence.data(), static_cast<sf_count_t>(silence.size()));
    // The file is complete only once the handle is closed, so this has to come before the path
    // reaches the code that reads the header.
    sf_close(handle);
    return file;
  }

  // Keeps the order of the specs. An empty list gives an empty vector and writes nothing, as the
  // first resolve case needs.
  std::vector<fs::path> write(const std::vector<FileSpec>& specs) {
    std::vector<fs::path> files;
    for (const FileSpec& spec : specs) files.push_back(write(spec));
    return files;
  }

  static std::string extension(int format) {
    // The mask drops the encoding bits, so kWav16 and kWav24 both arrive at the WAV case.
    switch (format & SF_FORMAT_TYPEMASK) {
      case SF_FORMAT_WAV: return ".wav";
      case SF_FORMAT_AIFF: return ".aif";
      case SF_FORMAT_MPEG: return ".mp3";
      case SF_FORMAT_OGG: return ".ogg";
      case SF_FORMAT_FLAC: return ".flac";
      // kText masks to 0 and ends here, which is how the text file gets its .wav name.
      default: return ".wav";
    }
  }

  ::testsupport::TemporaryFolder folder_{"orvin-import-conversion"};
  int count_ = 0;
};

// Crosses two containers, three rates and four encodings, 24 files in all, and expects the written
// rate and depth back from each. The files after that must give an empty optional, not an
// exception or a half-filled format.
TEST_F(ImportConversionTest, ReadsRateAndStoredDepthOfUncompressedFilesOnly) {
  struct Encoding {
    int subtype;
    std::int64_t bits;
  };
  // Integer and float samples of 32 bits share one depth, so a format can't tell them apart. The
  // resolve test has a row that builds on this.
  const Encoding encodings[] = {
      {SF_FORMAT_PCM_16, 16}, {SF_FORMAT_PCM_24, 24}, {SF_FORMAT_PCM_32, 32}, {SF_FORMAT_FLOAT, 32}};
  for (const int container : {SF_FORMAT_WAV, SF_FORMAT_AIFF}) {
    for (const int rate : {44100, 48000, 96000}) {
      for (const Encoding& encoding : encodings) {
        const fs::path file = write({container | encoding.subtype, rate});
        EXPECT_EQ(ImportConversion::readFormat(file), (ConversionFormat{rate, encoding.bits})) << file;
      }
    }
  }

  // Compressed files have no fixed sample size, whatever depth libsndfile names for FLAC.
  for (const int compressed : {kMp3, kOgg, kFlac24}) {
    // The rate is an ordinary 48000 here, so the empty result comes from the compression and not
    // from the rate.
    EXPECT_EQ(ImportConversion::readFormat(write({compressed, 48000})), std::nullopt) << compressed;
  }
  EXPECT_EQ(ImportConversion::readFormat(write({kText, 0})), std::nullopt);
  // This path was never written: a missing file is treated like an unreadable one.
  EXPECT_EQ(ImportConversion::readFormat(folder_.path() / "absent.wav"), std::nullopt);

  // A header that states a sample rate of zero is no format either.
  const fs::path zeroRate = write({kWav16, 48000});
  {
    // Asking for both in and out keeps the contents and lets four bytes be replaced in place. With
    // out alone the file would be truncated, and the check below would read an empty file instead
    // of a zero rate.
    std::fstream bytes(zeroRate, std::ios::in | std::ios::out | std::ios::binary);
    // Offset 24 is 12 bytes of RIFF header, 8 of chunk header, and 2 each for the format tag and
    // channel count. This holds while fmt is the first chunk in the file.
    bytes.seekp(24);  // the fmt chunk's sample rate
    const char zero[4] = {};
    bytes.write(zero, 4);
  }
  // The stream closed at the end of the block above, so the changed bytes are on disk before the
  // header is read again.
  EXPECT_EQ(ImportConversion::readFormat(zeroRate), std::nullopt);
}

// One row of the decision table: what was asked for, then what must come out. An empty warning or
// log means that there must be none, not that it goes unchecked.
struct ResolveCase {
  const char* label;
  Operation requested;
  ConversionFormat session;
  std::vector<FileSpec> files;
  Operation expected;
  std::optional<std::string> warning;
  std::vector<std::string> log;  // the "automation" lines, all at the default level
};

// In these rows only Operation::convert is ever changed, and it becomes copy when there is at
// least one file and each file was read and equals the session in rate and depth. A convert
// request with files logs one line and gives no warning. The other operations come back as they
// were, log nothing, and warn when a file that could be read has another rate than the session.
TEST_F(ImportConversionTest, ResolvesTheOperationWarnsAndLogsTheDecision) {
  const ConversionFormat session48{48000, 24};
  // A std::string and not a literal, because the rows join it to literals with +, which two
  // literals can't do.
  const std::string wrongSpeed = " session without conversion — they will play back at the wrong speed and pitch";
  // Trace of the text-order row: three files were read and differ from the session, two at
  // 44100Hz/16-bit and one at 192000Hz/24-bit. Each distinct format is listed once, and "192000"
  // comes first because text order compares "1" with "4". The text file and the Ogg file gave no
  // format, so they make up the "2 unreadable" and are left out of the 3.
  const ResolveCase cases[] = {
      {"no files: nothing read or logged", Operation::convert, session48, {}, Operation::convert, std::nullopt, {}},
      {"every file matches: Copy & Convert becomes Copy",
       Operation::convert, session48, {{kWav24, 48000}, {kAiff24, 48000}, {kWav24, 48000}}, Operation::copy,
       std::nullopt,
       {"import: Copy & Convert downgraded to Copy — all 3 file(s) are already 48000Hz/24-bit, so converting would "
        "rewrite them unchanged (~0.9s per file)"}},
      {"integer and float 32-bit files both match a 32-bit session",
       Operation::convert, ConversionFormat{96000, 32}, {{SF_FORMAT_WAV | SF_FORMAT_FLOAT, 96000}, {SF_FORMAT_AIFF | SF_FORMAT_PCM_32, 96000}},
       Operation::copy, std::nullopt,
       {"import: Copy & Convert downgraded to Copy — all 2 file(s) are already 96000Hz/32-bit, so converting would "
        "rewrite them unchanged (~0.9s per file)"}},
      {"one 16-bit file keeps the conversion, without a warning",
       Operation::convert, session48, {{kWav24, 48000}, {kWav16, 48000}, {kAiff24, 48000}}, Operation::convert,
       std::nullopt, {"import: converting — 1 file(s) are [48000Hz/16-bit] against a session at 48000Hz/24-bit"}},
      {"one MP3 keeps the conversion and is counted unreadable",
       Operation::convert, session48, {{kWav24, 48000}, {kMp3, 48000}}, Operation::convert, std::nullopt,
       {"import: converting — 0 file(s) are [] against a session at 48000Hz/24-bit, 1 unreadable"}},
      {"differing formats are listed in text order",
       Operation::convert, session48, {{kWav16, 44100}, {kWav24, 192000}, {kWav16, 44100}, {kText, 0}, {kOgg, 44100}},
       Operation::convert, std::nullopt,
       {"import: converting — 3 file(s) are [192000Hz/24-bit | 44100Hz/16-bit] against a session at 48000Hz/24-bit, "
        "2 unreadable"}},
      {"added files at another rate warn", Operation::add, session48, {{kWav24, 44100}, {kAiff24, 44100}},
       Operation::add, "2 file(s) at 44100Hz go into a 48000Hz" + wrongSpeed, {}},
      {"copied 24-bit files into a 16-bit session of the same rate do not warn",
       Operation::copy, ConversionFormat{48000, 16}, {{kWav24, 48000}, {kAiff24, 48000}}, Operation::copy, std::nullopt, {}},
      {"rates are listed in ascending order",
       Operation::copy, session48, {{kWav24, 96000}, {kWav24, 88200}, {kAiff24, 96000}}, Operation::copy,
       "3 file(s) at 88200Hz | 96000Hz go into a 48000Hz" + wrongSpeed, {}},
      {"unreadable files are counted after the warning",
       Operation::copy, session48,
       {{kWav24, 44100}, {kWav24, 96000}, {kText, 0}, {kAiff24, 44100}, {kWav16, 44100}, {kWav24, 48000}},
       Operation::copy,
       "4 file(s) at 44100Hz | 96000Hz go into a 48000Hz session without conversion — they will play back at the "
       "wrong speed and pitch (1 more couldn't be read)",
       {}},
      {"Pro Tools' default operation does not convert either", Operation::default_, session48, {{kWav24, 44100}},
       Operation::default_, "1 file(s) at 44100Hz go into a 48000Hz" + wrongSpeed, {}},
      {"only unreadable files at another rate give no warning",
       Operation::add, session48, {{kMp3, 44100}, {kFlac24, 44100}, {kText, 0}}, Operation::add, std::nullopt, {}},
  };
  for (const ResolveCase& c : cases) {
    SCOPED_TRACE(c.label);
    const auto files = write(c.files);
    // Made anew for each row and before the call, so it holds this row's lines alone.
    const platform::LogCapture log({.subsystem = std::string(Log::kSubsystem), .category = "automation"});

    const auto resolution = ImportConversion::resolveOperation(c.requested, files, c.session);

    EXPECT_EQ(resolution.operation, c.expected);
    EXPECT_EQ(resolution.warning, c.warning);
    // Compares the whole list in order, so a surplus line fails as well as a missing one.
    EXPECT_EQ(log.messages(), c.log);
    for (const auto& entry : log.entries()) EXPECT_EQ(entry.level, platform::LogLevel::notice);
  }
}

// Works on formats already read, so no files are needed. A mismatch exists only when some readable
// file has another rate than the session; no files, or unreadable ones alone, give nothing.
TEST(ImportConversionMismatch, DescribesTheRateHazardOfReadFormats) {
  const ConversionFormat session{48000, 24};
  // Left empty, this stands for a file whose header gave no format.
  const std::optional<ConversionFormat> unreadable;
  EXPECT_EQ(ImportConversion::mismatch({}, session, Operation::copy), std::nullopt);
  EXPECT_EQ(ImportConversion::mismatch({unreadable, unreadable}, session, Operation::copy), std::nullopt);
  // Bit depth alone is no hazard.
  EXPECT_EQ(ImportConversion::mismatch({ConversionFormat{48000, 16}, ConversionFormat{48000, 32}}, session, Operation::copy), std::nullopt);

  // Three files differ in rate (96000, 44100 and 44100) but hold two distinct rates, which come
  // back ascending although 96000 is first here. The 48000 file matches and the empty one is
  // counted on its own.
  const std::vector<std::optional<ConversionFormat>> mixed = {ConversionFormat{96000, 24}, ConversionFormat{44100, 16}, unreadable, ConversionFormat{48000, 24},
                                                    ConversionFormat{44100, 24}};
  const ImportConversion::FormatMismatch expected{.sessionSampleRate = 48000,
                                                  .divergentRates = {44100, 96000},
                                                  .divergentFileCount = 3,
                                                  .unreadableCount = 1,
                                                  .operation = Operation::convert};
  EXPECT_EQ(ImportConversion::mismatch(mixed, session, Operation::convert), expected);
  // The operation is passed through and alters nothing else in the result. Even convert gives a
  // mismatch here, whereas resolveOperation gives no warning for it.
  auto added = expected;
  added.operation = Operation::add;
  EXPECT_EQ(ImportConversion::mismatch(mixed, session, Operation::add), added);
}

}  // namespace
}  // namespace orvin2
