// Normalizer: reduces a track or file name to the plain form keywords are matched in.
//
// The one normaliser of the kit: the knowledge-base compiler passes every keyword form through it
// and the classifier passes every name through it, so both meet in the same form. It removes a
// trailing audio extension and BPM marks ("128bpm"), folds the text to 7 bits (accents fall away,
// full-width forms become plain letters, characters without a 7-bit decomposition vanish) and
// turns every run of other characters into one space. Letter case is kept; the pipeline lowers the
// bytes itself before searching.
//
// Ill-formed UTF-8 is read as described in Platform/Text/Utf8.h. Pure; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varda::rename {

class Normalizer {
 public:
  Normalizer() = delete;

  struct Result {
    // The name without its audio extension and BPM marks, otherwise unchanged.
    std::string cleaned;
    // ASCII letters (either case), digits and single spaces; a leading or trailing separator
    // leaves one space.
    std::vector<std::uint8_t> normalized;
  };

  static Result normalizeBytes(std::string_view text);

  // `text` without BPM marks: two or three ASCII digits directly followed by lower-case "bpm". In a
  // longer run of digits only the last two or three go. Texts of 4 bytes or fewer, and texts
  // without "bpm", come back unchanged.
  static std::string stripBPM(std::string_view text);

  // Whether `extension` (any case) is one of the 14 audio file extensions.
  static bool isAudioExtension(std::string_view extension);
};

}  // namespace varda::rename
