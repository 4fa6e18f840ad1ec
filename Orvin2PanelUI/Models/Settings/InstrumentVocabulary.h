// InstrumentVocabulary: the built-in instrument words, in twelve families, each with a display name,
// the factory category its words seed and its canonical words.
//
// The factory import categories are seeded from these words (ImportDefaults::seedCategories); the
// instrument-word editor of the settings lists the families as a library to pick from; the
// vocabulary distribution uses them as fall-back donors.
//
// Constant tables built once on first use; safe to read from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Orvin2Shared/Models/Import/InstrumentType.h"

namespace orvin2 {

class InstrumentVocabulary final {
 public:
  InstrumentVocabulary() = delete;

  struct Family {
    // Lower-case key; the family's identity.
    std::string id;
    std::string name;
    // The id of the family whose factory category these words belong to.
    std::string seedID;
    // The words in ascending code-point order (a space sorts before every letter).
    std::vector<std::string> canonicals;
  };

  // The twelve families, in their fixed order.
  static const std::vector<Family>& families();
  // The drums family's words then the percussion family's, each in listed order (unsorted).
  static const std::vector<std::string>& drums();
  // The vocals family's words then the backing vocals family's, in listed order (unsorted).
  static const std::vector<std::string>& vocals();
  // The listed (unsorted) words of the family `id`; empty for an unknown family.
  static std::vector<std::string> listedWords(std::string_view id);

  // One built-in instrument word per word, same length and order, duplicates kept: `id` the word
  // unchanged, `name` its display name, `isCustom` clear.
  static std::vector<InstrumentType> instruments(const std::vector<std::string>& words);

  // "sfx" gives "SFX", "hihat" gives "HiHat"; any other word is capitalised word by word between
  // spaces, tabs and line breaks ("drum machine" gives "Drum Machine", "SFX" gives "Sfx").
  static std::string displayName(std::string_view word);
};

}  // namespace orvin2
