#include "Orvin2Shared/Models/Import/ImportTrackVocabulary.h"

#include "Platform/Text/CaseMapping.h"
#include "Platform/Text/CharacterSet.h"
#include "Platform/Text/Utf8.h"

namespace orvin2 {

std::string titleCased(std::string_view text) {
  static const platform::CharacterSet kSeparators = platform::CharacterSet::of(" ._-");
  constexpr std::string_view kSeparatorBytes = " ._-";
  const std::string valid = platform::Utf8::repaired(text);
  const std::string_view whole(valid);
  std::string out;
  std::size_t wordStart = 0;
  const auto addWord = [&](std::size_t end) {
    const std::string_view word = whole.substr(wordStart, end - wordStart);
    if (word.empty()) return;
    // A word written all in capitals (DI, BGV, OH, TV) is an abbreviation or a name: it keeps them.
    const bool capitals = platform::CaseMapping::uppercased(word) == word && platform::CaseMapping::lowercased(word) != word;
    out += capitals ? std::string(word) : platform::CaseMapping::capitalizedWords(word, kSeparators);
  };
  // The separators are ASCII, so a byte of theirs never sits inside another character's bytes.
  for (std::size_t at = 0; at < whole.size(); ++at) {
    if (kSeparatorBytes.find(whole[at]) == std::string_view::npos) continue;
    addWord(at);
    out += whole[at];
    wordStart = at + 1;
  }
  addWord(whole.size());
  return out;
}

std::string applied(NamingStyle style, std::string_view name) {
  switch (style) {
    case NamingStyle::none: return std::string(name);
    case NamingStyle::titleCased: return titleCased(name);
    case NamingStyle::uppercased: return platform::CaseMapping::uppercased(name);
    case NamingStyle::capitalizedFirst: return platform::CaseMapping::capitalizedFirst(name);
    case NamingStyle::lowercased: return platform::CaseMapping::lowercased(name);
  }
  return std::string(name);
}

}  // namespace orvin2
