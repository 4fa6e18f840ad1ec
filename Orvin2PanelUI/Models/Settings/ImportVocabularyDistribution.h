// ImportVocabularyDistribution: the instrument words a category that comes into being by name
// inherits, worked out from its name alone.
//
// A session template's folders become categories, and the settings let the user refill a category's
// words from its name; neither has the user type words. The words come from a donor: one of the
// user's categories that has words or, behind them, one of the built-in instrument families. A name
// is matched against the donors by the donor's own name, a table of aliases, each word of the name,
// the built-in dictionary's single words and, last, shared name tokens, each way with a strength.
// When several names are asked for at once, no word goes to two of them: the names whose best
// donation is the smallest choose first, and then each gets its donor's family words as extra words
// where they are still free. Names and words are compared in ImportCategoryDefault's normal form.
//
// Stateless apart from its constant alias table; nothing survives a call. Main thread, like its
// callers.
#pragma once

#include <string>
#include <vector>

#include "Orvin2Shared/Models/Import/ImportCategoryDefault.h"
#include "Orvin2Shared/Models/Import/InstrumentType.h"

namespace orvin2 {

class ImportVocabularyDistribution final {
 public:
  ImportVocabularyDistribution() = delete;

  // Exactly one word list per name, in the order of the names; a name that matches nothing gets an
  // empty list. `inheritingFrom` (the user's categories, in the user's order) is only read.
  static std::vector<std::vector<InstrumentType>> vocabularies(const std::vector<std::string>& forCategoriesNamed,
                                                               const std::vector<ImportCategoryDefault>& inheritingFrom);

  // The word list of one name, never inheriting from a category of the same (normal-form) name.
  static std::vector<InstrumentType> vocabulary(const std::string& forCategoryNamed,
                                                const std::vector<ImportCategoryDefault>& inheritingFrom);
};

}  // namespace orvin2
