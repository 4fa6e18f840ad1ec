/*
 * Runs raw track names through the normaliser and checks both of its results. The cleaned text
 * loses an audio extension and tempo marks but keeps its original characters. The normalised text
 * is then folded to ASCII with each run of separators reduced to one space. A second test fixes
 * the list of extensions.
 */
#include "VardaRenameKit/Normalizer.h"

#include "RenameTestSupport.h"

#include <gtest/gtest.h>

namespace varda::rename {
namespace {

TEST(NormalizerTest, CleansAndNormalisesNames) {
  struct Case {
    std::string input;
    std::string cleaned;
    std::string normalized;
  };
  // Edges are not trimmed: "Bass 120bpm.aif" keeps its space. A tempo mark takes two or three
  // digits, so "9bpm" stays and "1120bpm" leaves "1". In the full-width case the literal is split
  // before "bpm" because "b" is a hex digit and would be read as part of the escape \x90.
  const Case cases[] = {
      {"Kick_In 01.wav", "Kick_In 01", "Kick In 01"},
      {"Bass 120bpm.aif", "Bass ", "Bass "},
      {"Loop_128bpm_Am", "Loop__Am", "Loop Am"},
      {"Pad 90 BPM", "Pad 90 BPM", "Pad 90 BPM"},
      {"1120bpm", "1", "1"},
      {"90bpm", "", ""},
      {"9bpm", "9bpm", "9bpm"},
      {"kick.WAV", "kick", "kick"},
      {"Horns.alt", "Horns.alt", "Horns alt"},
      {"Vox.final.mp3", "Vox.final", "Vox final"},
      {"Caf\xC3\xA9 Strings", "Caf\xC3\xA9 Strings", "Cafe Strings"},
      {"Snare (top)", "Snare (top)", "Snare top "},
      {"OH L+R", "OH L+R", "OH L R"},
      {"  Gtr -- DI  ", "  Gtr -- DI  ", " Gtr DI "},
      {"\xE9\xBC\x93\xE9\x9F\xB3", "\xE9\xBC\x93\xE9\x9F\xB3", ""},  // CJK ideographs vanish
      {"", "", ""},
      {"take.txt", "take.txt", "take txt"},
      {"\xEF\xBC\xA7\xEF\xBD\x94\xEF\xBD\x92", "\xEF\xBC\xA7\xEF\xBD\x94\xEF\xBD\x92", "Gtr"},  // full-width
      // Full-width digits are not ASCII when BPM marks are looked for, so the mark stays.
      {"Pad \xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x90" "bpm", "Pad \xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x90" "bpm", "Pad 120bpm"},
      {"Loop 128BPM", "Loop 128BPM", "Loop 128BPM"},  // only lower-case marks
      {"Drums 1234bpm", "Drums 1", "Drums 1"},        // the last three digits go
      {"Bass.Wav.aiff", "Bass.Wav", "Bass Wav"},      // one extension only
  };
  for (const auto& c : cases) {
    const auto result = Normalizer::normalizeBytes(c.input);
    EXPECT_EQ(result.cleaned, c.cleaned) << c.input;
    // The normalised result is a byte sequence and is turned into text for the comparison.
    EXPECT_EQ(test::textOf(result.normalized), c.normalized) << c.input;
  }
}

TEST(NormalizerTest, KnowsTheFourteenAudioExtensionsInAnyCase) {
  for (const char* extension :
       {"wav", "wave", "bwf", "aif", "aiff", "aifc", "caf", "mp3", "m4a", "aac", "flac", "ogg", "opus", "wma"}) {
    EXPECT_TRUE(Normalizer::isAudioExtension(extension)) << extension;
  }
  EXPECT_TRUE(Normalizer::isAudioExtension("FLAC"));
  // The comparison is exact apart from case: a trailing space or an additional letter is enough to
  // fail.
  for (const char* other : {"", "txt", "mid", "wav ", "aiffx"}) EXPECT_FALSE(Normalizer::isAudioExtension(other)) << other;
}

}  // namespace
}  // namespace varda::rename
