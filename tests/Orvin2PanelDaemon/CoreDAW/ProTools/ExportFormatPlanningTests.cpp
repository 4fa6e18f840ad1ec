/*
 * Checks how the audio formats chosen for an export become a flat list of bounce requests, and how
 * a request is labelled. resolveFormats walks the formats in order, decides for each whether its
 * suffix goes into the file name, and puts an MP3 twin right behind a format that asks for one.
 * appendFormat applies the same twin rule to a single request. Because the order of the list
 * carries meaning, the tests compare whole lists of suffixes or types.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ExportFormatPlanning.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace orvin2 {
namespace {

// Sets type, rate and depth and leaves the other fields at their defaults, so a test changes just
// the one it is about.
MultipleAudioFormat format(AudioFormat type, std::int64_t rate, std::int64_t depth) {
  MultipleAudioFormat f;
  f.audioFormat = type;
  f.sampleRate = rate;
  f.bitDepth = depth;
  return f;
}

// Reduces requests to their suffixes in list order, so a failure prints the whole sequence.
std::vector<std::string> suffixes(const std::vector<FormatBounceRequest>& requests) {
  std::vector<std::string> texts;
  for (const FormatBounceRequest& request : requests) texts.push_back(request.suffix);
  return texts;
}

std::vector<AudioFormat> types(const std::vector<FormatBounceRequest>& requests) {
  std::vector<AudioFormat> result;
  for (const FormatBounceRequest& request : requests) result.push_back(request.audioFormat);
  return result;
}

// Three rules in order of strength: an explicit flag on the format, then the prefix setting, then
// the position, by which all but the first carry a suffix. So an explicit false beats the prefix
// setting, and an explicit true gives even the first format one.
TEST(ExportFormatPlanning, SuffixFollowsPositionPrefixFlagAndExplicitChoice) {
  struct Case {
    const char* name;
    // Three states: true, false and unset, written {}, which leaves the decision to the other two
    // rules.
    std::vector<std::optional<bool>> addFormatToFileName;
    bool usePrefixSampleRate;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"unset, no prefix: all but the first", {{}, {}, {}}, false, {"", "48k_24bit", "48k_24bit"}},
      {"unset, prefix: all", {{}, {}, {}}, true, {"48k_24bit", "48k_24bit", "48k_24bit"}},
      {"explicit false later wins over prefix", {{}, {}, false}, true, {"48k_24bit", "48k_24bit", ""}},
      {"explicit true first wins", {true, {}, {}}, false, {"48k_24bit", "48k_24bit", "48k_24bit"}},
  };
  for (const Case& c : cases) {
    std::vector<MultipleAudioFormat> formats;
    for (const std::optional<bool>& flag : c.addFormatToFileName) {
      // All formats are alike, so a difference between suffixes can come from the flags or the
      // position alone.
      MultipleAudioFormat f = format(AudioFormat::wav, 48000, 24);
      f.addFormatToFileName = flag;
      formats.push_back(f);
    }
    EXPECT_EQ(suffixes(ExportFormatPlanning::resolveFormats(formats, c.usePrefixSampleRate, false)), c.expected)
        << c.name;
  }
}

// The default style drops the fraction of the rate, 44100 giving "44k", while kiloHertzBits keeps
// it as "44.1kHz". The prefix setting is on so that the first format shows its suffix as well.
TEST(ExportFormatPlanning, SuffixUsesTheFormatsStyleElseUnderscoreBit) {
  MultipleAudioFormat plain = format(AudioFormat::aiff, 44100, 16);
  MultipleAudioFormat kilohertz = format(AudioFormat::wav, 44100, 16);
  kilohertz.formatSuffixStyle = FormatSuffixStyle::kiloHertzBits;
  MultipleAudioFormat at = format(AudioFormat::wav, 96000, 32);
  at.formatSuffixStyle = FormatSuffixStyle::atBits;
  EXPECT_EQ(suffixes(ExportFormatPlanning::resolveFormats({plain, kilohertz, at}, true, false)),
            (std::vector<std::string>{"44k_16bit", "44.1kHz16b", "96k@32b"}));
}

// Three formats give five requests: wav and its twin, the mp3 alone, since it would only repeat
// itself, then aiff and its twin.
TEST(ExportFormatPlanning, Mp3TwinFollowsItsFormatWithTheSameSuffix) {
  MultipleAudioFormat wav = format(AudioFormat::wav, 48000, 24);
  wav.includeMp3 = true;
  MultipleAudioFormat mp3 = format(AudioFormat::mp3, 44100, 16);
  mp3.includeMp3 = true;
  MultipleAudioFormat aiff = format(AudioFormat::aiff, 44100, 16);
  aiff.includeMp3 = true;

  const std::vector<FormatBounceRequest> requests = ExportFormatPlanning::resolveFormats({wav, mp3, aiff}, false, false);
  EXPECT_EQ(types(requests), (std::vector<AudioFormat>{AudioFormat::wav, AudioFormat::mp3, AudioFormat::mp3,
                                                       AudioFormat::aiff, AudioFormat::mp3}));
  // The twin is its format in every field but the file type.
  FormatBounceRequest twin = requests[1];
  // With the type set back, one comparison covers all the remaining fields, including any added to
  // the struct's equality later.
  twin.audioFormat = AudioFormat::wav;
  EXPECT_EQ(twin, requests[0]);
  // The last request is the aiff's twin: it keeps the suffix and rate of the aiff, not those of
  // the wav at the front.
  EXPECT_EQ(requests[4].suffix, "44k_16bit");
  EXPECT_EQ(requests[4].sampleRate, 44100);
  EXPECT_TRUE(ExportFormatPlanning::resolveFormats({}, true, true).empty());
}

// The last argument of resolveFormats and the format's own flag are joined by "or": switched off,
// it leaves own.addToProject standing; switched on, it sets the field for both requests.
TEST(ExportFormatPlanning, RequestCarriesTheFormatsFieldsAndTheAddToProjectEitherWay) {
  MultipleAudioFormat f = format(AudioFormat::aiff, 88200, 32);
  f.fileFormat = FileFormat::multipleMono;
  f.mp3Quality = MP3Quality::low;
  f.bypassEffects = true;
  MultipleAudioFormat own = format(AudioFormat::wav, 48000, 24);
  own.addToProject = true;

  const std::vector<FormatBounceRequest> off = ExportFormatPlanning::resolveFormats({f, own}, false, false);
  // The suffix is empty because this is the first format and the prefix setting is off.
  EXPECT_EQ(off[0], (FormatBounceRequest{.audioFormat = AudioFormat::aiff,
                                         .bitDepth = 32,
                                         .sampleRate = 88200,
                                         .mp3Quality = MP3Quality::low,
                                         .suffix = "",
                                         .fileFormat = FileFormat::multipleMono,
                                         .addToProject = false,
                                         .bypassEffects = true}));
  EXPECT_TRUE(off[1].addToProject);
  const std::vector<FormatBounceRequest> on = ExportFormatPlanning::resolveFormats({f, own}, false, true);
  EXPECT_TRUE(on[0].addToProject);
  EXPECT_TRUE(on[1].addToProject);
}

// New requests go behind those already in the list, and the aiff at the front stays untouched. An
// mp3 request gets no twin even when one is asked for.
TEST(ExportFormatPlanning, AppendFormatAddsTheTwinOnlyForNonMp3WhenAsked) {
  struct Case {
    AudioFormat type;
    bool alsoMp3;
    std::vector<AudioFormat> expected;
  };
  const std::vector<Case> cases = {
      {AudioFormat::wav, true, {AudioFormat::aiff, AudioFormat::wav, AudioFormat::mp3}},
      {AudioFormat::wav, false, {AudioFormat::aiff, AudioFormat::wav}},
      {AudioFormat::mp3, true, {AudioFormat::aiff, AudioFormat::mp3}},
  };
  for (const Case& c : cases) {
    std::vector<FormatBounceRequest> list{FormatBounceRequest{.audioFormat = AudioFormat::aiff}};
    ExportFormatPlanning::appendFormat(FormatBounceRequest{.audioFormat = c.type, .suffix = "x"}, c.alsoMp3, list);
    EXPECT_EQ(types(list), c.expected);
    // In the first row the last entry is the twin, so this also checks that it takes over the
    // suffix.
    EXPECT_EQ(list.back().suffix, "x");
  }
}

// Rates are cut to whole kilohertz, not rounded up or written with a fraction: 44100 gives "44k"
// and 88200 gives "88k". The requests are multiple mono, and the label does not mention it.
TEST(ExportFormatPlanning, FormatLabel) {
  struct Case {
    AudioFormat type;
    int rate;
    int depth;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {AudioFormat::wav, 48000, 24, "WAV 48k/24b"},
      {AudioFormat::aiff, 44100, 16, "AIFF 44k/16b"},
      {AudioFormat::mp3, 88200, 32, "MP3 88k/32b"},
      {AudioFormat::wav, 192000, 24, "WAV 192k/24b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExportFormatPlanning::formatLabel(FormatBounceRequest{.audioFormat = c.type,
                                                                    .bitDepth = c.depth,
                                                                    .sampleRate = c.rate,
                                                                    .fileFormat = FileFormat::multipleMono}),
              c.expected);
  }
}

}  // namespace
}  // namespace orvin2
