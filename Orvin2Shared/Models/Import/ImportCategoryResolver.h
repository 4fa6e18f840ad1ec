// ImportCategoryResolver: which of the user's import categories a track belongs to, from what is
// known about it (its instrument words, labels such as a recognised family or a category name, and
// its file name).
//
// The import screen resolves each track's category with it, the home screen's intake each
// recognised file, and the lookup of a category by name (ImportCategoryDefault::categoryNamed)
// falls back on it. It is a fixed cascade, from the most specific evidence to the loosest, and the
// first step that finds a category ends it:
//   1. a word the user typed into a category (a custom instrument) that occurs in the file name;
//   2. a category claiming one of the instrument words;
//   3. a category claiming one of the labels;
//   4. a category whose name has the normal form of one of the labels;
//   5. the category whose name shares the most significant tokens with one of the instrument words
//      or labels.
// Wherever two categories match equally the earlier one in the user's list wins. Texts are
// compared in their normal form (ImportCategoryDefault::normalizedLabel).
//
// For a recognition verdict (`resolution`), the file name's custom words and the verdict's
// instrument words count whatever the verdict's confidence; its labels (naming category, then
// label) only count for a confident verdict, which otherwise stays unclassified.
//
// Stateless: every operation is pure, never fails, changes nothing and returns a copy of the
// chosen category; it may run on any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Orvin2Shared/Models/Classification/AudioClassification.h"
#include "Orvin2Shared/Models/Import/ImportCategoryDefault.h"
#include "Orvin2Shared/Models/Import/ImportCategoryResolution.h"

namespace orvin2 {

class ImportCategoryResolver final {
 public:
  ImportCategoryResolver() = delete;

  // The outcome for one recognition verdict: unclassified without a verdict; configured with the
  // category claiming a custom word of its file name, else the first claiming one of its
  // instrument words; for a non-confident verdict otherwise unclassified; for a confident one the
  // whole cascade over its instrument words and its labels (naming category first, no file name),
  // and when that finds nothing, unconfigured with the label and its display name
  // (RecognitionLabelNames).
  static ImportCategoryResolution resolution(const std::optional<AudioClassification>& classification,
                                             const std::vector<ImportCategoryDefault>& categories);

  // The whole cascade above; none when no step finds a category.
  static std::optional<ImportCategoryDefault> resolve(const std::vector<std::string>& instruments,
                                                      const std::vector<std::string>& labels,
                                                      const std::optional<std::string>& fileName,
                                                      const std::vector<ImportCategoryDefault>& categories);

  // Step 1: the first category, in list order, with a custom instrument whose id, cut into name
  // words (ImportCategoryDefault::nameWords), occurs as one unbroken run of equal words among the
  // words of `fileName` ("Kick In" occurs in "Kick_In_03.wav" but not in "KickIn.wav"). Custom
  // words that give no words, or more words than the file name has, never match. None without a
  // file name.
  static std::optional<ImportCategoryDefault> categoryClaimingCustomWord(
      const std::optional<std::string>& fileName, const std::vector<ImportCategoryDefault>& categories);

  // Steps 2 and 3: for each label in order, the first category in list order that claims it
  // (ImportCategoryDefault::claimsInstrument, custom words or not); the earliest label decides.
  static std::optional<ImportCategoryDefault> firstCategoryClaiming(
      const std::vector<std::string>& labels, const std::vector<ImportCategoryDefault>& categories);
};

}  // namespace orvin2
