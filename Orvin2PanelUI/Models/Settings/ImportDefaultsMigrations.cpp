// The migrations of import settings stored by earlier versions.
#include <set>
#include <string>
#include <utility>

#include "Orvin2PanelUI/Models/Settings/ImportDefaults.h"
#include "Orvin2Shared/ProTools/ProToolsPalette.h"
#include "Platform/Text/CaseMapping.h"
#include "Platform/Text/CharacterSet.h"

namespace orvin2 {
namespace {

// Both sides of a word comparison pass through this key, so " Hi-Hat " and "hi-hat" count as the
// same word.
std::string migrationWordKey(std::string_view word) {
  return platform::CharacterSet::whitespacesAndNewlines().trim(platform::CaseMapping::lowercased(word));
}

// Being a set, the result ignores the order of the words and any repeats.
std::set<std::string> migrationWordSet(const std::vector<std::string>& words) {
  std::set<std::string> keys;
  for (const std::string& word : words) keys.insert(migrationWordKey(word));
  return keys;
}

// The pointer leads into the static seed list, so it stays valid after the call; null means that
// no seed has the id.
const ImportCategoryDefault* seedCategoryWithId(std::string_view id) {
  for (const ImportCategoryDefault& seed : ImportDefaults::seedCategories()) {
    if (seed.id == id) return &seed;
  }
  return nullptr;
}

// The category with its earlier seeded words replaced, or unchanged when its built-in words are
// not one of the earlier seeded lists.
ImportCategoryDefault migratedSeedWords(ImportCategoryDefault category) {
  // Custom words are set aside before the comparison, so adding some to a seeded category doesn't
  // keep it from being recognised.
  std::vector<InstrumentType> custom;
  std::set<std::string> builtInKeys;
  for (const InstrumentType& instrument : category.instruments) {
    if (instrument.isCustom) {
      custom.push_back(instrument);
    } else {
      builtInKeys.insert(migrationWordKey(instrument.id));
    }
  }
  if (builtInKeys.empty()) return category;
  for (const ImportDefaults::LegacySeedWords& legacy : ImportDefaults::legacySeedVocabulary()) {
    // The whole sets must be equal. "Bass DI" and "Bass Amp" with a custom "Sub" become the
    // current bass words followed by "Sub", whereas "Bass DI" alone matches no list and stays. The
    // category's own id plays no part in the choice.
    if (migrationWordSet(legacy.words) != builtInKeys) continue;
    const ImportCategoryDefault* seed = seedCategoryWithId(legacy.categoryId);
    if (seed == nullptr) return category;
    category.instruments = seed->instruments;
    category.instruments.insert(category.instruments.end(), custom.begin(), custom.end());
    return category;
  }
  return category;
}

}  // namespace

// These words are compared with stored settings, so changing one would stop old categories from
// being recognised. "Lead" stands under both guitar and synth, which is harmless because lists are
// compared as a whole.
const std::vector<ImportDefaults::LegacySeedWords>& ImportDefaults::legacySeedVocabulary() {
  static const std::vector<LegacySeedWords> vocabulary{
      {"drums", {"Kick", "Snare", "Hi-Hat", "Toms", "Overheads", "Room"}},
      {"bass", {"Bass DI", "Bass Amp"}},
      {"guitar", {"Electric", "Acoustic", "Lead"}},
      {"keys", {"Piano", "Grand", "Upright", "Rhodes", "Wurli"}},
      {"synth", {"Pad", "Lead", "Pluck", "Arp"}},
      {"vocals", {"Lead Vocal", "Backing", "Harmony"}},
      {"strings", {"Violin", "Viola", "Cello", "Double Bass", "Upright Bass"}},
      {"brass", {"Trumpet", "Trombone", "Horn", "Tuba"}},
      {"woodwinds", {"Sax", "Flute", "Clarinet", "Oboe", "Bassoon"}},
      {"sfx", {"Foley", "Ambience", "Riser", "Impact"}},
  };
  return vocabulary;
}

ImportDefaults ImportDefaults::migratingSeedVocabularies(const ImportDefaults& settings) {
  ImportDefaults result = settings;
  // The helper takes its category by value, so the element has been moved out completely before
  // the result is assigned back to it.
  for (ImportCategoryDefault& category : result.categories) category = migratedSeedWords(std::move(category));
  return result;
}

// Only the categories' routes are cleaned; the template's own routes keep their names.
ImportDefaults ImportDefaults::migratingRouteTags(const ImportDefaults& settings) {
  ImportDefaults result = settings;
  for (ImportCategoryDefault& category : result.categories) category.route = RouteOutput::scrubbedName(category.route);
  return result;
}

// Template tracks and folders keep their colours, since only the categories are mapped.
ImportDefaults ImportDefaults::migratingForeignColours(const ImportDefaults& settings,
                                                       const std::vector<std::uint32_t>& cells) {
  ImportDefaults result = settings;
  for (ImportCategoryDefault& category : result.categories) {
    category.colorArgb = ProToolsPalette::proToolsARGB(category.colorArgb, cells);
  }
  return result;
}

}  // namespace orvin2
