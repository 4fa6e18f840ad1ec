// ModelGuess: a model resolver's answer for a name without an instrument hit.
//
// VardaClassifier::classify takes it in place of its own (empty) verdict: the category upper-cased,
// the instrument as given, and the confidence as given.
#pragma once

#include <string>

namespace varda::rename {

struct ModelGuess {
  std::string category;
  std::string instrument;
  double confidence = 0;

  friend bool operator==(const ModelGuess&, const ModelGuess&) = default;
};

}  // namespace varda::rename
