// RecognitionVocabulary: the vocabulary that joins the panel's two judges of what a dropped file
// holds (the helper's RecognitionLabels is the sound classifier's own list of labels).
//
// The track-name classifier names categories ("DRUMS", "BACKING VOCALS"); the helper's sound
// classifier names labels ("drums", "vocal"). The recognition manager turns a telling file name into
// a verdict with label(forNamingCategory:); the export screen model, the import category resolver,
// the print rows and the home screen show labels through displayName. "synth" comes only from the
// sound classifier: no naming category maps to it.
//
// Pure; safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvin2 {

class RecognitionVocabulary final {
 public:
  RecognitionVocabulary() = delete;

  // The sound label of a naming category, compared upper-cased: BASS bass, BRASS brass, DRUMS and
  // PERCUSSION drums, GUITARS guitar, KEYBOARDS keys, SFX sfx, STRINGS strings, VOCALS and BACKING
  // VOCALS vocal, WOODWIND, WOODWINDS and WINDS woodwinds; none for any other category.
  static std::optional<std::string> label(std::string_view namingCategory);

  // What the user sees for a label ("vocal" shows as "Vocals"); see RecognitionLabelNames.
  static std::string displayName(std::string_view label);
};

}  // namespace orvin2
