#include "Orvin2Shared/Models/Import/ImportCategoryDefault.h"

#include <algorithm>
#include <compare>
#include <functional>
#include <limits>
#include <map>

#include "Orvin2Shared/Models/Import/ImportCategoryResolver.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Text/CaseMapping.h"
#include "Platform/Text/CharacterProperties.h"
#include "Platform/Text/CharacterSet.h"
#include "Platform/Text/Graphemes.h"
#include "Platform/Text/Normalization.h"
#include "Platform/Text/Utf8.h"
#include "Platform/Uuid/Uuid.h"

namespace orvin2 {
namespace {

// Names are mostly plain ASCII, and the rules below are applied to every instrument word of every
// category for every track, so ASCII text takes a short path with the same results: in ASCII the
// full lower-casing only maps A-Z, the letters are A-Z and a-z, the numbers 0-9, the horizontal
// white space is the space and the tab, each byte is one character except CR LF, and the text is
// already in canonical composition.

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
using platform::isAsciiDigit;

// The text fully lower-cased, in canonical composition.
std::string lowercasedComposed(std::string_view text) {
  if (platform::Utf8::isAscii(text)) {
    std::string result(text);
    for (char& c : result) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
  }
  return platform::Normalization::toNFC(platform::CaseMapping::lowercased(text));
}

std::string trimmedOfHorizontalWhitespace(std::string_view text) {
  if (platform::Utf8::isAscii(text)) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
  }
  return platform::CharacterSet::whitespaces().trim(text);
}

std::size_t characterCount(std::string_view text) {
  if (platform::Utf8::isAscii(text)) {
    std::size_t count = text.size();
    for (std::size_t i = 1; i < text.size(); ++i) {
      if (text[i - 1] == '\r' && text[i] == '\n') --count;
    }
    return count;
  }
  return platform::Graphemes::count(text);
}

// Drops one final "s" when it is a character of its own and at least three characters precede it.
void dropPluralS(std::string& text) {
  if (text.empty() || text.back() != 's') return;
  if (platform::Utf8::isAscii(text)) {
    if (characterCount(text) >= 4) text.pop_back();
    return;
  }
  // The last byte may be an "s" that belongs to a larger character (one opened by a prepended
  // mark), which does not count as a final "s".
  const std::vector<std::size_t> boundaries = platform::Graphemes::boundaries(text);
  const std::size_t count = boundaries.size() - 1;
  if (count >= 4 && boundaries[count - 1] == text.size() - 1) text.pop_back();
}

// Calls visit(character, isLetter, isNumber) for each user-perceived character of `text`.
template <class Visit>
void forEachCharacter(const std::string& text, Visit&& visit) {
  if (platform::Utf8::isAscii(text)) {
    for (char c : text) visit(std::string_view(&c, 1), isAsciiLetter(c), isAsciiDigit(c));
    return;
  }
  for (const std::string& character : platform::Graphemes::split(text)) {
    visit(std::string_view(character), platform::CharacterProperties::isLetter(character),
          platform::CharacterProperties::isNumber(character));
  }
}

// The maximal runs of letters and numbers of the lower-cased text, in order; with
// `splitNumbersFromLetters` a run also ends where a number meets a letter or a letter a number.
std::vector<std::string> alphanumericRuns(std::string_view text, bool splitNumbersFromLetters) {
  std::vector<std::string> runs;
  std::string current;
  bool currentEndsInNumber = false;
  const auto close = [&] {
    if (!current.empty()) runs.push_back(std::move(current));
    current.clear();
  };
  forEachCharacter(lowercasedComposed(text), [&](std::string_view character, bool letter, bool number) {
    if (!letter && !number) {
      close();
      return;
    }
    if (splitNumbersFromLetters && !current.empty() && currentEndsInNumber != number) close();
    current += character;
    currentEndsInNumber = number;
  });
  close();
  return runs;
}

}  // namespace

// ---- Stored form ----

ImportCategoryDefault ImportCategoryDefault::decode(const platform::Decoder& decoder) {
  decoder.container();
  ImportCategoryDefault category;
  if (auto id = decoder.decodeIfPresent<std::string>("id")) {
    category.id = std::move(*id);
  } else {
    category.id = platform::Uuid::random().text();
  }
  category.name = decoder.decode("name", std::string());
  category.colorArgb = decoder.decode("colorArgb", kNoColorArgb);
  category.instruments = decoder.decode("instruments", std::vector<InstrumentType>());
  category.templateTrack = decoder.decode("templateTrack", std::string());
  // Categories stored before track presets were kept apart recalled the template track's name.
  category.trackPreset = decoder.decode("trackPreset", category.templateTrack);
  category.stripSilence = decoder.decode("stripSilence", false);
  category.route = decoder.decode("route", std::string());
  category.stripParams = decoder.decode("stripParams", StripSilenceParams());
  return category;
}

