/*
 * Resolves settings from the environment, then the bundled table. Both lookups go through
 * optional; require only turns its empty result into an exception.
 */
#include "Orvin2PanelDaemon/CoreConfig/AppConfig.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "Orvin2PanelDaemon/CoreConfig/ConfigurationError.h"
#include "Platform/Bundle/Bundle.h"

namespace orvin2 {

namespace fs = std::filesystem;

AppConfig::AppConfig(BundledSecrets bundled) : bundled_(std::move(bundled)) {}

const AppConfig& AppConfig::shared() {
  // If this initialiser throws, the static stays unset and the next call tries again.
  static const AppConfig config = [] {
    const auto file = bundledSecretsFile();
    // Without a bundle the table is empty and only the environment can answer.
    return AppConfig(file ? BundledSecrets::load(*file) : BundledSecrets());
  }();
  return config;
}

std::optional<fs::path> AppConfig::bundledSecretsFile() {
  const std::optional<platform::Bundle> bundle = platform::Bundle::main();
  if (!bundle) return std::nullopt;
  return bundle->resourcesFolder() / std::string(BundledSecrets::kFileName);
}

std::string AppConfig::require(std::string_view key) const {
  if (auto value = optional(key)) return std::move(*value);
  throw ConfigurationError(std::string(key));
}

std::optional<std::string> AppConfig::optional(std::string_view key) const {
  // getenv needs a terminated name; a key holding NUL or '=' can name no variable.
  const std::string name(key);
  // The explicit length 2 keeps the leading NUL in the set. Without this check, c_str() would cut
  // a key at its NUL and look up a different variable.
  if (name.find_first_of(std::string_view("\0=", 2)) == std::string::npos) {
    if (const char* value = std::getenv(name.c_str()); value != nullptr && *value != '\0') return std::string(value);
  }
  if (auto value = bundled_.find(key); value && !value->empty()) return value;
  return std::nullopt;
}

}  // namespace orvin2
