/*
 * Reads a property list into a table of strings, treating absent contents or an undecodable file
 * as an empty table, so callers see only missing keys.
 */
#include "Orvin2PanelDaemon/CoreConfig/BundledSecrets.h"

#include <cstdint>
#include <span>

#include "Platform/Coding/BinaryPropertyList.h"
#include "Platform/Coding/CodingError.h"
#include "Platform/Defaults/AtomicFile.h"

namespace orvin2 {

BundledSecrets BundledSecrets::load(const std::filesystem::path& file) {
  const std::optional<std::string> contents = platform::AtomicFile::read(file, kMaxFileSize);
  if (!contents) return {};
  try {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(contents->data());
    return fromValue(platform::BinaryPropertyList::decode(std::span(bytes, contents->size())));
  } catch (const platform::DecodingError&) {
    // Other exception types still leave load.
    return {};
  }
}

BundledSecrets BundledSecrets::fromValue(const platform::Value& root) {
  BundledSecrets secrets;
  const platform::Dictionary* dictionary = root.dictionaryIf();
  // A root that is an array or a string, for example, gives an empty table.
  if (dictionary == nullptr) return secrets;
  for (const auto& [key, value] : *dictionary) {
    // Entries of other types are skipped: a number stored under a key makes find return nothing
    // for it.
    if (const std::string* text = value.stringIf()) secrets.values_.emplace(key, *text);
  }
  return secrets;
}

// An empty stored string counts as found here; AppConfig::optional filters it out.
std::optional<std::string> BundledSecrets::find(std::string_view key) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

}  // namespace orvin2
