/*
 * Shares out instrument words among category names, drawing on existing categories and the
 * built-in families. A pool of donors is built first, each name then gets its possible donations
 * in order of preference, and finally the names take turns claiming words. Claims are shared by
 * all names in one call, so no normal form is handed to two of them. Matching is done throughout
 * on normalised names, which makes plural and singular forms meet.
 */
#include "Orvin2PanelUI/Models/Settings/ImportVocabularyDistribution.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "Orvin2PanelUI/Models/Settings/InstrumentVocabulary.h"
#include "Platform/Text/CaseMapping.h"
#include "Platform/Text/CharacterProperties.h"
#include "Platform/Text/Graphemes.h"

namespace orvin2 {
namespace {

// A category that can give words, with the names handed on as extra words.
struct Donor {
  ImportCategoryDefault category;
  std::vector<std::string> familyWords;
};

// What one kind of match offers a name.
struct Donation {
  // The words are copies, so a donation doesn't depend on the donor it came from.
  std::vector<InstrumentType> words;
  std::vector<std::string> familyWords;
  // Runs from 6 for a donor of the same name down to 0 for mere shared tokens; it settles which
  // name chooses first when two best donations are equally long.
  int strength = 0;
};

// The key is compared as it stands and so must be in normal form ("string", not "strings"), while
// the family is normalised on lookup. An alias that isn't confident is tried only after every
// stronger kind of match has failed.
struct Alias {
  std::string_view key;
  std::string_view family;
  bool confident;
};

constexpr Alias kVocabularyAliases[] = {
    {"vox", "Vocals", true},      {"vocal", "Vocals", true},          {"lv", "Vocals", true},
    {"bgv", "Backing Vocals", true}, {"bv", "Backing Vocals", true},  {"lead", "Vocals", false},
    {"horn", "Brass", true},      {"woodwind", "Woodwinds", true},    {"wind", "Woodwinds", true},
    {"perc", "Percussion", true}, {"key", "Keys", true},              {"synth", "Synth", true},
    {"gtr", "Guitar", true},      {"guitar", "Guitar", true},         {"string", "Strings", true},
    {"sample", "Drums", false},   {"fx", "SFX", false},               {"sfx", "SFX", true},
};

std::string normalForm(std::string_view text) { return ImportCategoryDefault::normalizedLabel(text); }

// The normalised runs of letters and numbers of `text` that have 2 or more characters, in order.
std::vector<std::string> significantWordsOf(std::string_view text) {
  std::vector<std::string> words;
  std::string current;
  const auto close = [&] {
    std::string word = normalForm(current);
    // The length is tested after normalising. "Lead Vocals 2" gives "lead" and "vocal", and the
    // single "2" is dropped.
    if (platform::Graphemes::count(word) >= 2) words.push_back(std::move(word));
    current.clear();
  };
  for (const std::string& character : platform::Graphemes::split(platform::CaseMapping::lowercased(text))) {
    if (platform::CharacterProperties::isLetter(character) || platform::CharacterProperties::isNumber(character)) {
      current += character;
    } else if (!current.empty()) {
      close();
    }
  }
  // The last run has no separator behind it to close it.
  if (!current.empty()) close();
  return words;
}

// Inherited categories go in before the built-in families, and lookups take the first match, so
// the user's own words win over a family of the same name. A category without words is skipped,
// which lets the family step in for it.
std::vector<Donor> donorPoolOf(const std::vector<ImportCategoryDefault>& inherited) {
  std::vector<Donor> pool;
  for (const ImportCategoryDefault& category : inherited) {
    if (!category.instruments.empty()) pool.push_back(Donor{category, {category.name}});
  }
  for (const InstrumentVocabulary::Family& family : InstrumentVocabulary::families()) {
    ImportCategoryDefault category;
    category.id = family.id;
    category.name = family.name;
    category.colorArgb = 0;
    category.instruments = InstrumentVocabulary::instruments(family.canonicals);
    pool.push_back(Donor{std::move(category), {family.name, family.seedID}});
  }
  return pool;
}

// The pointer leads into the pool, so it holds only as long as the pool exists and isn't changed.
const Donor* donorNamed(std::string_view normalName, const std::vector<Donor>& pool) {
  for (const Donor& donor : pool) {
    if (normalForm(donor.category.name) == normalName) return &donor;
  }
  return nullptr;
}

const Donor* aliasDonor(std::string_view key, bool confident, const std::vector<Donor>& pool) {
  for (const Alias& alias : kVocabularyAliases) {
    if (alias.key != key) continue;
    // Each key occurs once in the table, so a differing confidence ends the search.
    if (alias.confident != confident) return nullptr;
    return donorNamed(normalForm(alias.family), pool);
  }
  return nullptr;
}

// The sorted words of the first family holding a word whose normal form is `key`, keeping those
// with a space-separated part of that normal form; nothing when no family holds such a word.
std::optional<std::vector<std::string>> dictionaryWordsNamed(std::string_view key) {
  for (const InstrumentVocabulary::Family& family : InstrumentVocabulary::families()) {
    const bool holds = std::any_of(family.canonicals.begin(), family.canonicals.end(),
                                   [&](const std::string& word) { return normalForm(word) == key; });
    if (!holds) continue;
    std::vector<std::string> matching;
    for (const std::string& word : family.canonicals) {
      std::size_t start = 0;
      while (start <= word.size()) {
        // The minimum turns "no space found" into the word's end. The last part therefore reaches
        // to the end, and the next start lies past it, which ends the loop.
        const std::size_t end = std::min(word.find(' ', start), word.size());
        const std::string_view part(word.data() + start, end - start);
        if (!part.empty() && normalForm(part) == key) {
          matching.push_back(word);
          // One matching part is enough; going on could list the same word twice.
          break;
        }
        start = end + 1;
      }
    }
    return matching;
  }
  return std::nullopt;
}

const Donor* bestTokenOverlap(std::string_view name, const std::vector<Donor>& pool) {
  const std::set<std::string> tokens = ImportCategoryDefault::significantTokens(name);
  const Donor* best = nullptr;
  std::size_t bestScore = 0;
  for (const Donor& donor : pool) {
    std::size_t score = 0;
    for (const std::string& token : ImportCategoryDefault::significantTokens(donor.category.name)) {
      score += tokens.count(token);
    }
    // The strict comparison keeps the earlier donor on a tie and leaves the result null when no
    // token is shared.
    if (score > bestScore) {
      best = &donor;
      bestScore = score;
    }
  }
  return best;
}

Donation donationOf(const Donor& donor, int strength) {
  return Donation{donor.category.instruments, donor.familyWords, strength};
}

// The order of the list matters: the caller treats the front as the best donation and falls back
// on the later ones. The full name is tried first, then its words from last to first. With a
// "Vocals" donor in the pool, "Lead Vocal" draws on it through "vocal", and the doubtful alias for
// "lead" is never consulted. The same donor may appear twice, which does no harm because only one
// donation is used.
std::vector<Donation> candidatesFor(const std::string& name, const std::vector<Donor>& pool) {
  std::vector<Donation> donations;
  const std::string normalName = normalForm(name);
  if (const Donor* donor = donorNamed(normalName, pool)) donations.push_back(donationOf(*donor, 6));
  if (const Donor* donor = aliasDonor(normalName, true, pool)) donations.push_back(donationOf(*donor, 5));
  // The words are in normal form already. Normalising them once more would take a second "s" off
  // words ending in a double "s" ("brass" would become "bra") and miss their donor.
  const std::vector<std::string> words = significantWordsOf(name);
  for (auto word = words.rbegin(); word != words.rend(); ++word) {
    if (const Donor* donor = donorNamed(*word, pool)) donations.push_back(donationOf(*donor, 4));
    if (const Donor* donor = aliasDonor(*word, true, pool)) donations.push_back(donationOf(*donor, 4));
    if (const auto dictionaryWords = dictionaryWordsNamed(*word)) {
      donations.push_back(Donation{InstrumentVocabulary::instruments(*dictionaryWords), {}, 3});
    }
  }
  // Everything below is a guess, so it counts only when no firm match exists, and then a single
  // donation is returned.
  if (!donations.empty()) return donations;

  if (const Donor* donor = aliasDonor(normalName, false, pool)) return {donationOf(*donor, 2)};
  for (auto word = words.rbegin(); word != words.rend(); ++word) {
    if (const Donor* donor = aliasDonor(*word, false, pool)) return {donationOf(*donor, 1)};
  }
  if (const Donor* donor = bestTokenOverlap(name, pool)) return {donationOf(*donor, 0)};
  return {};
}

}  // namespace

std::vector<std::vector<InstrumentType>> ImportVocabularyDistribution::vocabularies(
    const std::vector<std::string>& forCategoriesNamed, const std::vector<ImportCategoryDefault>& inheritingFrom) {
  const std::vector<Donor> pool = donorPoolOf(inheritingFrom);
  std::vector<std::vector<Donation>> donations;
  donations.reserve(forCategoriesNamed.size());
  for (const std::string& name : forCategoriesNamed) donations.push_back(candidatesFor(name, pool));

  // Names with the smallest best donation choose first; then the stronger, then the earlier.
  std::vector<std::size_t> order;
  for (std::size_t index = 0; index < donations.size(); ++index) {
    // A name without donations is left out and ends with an empty list; this also makes the
    // front() calls in the comparison valid.
    if (!donations[index].empty()) order.push_back(index);
  }
  // Choosing from the smallest up keeps a broad name from emptying a narrow one. If "Drums" is
  // offered 30 words and "Snare" 2 of those same words, "Snare" takes its 2 first and "Drums" gets
  // the other 28.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const Donation& bestA = donations[a].front();
    const Donation& bestB = donations[b].front();
    if (bestA.words.size() != bestB.words.size()) return bestA.words.size() < bestB.words.size();
    if (bestA.strength != bestB.strength) return bestA.strength > bestB.strength;
    return a < b;
  });

  std::vector<std::vector<InstrumentType>> lists(forCategoriesNamed.size());
  std::vector<std::optional<std::size_t>> drewFrom(forCategoriesNamed.size());
  std::set<std::string> claimed;
  for (std::size_t index : order) {
    for (std::size_t d = 0; d < donations[index].size(); ++d) {
      // Claims are made by normal form, so "maraca" claims "maracas" for later names; within one
      // donation only the very same word is skipped, so a family keeps both.
      std::vector<InstrumentType> picked;
      std::set<std::string> pickedKeys;
      for (const InstrumentType& word : donations[index][d].words) {
        const std::string key = normalForm(word.id);
        if (claimed.count(key) != 0) continue;
        if (std::find(picked.begin(), picked.end(), word) != picked.end()) continue;
        picked.push_back(word);
        pickedKeys.insert(key);
      }
      // Every word of this donation has gone to earlier names, so the next donation is tried. The
      // first one with a free word supplies the whole list.
      if (picked.empty()) continue;
      claimed.insert(pickedKeys.begin(), pickedKeys.end());
      lists[index] = std::move(picked);
      drewFrom[index] = d;
      break;
    }
  }
  // Family words are handed out in a second pass, after every name has claimed its instruments, so
  // that they can't take a word another name would have drawn.
  for (std::size_t index : order) {
    // A name that found no free word still falls back on the family words of its best donation,
    // which exists because the order holds only names with donations.
    const Donation& donation = donations[index][drewFrom[index].value_or(0)];
    const std::string ownName = normalForm(forCategoriesNamed[index]);
    for (const std::string& familyWord : donation.familyWords) {
      const std::string key = normalForm(familyWord);
      // The name itself is not added as a word. "Vox" drawing on "Vocals" can gain "Vocals", but a
      // category called "Vocals" doesn't.
      if (key == ownName) continue;
      if (claimed.insert(key).second) lists[index].push_back(InstrumentType{familyWord, familyWord, false});
    }
  }
  return lists;
}

// Categories with the same normalised name are removed first, so the words come from the other
// categories and the built-in families rather than from the category's own present list. With no
// rival names, nothing is claimed beforehand.
std::vector<InstrumentType> ImportVocabularyDistribution::vocabulary(
    const std::string& forCategoryNamed, const std::vector<ImportCategoryDefault>& inheritingFrom) {
  const std::string ownName = normalForm(forCategoryNamed);
  std::vector<ImportCategoryDefault> others;
  for (const ImportCategoryDefault& category : inheritingFrom) {
    if (normalForm(category.name) != ownName) others.push_back(category);
  }
  return vocabularies({forCategoryNamed}, others).front();
}

}  // namespace orvin2
