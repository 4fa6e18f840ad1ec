/*
 * Scans a proposed name code point by code point and turns the outcome into one message for the
 * user, or nothing. The tests for blank and dot names come first, so the character list is only
 * built for other names.
 */
#include "Orvin2Shared/ProTools/ProToolsSessionName.h"

#include <set>

#include "Platform/Text/CharacterSet.h"
#include "Platform/Text/Utf8.h"

namespace orvin2 {

// The ASCII test must come before the cast: U+012F cut down to one byte would otherwise look like
// "/".
bool ProToolsSessionName::isIllegal(char32_t codePoint) {
  return codePoint < 0x80 && kIllegalCharacters.find(static_cast<char>(codePoint)) != std::string_view::npos;
}

std::vector<std::string> ProToolsSessionName::illegalCharacters(std::string_view name) {
  std::vector<std::string> found;
  for (const char32_t codePoint : platform::Utf8::codePoints(name)) {
    if (isIllegal(codePoint)) found.emplace_back(1, static_cast<char>(codePoint));
  }
  return found;
}

std::optional<std::string> sessionNameRefusal(std::string_view name) {
  if (platform::CharacterSet::whitespacesAndNewlines().trim(name).empty()) {
    return std::string(kBlankSessionNameRefusal);
  }
  if (name == "." || name == "..") return std::string(kDotSessionNameRefusal);
  const std::vector<std::string> found = ProToolsSessionName::illegalCharacters(name);
  if (found.empty()) return std::nullopt;
  // Each character is one ASCII byte, so byte order is the characters' order.
  const std::set<std::string> distinct(found.begin(), found.end());
  std::string message(kSessionNameRefusalPrefix);
  bool first = true;
  // For "b:a/b:" the scan finds ":", "/", ":" and the set reduces them to "/", ":", giving the
  // ending "/ :".
  for (const std::string& character : distinct) {
    if (!first) message += ' ';
    message += character;
    first = false;
  }
  return message;
}

}  // namespace orvin2
