// InstrumentWordFilters: what the instrument-word editor of an import category lists: the claimed
// words passing the Claimed tab's filter, the library words the category may still claim, and how
// a library word is shown.
//
// The editor's view model calls them on every redraw; they are pure and safe on any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelUI/Models/Settings/InstrumentVocabulary.h"
#include "Orvin2Shared/Models/Import/InstrumentType.h"

namespace orvin2 {

class InstrumentWordFilters final {
 public:
  InstrumentWordFilters() = delete;

  // The claimed words, in order, whose name or id contains the query (trimmed, letter case ignored;
  // accents and plurals count: "kicks" finds no "kick"). A blank query passes every word.
  static std::vector<InstrumentType> claimed(const std::vector<InstrumentType>& words, std::string_view query);

  // The vocabulary's families with only the words the category does not hold in an equivalent
  // form (ImportCategoryDefault::normalizedLabel) and, for a non-blank query, containing it
  // (lower-cased); families left empty are dropped. Words other categories hold stay.
  static std::vector<InstrumentVocabulary::Family> library(const std::vector<InstrumentType>& claimedWords,
                                                           std::string_view query);

  // How a library word is shown: "SFX", "HiHat", else each space-separated part capitalised.
  static std::string displayForm(std::string_view canonical);

  // Whether the claimed list holds both built-in and custom words (the sections get headings then).
  static bool hasBothKinds(const std::vector<InstrumentType>& words);
};

}  // namespace orvin2
