/*
 * Filters the two lists of the word editor and formats library words. Both filters pass the typed
 * query through queryForm() once and then match by substring with containsQuery(). The library
 * list also drops words already claimed, comparing normalised labels instead of raw spellings.
 * Inputs are left unchanged and results are new vectors.
 */
#include "Orvin2PanelUI/Screens/Settings/InstrumentWordFilters.h"

#include <algorithm>
#include <unordered_set>

#include "Orvin2Shared/Models/Import/ImportCategoryDefault.h"
#include "Platform/Text/CaseMapping.h"
#include "Platform/Text/CharacterSet.h"

namespace orvin2 {
namespace {

// A query of only spaces or line breaks becomes empty, which both callers read as "no filter".
std::string queryForm(std::string_view query) {
  return platform::CaseMapping::lowercased(platform::CharacterSet::whitespacesAndNewlines().trim(query));
}

// Expects a query already in queryForm(); only the text is lower-cased here, so a raw "Kick" would
// never match.
bool containsQuery(std::string_view text, const std::string& query) {
  return platform::CaseMapping::lowercased(text).find(query) != std::string::npos;
}

}  // namespace

std::vector<InstrumentType> InstrumentWordFilters::claimed(const std::vector<InstrumentType>& words,
                                                           std::string_view query) {
  const std::string q = queryForm(query);
  if (q.empty()) return words;
  std::vector<InstrumentType> kept;
  std::copy_if(words.begin(), words.end(), std::back_inserter(kept), [&](const InstrumentType& word) {
    // The id is searched too, so a word can match on text that its name does not contain.
    return containsQuery(word.name, q) || containsQuery(word.id, q);
  });
  return kept;
}

std::vector<InstrumentVocabulary::Family> InstrumentWordFilters::library(const std::vector<InstrumentType>& claimedWords,
                                                                         std::string_view query) {
  std::unordered_set<std::string> held;
  // Claimed words are compared by id, not by name, normalised the same way as the library words
  // below.
  for (const InstrumentType& word : claimedWords) held.insert(ImportCategoryDefault::normalizedLabel(word.id));
  const std::string q = queryForm(query);
  std::vector<InstrumentVocabulary::Family> result;
  for (const InstrumentVocabulary::Family& family : InstrumentVocabulary::families()) {
    // Copies the family's identity with an empty word list, so the shared vocabulary stays
    // untouched.
    InstrumentVocabulary::Family kept{family.id, family.name, family.seedID, {}};
    for (const std::string& word : family.canonicals) {
      if (held.count(ImportCategoryDefault::normalizedLabel(word)) != 0) continue;
      if (!q.empty() && !containsQuery(word, q)) continue;
      kept.canonicals.push_back(word);
    }
    if (!kept.canonicals.empty()) result.push_back(std::move(kept));
  }
  return result;
}

// The two special cases match exactly, letter case included: "SFX" or "hi hat" takes the general
// path.
std::string InstrumentWordFilters::displayForm(std::string_view canonical) {
  if (canonical == "sfx") return "SFX";
  if (canonical == "hihat") return "HiHat";
  return platform::CaseMapping::capitalizedWords(canonical, platform::CharacterSet::of(" "));
}

// An empty list, or one with a single kind, gives false.
bool InstrumentWordFilters::hasBothKinds(const std::vector<InstrumentType>& words) {
  const bool builtIn = std::any_of(words.begin(), words.end(), [](const InstrumentType& w) { return !w.isCustom; });
  const bool custom = std::any_of(words.begin(), words.end(), [](const InstrumentType& w) { return w.isCustom; });
  return builtIn && custom;
}

}  // namespace orvin2
