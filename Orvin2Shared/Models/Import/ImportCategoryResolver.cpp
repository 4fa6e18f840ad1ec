/*
 * Matches what is known about a track against the user's category list, one kind of evidence at a
 * time. Each matching step returns a pointer into the caller's list, or null when it finds
 * nothing, and the public operations chain the steps and copy the category found. A recognition
 * verdict first tries its file name and instrument words, and needs confidence to go on to the
 * full cascade. Nothing is kept between calls.
 */
#include "Orvin2Shared/Models/Import/ImportCategoryResolver.h"

#include <algorithm>
#include <cstddef>
#include <set>

#include "Orvin2Shared/Models/Classification/RecognitionLabelNames.h"

namespace orvin2 {
namespace {

using Categories = std::vector<ImportCategoryDefault>;

// Turns a step's pointer into a value of its own, so the result stays usable after the caller's
// list changes or goes away.
std::optional<ImportCategoryDefault> copyOf(const ImportCategoryDefault* category) {
  if (category == nullptr) return std::nullopt;
  return *category;
}

// Whether `run` occurs as one unbroken run of equal words in `words`.
bool containsRun(const std::vector<std::string>& words, const std::vector<std::string>& run) {
  // An empty run has to be refused here: std::search finds an empty sequence at the start, so a
  // custom instrument without words would match every file name that has words.
  if (run.empty() || run.size() > words.size()) return false;
  return std::search(words.begin(), words.end(), run.begin(), run.end()) != words.end();
}

const ImportCategoryDefault* customWordOwner(const std::optional<std::string>& fileName, const Categories& categories) {
  if (!fileName || categories.empty()) return nullptr;
  const std::vector<std::string> fileWords = ImportCategoryDefault::nameWords(*fileName);
  if (fileWords.empty()) return nullptr;
  // Categories form the outer loop, so list order decides and not the position in the file name:
  // for "Kick_Snare.wav", a first category with custom "Snare" beats a second one with "Kick".
  for (const ImportCategoryDefault& category : categories) {
    for (const InstrumentType& instrument : category.instruments) {
      if (instrument.isCustom && containsRun(fileWords, ImportCategoryDefault::nameWords(instrument.id))) {
        return &category;
      }
    }
  }
  return nullptr;
}

const ImportCategoryDefault* firstClaimant(const std::vector<std::string>& labels, const Categories& categories) {
  // Labels form the outer loop, the reverse of customWordOwner: with labels "kick", "bass", a
  // later category claiming "kick" beats an earlier one claiming only "bass".
  for (const std::string& label : labels) {
    for (const ImportCategoryDefault& category : categories) {
      if (category.claimsInstrument(label)) return &category;
    }
  }
  return nullptr;
}

const ImportCategoryDefault* firstNamedAs(const std::vector<std::string>& labels, const Categories& categories) {
  if (categories.empty()) return nullptr;
  std::vector<std::string> categoryNames;
  categoryNames.reserve(categories.size());
  // Normalises each name once, not once per label; entry i must stay in step with categories[i],
  // which the search below relies on.
  for (const ImportCategoryDefault& category : categories) {
    categoryNames.push_back(ImportCategoryDefault::normalizedLabel(category.name));
  }
  for (const std::string& label : labels) {
    const std::string wanted = ImportCategoryDefault::normalizedLabel(label);
    for (std::size_t i = 0; i < categories.size(); ++i) {
      if (categoryNames[i] == wanted) return &categories[i];
    }
  }
  return nullptr;
}

std::size_t sharedCount(const std::set<std::string>& a, const std::set<std::string>& b) {
  std::size_t count = 0;
  // A set holds a token at most once, so count adds 0 or 1 and the sum is the size of the
  // intersection.
  for (const std::string& token : a) count += b.count(token);
  return count;
}

// The category whose name shares the most significant tokens with any one of `words`, at least
// one; the earlier category keeps a tie.
const ImportCategoryDefault* bestTokenOverlap(const std::vector<std::string>& words, const Categories& categories) {
  std::vector<std::set<std::string>> wordTokens;
  wordTokens.reserve(words.size());
  for (const std::string& word : words) wordTokens.push_back(ImportCategoryDefault::significantTokens(word));

  const ImportCategoryDefault* best = nullptr;
  std::size_t bestScore = 0;
  for (const ImportCategoryDefault& category : categories) {
    const std::set<std::string> nameTokens = ImportCategoryDefault::significantTokens(category.name);
    std::size_t score = 0;
    // The score is the best single word, not a sum: a name with tokens {lead, vocal} scores 1
    // against the separate words {lead} and {vocal}, but 2 against one word holding both.
    for (const auto& tokens : wordTokens) score = std::max(score, sharedCount(nameTokens, tokens));
    if (score >= 1 && (best == nullptr || score > bestScore)) {
      best = &category;
      bestScore = score;
    }
  }
  return best;
}

}  // namespace

ImportCategoryResolution ImportCategoryResolver::resolution(const std::optional<AudioClassification>& classification,
                                                            const Categories& categories) {
  if (!classification) return ImportCategoryResolution::unclassified();
  if (const auto* category = customWordOwner(classification->fileName, categories)) {
    return ImportCategoryResolution::configured(*category);
  }
  if (const auto* category = firstClaimant(classification->instruments, categories)) {
    return ImportCategoryResolution::configured(*category);
  }
  // This test must stay below the two steps above, which also count for an unsure verdict; moved
  // up, it would discard their matches.
  if (!classification->isConfident) return ImportCategoryResolution::unclassified();

  std::vector<std::string> labels;
  if (classification->namingCategory) labels.push_back(*classification->namingCategory);
  labels.push_back(classification->label);
  // No file name is passed because the custom-word step has already failed for it. The instrument
  // words go in again since the token overlap step also uses them.
  if (auto category = resolve(classification->instruments, labels, std::nullopt, categories)) {
    return ImportCategoryResolution::configured(std::move(*category));
  }
  return ImportCategoryResolution::unconfigured(classification->label,
                                                RecognitionLabelNames::displayName(classification->label));
}

std::optional<ImportCategoryDefault> ImportCategoryResolver::resolve(const std::vector<std::string>& instruments,
                                                                     const std::vector<std::string>& labels,
                                                                     const std::optional<std::string>& fileName,
                                                                     const Categories& categories) {
  if (const auto* category = customWordOwner(fileName, categories)) return *category;
  if (const auto* category = firstClaimant(instruments, categories)) return *category;
  if (const auto* category = firstClaimant(labels, categories)) return *category;
  if (const auto* category = firstNamedAs(labels, categories)) return *category;
  // Joining the two lists loses nothing, as the overlap step takes the highest score over all
  // words whatever their order.
  std::vector<std::string> words = instruments;
  words.insert(words.end(), labels.begin(), labels.end());
  return copyOf(bestTokenOverlap(words, categories));
}

std::optional<ImportCategoryDefault> ImportCategoryResolver::categoryClaimingCustomWord(
    const std::optional<std::string>& fileName, const Categories& categories) {
  return copyOf(customWordOwner(fileName, categories));
}

std::optional<ImportCategoryDefault> ImportCategoryResolver::firstCategoryClaiming(
    const std::vector<std::string>& labels, const Categories& categories) {
  return copyOf(firstClaimant(labels, categories));
}

}  // namespace orvin2
