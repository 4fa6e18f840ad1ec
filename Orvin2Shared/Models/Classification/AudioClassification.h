// AudioClassification: the verdict on what one audio file contains.
//
// It holds the winning label and the confidence in it, the ranked candidates, whether the verdict
// counts as confident, and what the file's name said: the track-name classifier's category and the
// instrument words it found, and the file name itself. Two producers make verdicts: the helper's
// sound classifier (every class of its model as a candidate, no naming category, no instrument
// words, no file name) and the panel's recognition service, which tries the file name first and
// keeps the name's instrument words and the file name when it falls back on the helper's answer.
// The helper's classification reply carries every field but `fileName`, so a verdict rebuilt from
// it has none. The panel keeps one verdict per file; the import category resolver reads its label,
// naming category, instrument words, file name and confidence flag.
//
// Both processes share the same fields and stored form. Equality compares all seven fields (the
// confidence as a floating-point number, the candidates and instrument words element by element in
// order, an absent text equal only to an absent one); the record is deliberately not hashable.
// A plain value; use it from any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Orvin2Shared/Models/Classification/Candidate.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct AudioClassification {
  // The winning label.
  std::string label;
  // The confidence in `label`, from 0 to 1.
  double confidence = 0;
  // The labels considered, most confident first; may be empty, and `label` need not be among them.
  std::vector<Candidate> candidates;
  // The track-name classifier's category for the file name.
  std::optional<std::string> namingCategory;
  // Instrument words found in the file name.
  std::vector<std::string> instruments;
  // The name of the file the verdict is for.
  std::optional<std::string> fileName;
  // Whether the producer counts the verdict as confident.
  bool isConfident = false;

  // Reads "label", "confidence", "candidates", "isConfident", "namingCategory", "instruments" and
  // "fileName", in that order. The first four are required: a missing key, a null, a value of the
  // wrong type or a candidate that fails fails the verdict. A missing or null "namingCategory" or
  // "fileName" gives none, a missing or null "instruments" the empty list; a present
  // "instruments" that is not a list of texts fails. Unknown keys are ignored.
  static AudioClassification decode(const platform::Decoder& decoder);
  // Writes "label", "confidence", "candidates", "isConfident", then "namingCategory" when present,
  // "instruments" always (an empty list when there are none) and "fileName" when present. Note that
  // "isConfident" is written right after "candidates", not last as the field is declared.
  platform::Value encode() const;

  friend bool operator==(const AudioClassification&, const AudioClassification&) = default;
};

}  // namespace orvin2
