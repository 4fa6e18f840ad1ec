// BundledSecrets: the table of text settings shipped with an installation in the helper app's
// resources, as "Secrets.plist".
//
// AppConfig falls back on it for a setting the environment does not supply. The file is a binary
// property list ("bplist00") whose top value is a dictionary; only entries whose value is text are
// kept (numbers, booleans, dates, data, arrays and dictionaries are dropped). A file that is
// missing, unreadable, larger than kMaxFileSize, not a binary property list, or whose top value is
// not a dictionary gives an empty table, silently: lookups then depend on the environment alone.
// An XML property list is not read (it gives an empty table too).
//
// The values are secrets: never log or print them. A plain value, read-only once built, so it may
// be read from any number of threads at once.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Coding/Value.h"

namespace orvin2 {

class BundledSecrets {
 public:
  static constexpr std::string_view kFileName = "Secrets.plist";
  // Far above any real settings file; bounds what a damaged file can make the helper read.
  static constexpr std::size_t kMaxFileSize = 1024 * 1024;

  // An empty table.
  BundledSecrets() = default;

  // The table read from the property list at `file`; empty on any failure (see the type comment).
  static BundledSecrets load(const std::filesystem::path& file);
  // The table of a decoded property list's top value: its text entries when it is a dictionary.
  static BundledSecrets fromValue(const platform::Value& root);

  // The stored text for `key` (exact, case-sensitive), or nothing. An empty text is returned as it
  // is; AppConfig treats it as absent.
  std::optional<std::string> find(std::string_view key) const;

  std::size_t size() const { return values_.size(); }
  bool empty() const { return values_.empty(); }

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace orvin2
