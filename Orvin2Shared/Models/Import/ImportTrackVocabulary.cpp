#include "Orvin2Shared/Models/Import/ImportTrackVocabulary.h"

#include "Platform/Text/CaseMapping.h"
#include "Platform/Text/CharacterSet.h"

namespace orvin2 {

std::string titleCased(std::string_view text) {
  static const platform::CharacterSet kSeparators = platform::CharacterSet::of(" ._-");
  return platform::CaseMapping::capitalizedWords(text, kSeparators);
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