platform::Value ImportCategoryDefault::encode() const {
  return platform::KeyedEncoder()
      .encode("id", id)
      .encode("name", name)
      .encode("colorArgb", colorArgb)
      .encode("instruments", instruments)
      .encode("templateTrack", templateTrack)
      .encode("trackPreset", trackPreset)
      .encode("stripSilence", stripSilence)
      .encode("route", route)
      .encode("stripParams", stripParams)
      .value();
}

// ---- Text rules ----

std::string ImportCategoryDefault::normalizedLabel(std::string_view text) {
  std::string form = trimmedOfHorizontalWhitespace(lowercasedComposed(text));
  dropPluralS(form);
  return form;
}

std::set<std::string> ImportCategoryDefault::significantTokens(std::string_view text) {
  std::set<std::string> tokens;
  for (const std::string& run : alphanumericRuns(text, /*splitNumbersFromLetters=*/false)) {
    std::string token = normalizedLabel(run);
    if (characterCount(token) >= 3) tokens.insert(std::move(token));
  }
  return tokens;
}

std::vector<std::string> ImportCategoryDefault::nameWords(std::string_view text) {
  std::vector<std::string> words = alphanumericRuns(text, /*splitNumbersFromLetters=*/true);
  for (std::string& word : words) word = normalizedLabel(word);
  return words;
}

std::optional<ImportCategoryDefault> ImportCategoryDefault::categoryNamed(
    std::string_view name, const std::vector<ImportCategoryDefault>& categories) {
  const std::string wanted = normalizedLabel(name);
  for (const ImportCategoryDefault& category : categories) {
    if (normalizedLabel(category.name) == wanted) return category;
  }
  return ImportCategoryResolver::resolve({}, {std::string(name)}, std::nullopt, categories);
}

bool ImportCategoryDefault::claimsInstrument(std::string_view word) const {
  if (instruments.empty()) return false;
  const std::string wanted = normalizedLabel(word);
  return std::any_of(instruments.begin(), instruments.end(), [&](const InstrumentType& instrument) {
    return normalizedLabel(instrument.id) == wanted || normalizedLabel(instrument.name) == wanted;
  });
}

// ---- Ordering ----

std::vector<std::size_t> ImportCategoryDefault::orderedPositions(
    const std::vector<std::string>& categoryNames, const std::vector<std::vector<std::string>>& instrumentWords,
    const std::vector<ImportCategoryDefault>& order) {
  // Stands for "after every position".
  constexpr std::size_t kLast = std::numeric_limits<std::size_t>::max();
  struct Key {
    std::size_t category;
    std::size_t instrument;
    std::size_t original;
    auto operator<=>(const Key&) const = default;
  };

  // Items of one import mostly share a handful of category names, and a name's lookup may run the
  // whole resolver, so each distinct name is looked up once.
  std::map<std::string, std::size_t, std::less<>> categoryPositions;
  const auto categoryPosition = [&](const std::string& name) {
    if (const auto known = categoryPositions.find(name); known != categoryPositions.end()) return known->second;
    std::size_t position = kLast;
    if (const auto found = categoryNamed(name, order)) {
      const auto first = std::find_if(order.begin(), order.end(),
                                      [&](const ImportCategoryDefault& category) { return category.id == found->id; });
      if (first != order.end()) position = static_cast<std::size_t>(first - order.begin());
    }
    categoryPositions.emplace(name, position);
    return position;
  };

  const auto instrumentPosition = [](const ImportCategoryDefault& category, const std::vector<std::string>& words) {
    std::set<std::string> wanted;
    for (const std::string& word : words) wanted.insert(normalizedLabel(word));
    if (wanted.empty() || category.instruments.empty()) return kLast;
    for (std::size_t i = 0; i < category.instruments.size(); ++i) {
      const InstrumentType& instrument = category.instruments[i];
      if (wanted.count(normalizedLabel(instrument.id)) != 0 || wanted.count(normalizedLabel(instrument.name)) != 0) {
        return i;
      }
    }
    return kLast;
  };

  std::vector<Key> keys;
  keys.reserve(categoryNames.size());
  for (std::size_t original = 0; original < categoryNames.size(); ++original) {
    const std::size_t category = categoryPosition(categoryNames[original]);
    const std::size_t instrument =
        category == kLast ? kLast : instrumentPosition(order[category], instrumentWords[original]);
    keys.push_back(Key{category, instrument, original});
  }
  // Every key differs in `original`, so the order is total and the sort stable.
  std::sort(keys.begin(), keys.end());

  std::vector<std::size_t> positions;
  positions.reserve(keys.size());
  for (const Key& key : keys) positions.push_back(key.original);
  return positions;
}

}  // namespace orvin2
