/*
 * Runs the audio normaliser on real files in a temporary folder and checks both the resulting
 * sound and what happened to the files. Most tests write a tone of known peak, call
 * AudioNormalizer::run, then read the file back and compare peak, RMS, format, permissions or raw
 * bytes. Byte comparison is used where the file must not be rewritten at all, since equal samples
 * would not prove that. Listing the folder afterwards shows whether a temporary sibling was left
 * behind. The last tests cover the sibling's name and runTogether, which applies one gain to
 * several files.
 */
#include "Orvin2PanelDaemon/CoreAudio/AudioNormalizer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Platform/AudioFile/AudioFileError.h"
#include "Platform/Uuid/Uuid.h"
#include "tests/Orvin2PanelDaemon/CoreAudio/AudioTestFiles.h"

namespace orvin2 {
namespace {

using testing::AudioContents;
using testing::fileBytes;
using testing::readAudio;
using testing::writeAudio;
using ::testing::ElementsAre;

// One encoding to test. code is a libsndfile format code and also becomes part of the file name,
// which keeps formats sharing an extension apart.
struct Format {
  const char* name;
  const char* extension;
  int code;
  double tolerance;  // what one round trip through the encoding may change a sample by
};

// The integer tolerances are four quantisation steps: 1/8192 is 4/32768 for 16 bits, and 1/2097152
// is 4/8388608 for 24 bits. Float samples need room for rounding alone.
const std::vector<Format> kFormats{
    {"16-bit WAV", ".wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1.0 / 8192},
    {"24-bit WAV", ".wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1.0 / 2097152},
    {"float WAV", ".wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1e-7},
    {"16-bit AIFF", ".aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1.0 / 8192},
    {"16-bit FLAC", ".flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1.0 / 8192},
    {"24-bit FLAC", ".flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 1.0 / 2097152},
};

// Two channels, 3 s at 44.1 kHz: a tone in the left channel at `peak`, half of it in the right.
std::vector<float> stereoTone(float peak) {
  const auto tone = testing::sine(44100 * 3, 440, 44100, peak);
  std::vector<float> interleaved(tone.size() * 2);
  for (std::size_t i = 0; i < tone.size(); ++i) {
    interleaved[2 * i] = tone[i];
    interleaved[2 * i + 1] = tone[i] * 0.5f;
  }
  return interleaved;
}

// Looks across all channels of interleaved samples and gives 0 for an empty vector.
double peakOf(const std::vector<float>& samples) {
  double peak = 0;
  for (const float s : samples) peak = std::max(peak, static_cast<double>(std::fabs(s)));
  return peak;
}

// Averages over all interleaved samples, not per channel. The vector must not be empty, as the sum
// is divided by its size.
double rmsOf(const std::vector<float>& samples) {
  double sum = 0;
  for (const float s : samples) sum += static_cast<double>(s) * s;
  return std::sqrt(sum / static_cast<double>(samples.size()));
}

// GoogleTest builds a new fixture for each test, so every test starts with an empty folder that is
// removed when it ends.
class AudioNormalizerTests : public ::testing::Test {
 protected:
  testing::TemporaryFolder folder_;
};

TEST_F(AudioNormalizerTests, ReachesThePeakTargetInEveryFormatAndKeepsTheFormat) {
  for (const auto& format : kFormats) {
    const auto file = writeAudio(folder_ / (std::string("peak-") + std::to_string(format.code) + format.extension),
                                 format.code, 44100, 2, stereoTone(0.25f));
    const AudioContents before = readAudio(file);
    AudioNormalizer::run(file, true, -1.0f, NormalizeMode::peak);
    const AudioContents after = readAudio(file);

    EXPECT_EQ(after.info.format, before.info.format) << format.name;
    EXPECT_EQ(after.info.samplerate, 44100) << format.name;
    EXPECT_EQ(after.info.channels, 2) << format.name;
    EXPECT_EQ(after.info.frames, before.info.frames) << format.name;
    // -1 dBFS is 10^(-1/20), about 0.891, so the 0.25 tone is raised by about 3.57. The tolerance
    // is widened by 4 because the gain also multiplies the error already in the stored samples.
    EXPECT_NEAR(peakOf(after.samples), std::pow(10.0, -1.0 / 20.0), 4 * format.tolerance) << format.name;
    // Every sample scaled by one gain: the channels keep their ratio.
    const double gain = std::pow(10.0, -1.0 / 20.0) / peakOf(before.samples);
    // The odd step makes the spot checks alternate between channels: 0 is left, 997 right, 1994
    // left. ASSERT stops at the first bad sample instead of reporting thousands.
    for (std::size_t i = 0; i < after.samples.size(); i += 997) {
      ASSERT_NEAR(after.samples[i], before.samples[i] * gain, 4 * format.tolerance) << format.name << " sample " << i;
    }
  }
}

TEST_F(AudioNormalizerTests, ReachesTheRmsTargetInEveryFormat) {
  for (const auto& format : kFormats) {
    const auto file = writeAudio(folder_ / (std::string("rms-") + std::to_string(format.code) + format.extension),
                                 format.code, 44100, 2, stereoTone(0.05f));
    // At peak 0.05 the two channels together have an RMS of about 0.028. Reaching 0.1 takes a gain
    // near 3.6 and puts the peak near 0.18, well below full scale, so the peak limit plays no part
    // here.
    AudioNormalizer::run(file, true, -20.0f, NormalizeMode::rms);
    const AudioContents after = readAudio(file);
    EXPECT_NEAR(rmsOf(after.samples), 0.1, 0.001) << format.name;
    EXPECT_EQ(after.info.format, format.code) << format.name;
  }
}

TEST_F(AudioNormalizerTests, GainRulesDecideWhetherTheFileIsRewritten) {
  struct Case {
    const char* what;
    float peak;
    bool allowBoost;
    float ceiling;
    NormalizeMode mode;
    double expectedGain;  // 1 means the file must be left byte for byte
  };
  // -6.0206 dBFS is a linear 0.5, so a peak of 0.8 needs 0.5 / 0.8 = 0.625, and 0.25 raised to 0
  // dBFS needs 4.
  const std::vector<Case> cases{
      {"already at -6.0206 dBFS", 0.5f, true, -6.0206f, NormalizeMode::peak, 1.0},
      {"boost not allowed", 0.25f, false, 0.0f, NormalizeMode::peak, 1.0},
      {"boost allowed", 0.25f, true, 0.0f, NormalizeMode::peak, 4.0},
      {"full scale to 0 dBFS", 1.0f, true, 0.0f, NormalizeMode::peak, 1.0},
      {"cut is always allowed", 0.8f, false, -6.0206f, NormalizeMode::peak, 0.625},
  };
  for (const auto& c : cases) {
    // No sample of this sine lands exactly on a crest, so the measured peak is a hair below
    // c.peak. The cases that expect 1 therefore also check that a negligible gain does not cause a
    // rewrite.
    const std::vector<float> samples = testing::sine(44100, 440, 44100, c.peak);
    const auto file = writeAudio(folder_ / "gain.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 1, samples);
    // Taken before the run, and again for each case because gain.wav is written anew every time.
    const auto bytes = fileBytes(file);
    const double peakBefore = peakOf(readAudio(file).samples);
    AudioNormalizer::run(file, c.allowBoost, c.ceiling, c.mode);
    if (c.expectedGain == 1.0) {
      EXPECT_EQ(fileBytes(file), bytes) << c.what;
    } else {
      // Scales the peak measured in the file rather than the nominal one, so the sampling
      // shortfall cancels out.
      EXPECT_NEAR(peakOf(readAudio(file).samples), peakBefore * c.expectedGain, 1e-4) << c.what;
    }
    EXPECT_THAT(folder_.names(), ElementsAre("gain.wav")) << c.what;
  }
}

TEST_F(AudioNormalizerTests, RmsModeNeverLiftsThePeakAboveFullScale) {
  // RMS 0.1 with a peak of 0.8: the -10 dBFS target would need 3.16, the peak allows 1.25.
  std::vector<float> samples(44100, 0.0f);
  double sum = 0;
  samples[0] = 0.8f;
  sum += 0.64;
  // Solves for the level that brings the total energy to 0.01 * 44100 = 441. The spike uses 0.64
  // of it, and the other 44099 samples share 440.36, about 0.0999 each.
  const double fill = std::sqrt((0.01 * 44100 - sum) / 44099.0);
  for (std::size_t i = 1; i < samples.size(); ++i) samples[i] = (i % 2 ? 1.0f : -1.0f) * static_cast<float>(fill);
  const auto file = writeAudio(folder_ / "spiky.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 1, samples);
  AudioNormalizer::run(file, true, -10.0f, NormalizeMode::rms);
  const auto after = readAudio(file).samples;
  EXPECT_NEAR(peakOf(after), 1.0, 1e-6);
  // The gain stops at 1 / 0.8 = 1.25, so the RMS ends at 0.1 * 1.25 = 0.125, short of the
  // requested 0.316.
  EXPECT_NEAR(rmsOf(after), 0.125, 1e-4);
}

TEST_F(AudioNormalizerTests, SilenceAndEmptyFilesAreLeftAlone) {
  // Exact zeros, samples of 1e-9 and a file without frames. None has a usable level to derive a
  // gain from, so 1e-9 must count as silence instead of being boosted enormously.
  const std::vector<std::vector<float>> contents{std::vector<float>(4410, 0.0f), std::vector<float>(4410, 1e-9f), {}};
  for (const auto& samples : contents) {
    const auto file = writeAudio(folder_ / "quiet.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 1, samples);
    const auto bytes = fileBytes(file);
    AudioNormalizer::run(file, true, 0.0f, NormalizeMode::peak);
    AudioNormalizer::run(file, true, -20.0f, NormalizeMode::rms);
    EXPECT_EQ(fileBytes(file), bytes);
  }
}

TEST_F(AudioNormalizerTests, AFailureLeavesTheOriginalUntouched) {
  // Unreadable input: nothing is written anywhere.
  const auto text = folder_ / "notes.wav";
  // The unnamed stream is destroyed at the end of this statement, so the text is flushed and
  // closed before the normaliser opens the file.
  std::ofstream(text) << "not audio";
  EXPECT_THROW(AudioNormalizer::run(text, true, 0.0f, NormalizeMode::peak), platform::AudioFileError);

  // The temporary file cannot be created: with the process's descriptors capped just above those
  // in use, the reader gets the last one and the writer none.
  const auto file = writeAudio(folder_ / "keep.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1,
                               testing::sine(44100, 440, 44100, 0.25f));
  const auto bytes = fileBytes(file);
  rlimit original{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &original), 0);
  // dup returns the lowest unused descriptor, and closing it makes that number available again.
  // This finds where the next open will land without assuming how many are in use.
  const int lowestFree = dup(0);
  ASSERT_GE(lowestFree, 0);
  close(lowestFree);
  rlimit capped = original;
  // The limit is one more than the highest descriptor allowed. If 5 is the lowest free, a limit of
  // 6 lets the reader take 5 and makes the next open fail. Only the soft limit changes, so it can
  // be raised back without privileges.
  capped.rlim_cur = static_cast<rlim_t>(lowestFree + 1);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &capped), 0);
  // The outcome is kept in a flag so that the limit is restored before anything is checked.
  // fileBytes and names need descriptors of their own.
  bool threw = false;
  try {
    AudioNormalizer::run(file, true, 0.0f, NormalizeMode::peak);
  } catch (const std::exception&) {
    threw = true;
  }
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &original), 0);
  EXPECT_TRUE(threw);
  EXPECT_EQ(fileBytes(file), bytes);
  EXPECT_THAT(folder_.names(), ElementsAre("keep.wav", "notes.wav"));

  // With descriptors back, the same call succeeds and replaces the file in one step.
  AudioNormalizer::run(file, true, 0.0f, NormalizeMode::peak);
  EXPECT_NE(fileBytes(file), bytes);
  EXPECT_THAT(folder_.names(), ElementsAre("keep.wav", "notes.wav"));
}

// Permission bits as the octal text `ls` users read ("0640").
std::string modeText(std::filesystem::perms mode) {
  // The mask leaves at most four octal digits, which fit with the terminator.
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode) & 07777u);
  return text;
}

// The file's names in `folder`, sorted.
std::vector<std::string> namesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(AudioNormalizerTests, TheRewrittenFileKeepsItsPermissions) {
  namespace fs = std::filesystem;
  // A private stem must not come back readable by others, nor a shared one lose its group's access.
  for (const fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0664), fs::perms(0444)}) {
    const auto file = writeAudio(folder_ / "stem.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 1,
                                 testing::sine(44100, 440, 44100, 0.25f));
    fs::permissions(file, mode, fs::perm_options::replace);
    AudioNormalizer::run(file, true, 0.0f, NormalizeMode::peak);
    EXPECT_NEAR(peakOf(readAudio(file).samples), 1.0, 1e-4) << modeText(mode);
    EXPECT_EQ(modeText(fs::status(file).permissions()), modeText(mode));
    EXPECT_THAT(folder_.names(), ElementsAre("stem.wav"));
    // Each mode starts from a newly created file, as an ordinary user could not reopen a read-only
    // one for writing.
    fs::remove(file);
  }
}

TEST_F(AudioNormalizerTests, ALinkIsNormalisedThroughToItsTargetAndStaysALink) {
  namespace fs = std::filesystem;
  // The last link listed must be Kick.wav, because the test normalises through that name and
  // compares its target with links.back().
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // (link in links/, what it points to), in order
  };
  // The relative targets are resolved from the folder holding the link, so "../stems/Kick.wav"
  // leads from links/ to this folder.
  const fs::path stems = folder_ / "stems";
  const std::vector<Case> cases{
      {"relative link", {{"Kick.wav", "../stems/Kick.wav"}}},
      {"absolute link", {{"Kick.wav", (stems / "Kick.wav").string()}}},
      {"link to a link", {{"Inner.wav", "../stems/Kick.wav"}, {"Kick.wav", "Inner.wav"}}},
  };
  for (const auto& c : cases) {
    fs::create_directories(stems);
    fs::create_directories(folder_ / "links");
    const auto target = writeAudio(stems / "Kick.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 44100, 2, stereoTone(0.25f));
    fs::permissions(target, fs::perms(0640), fs::perm_options::replace);
    for (const auto& [name, pointsTo] : c.links) fs::create_symlink(pointsTo, folder_ / "links" / name);
    const fs::path link = folder_ / "links" / "Kick.wav";

    AudioNormalizer::run(link, true, 0.0f, NormalizeMode::peak);

    EXPECT_TRUE(fs::is_symlink(link)) << c.what;
    // Compares the stored link text, so a link rewritten to another path for the same file would
    // fail.
    EXPECT_EQ(fs::read_symlink(link), c.links.back().second) << c.what;
    // symlink_status does not follow links, so this proves the target itself is still a plain
    // file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target))) << c.what;
    EXPECT_NEAR(peakOf(readAudio(target).samples), 1.0, 1e-4) << c.what;
    EXPECT_EQ(modeText(fs::status(target).permissions()), "0640") << c.what;
    // The temporary sibling lived beside the target and is gone; nothing was left beside the link.
    EXPECT_THAT(namesIn(stems), ElementsAre("Kick.wav")) << c.what;
    // One name per created link: two for the link to a link, one otherwise.
    EXPECT_EQ(namesIn(folder_ / "links").size(), c.links.size()) << c.what;
    fs::remove_all(stems);
    fs::remove_all(folder_ / "links");
  }
}

TEST_F(AudioNormalizerTests, TheRewriteGoesToAFreshUuidNamedSibling) {
  const auto file = folder_ / "Drums Mix.aiff";
  const auto first = AudioNormalizer::temporarySibling(file);
  const auto second = AudioNormalizer::temporarySibling(file);
  EXPECT_EQ(first.parent_path(), folder_.path());
  EXPECT_EQ(first.extension(), ".aiff");
  // A UUID in text form is 32 hexadecimal digits and four hyphens, 36 characters. Nothing of the
  // original stem is kept, only the extension.
  EXPECT_EQ(first.stem().string().size(), 36u);
  EXPECT_TRUE(platform::Uuid::parse(first.stem().string()).has_value());
  EXPECT_NE(first, second);
}

TEST_F(AudioNormalizerTests, FilesThatBelongTogetherGetOneGainAndAFailureRewritesNone) {
  // The louder file, at 0.5, sets the shared gain of 2. Normalised alone, this one would get 4 and
  // the balance between the two would be lost.
  const auto left = writeAudio(folder_ / "Mix.L.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 44100, 1,
                               testing::sine(44100, 440, 44100, 0.25f));
  const auto right = writeAudio(folder_ / "Mix.R.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 44100, 1,
                                testing::sine(44100, 440, 44100, 0.5f));
  AudioNormalizer::runTogether({left, right}, true, 0.0f, NormalizeMode::peak);
  // The louder file reaches the ceiling; the quieter keeps its distance below it.
  EXPECT_NEAR(peakOf(readAudio(left).samples), 0.5, 1e-4);
  EXPECT_NEAR(peakOf(readAudio(right).samples), 1.0, 1e-4);

  // One member that cannot be read: neither is rewritten.
  const auto quiet = writeAudio(folder_ / "Quiet.L.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 44100, 1,
                                testing::sine(44100, 440, 44100, 0.25f));
  const auto before = fileBytes(quiet);
  // Quiet.R.wav was never created, so reading it fails. The readable file comes first in the list,
  // which would expose a version that rewrites each file before it has read the next.
  EXPECT_THROW(AudioNormalizer::runTogether({quiet, folder_ / "Quiet.R.wav"}, true, 0.0f, NormalizeMode::peak),
               platform::AudioFileError);
  EXPECT_EQ(fileBytes(quiet), before);
}

}  // namespace
}  // namespace orvin2
