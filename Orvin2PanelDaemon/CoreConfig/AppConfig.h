// AppConfig: the helper's deployment settings (back-end address and key, analytics key and host),
// looked up by key in the process environment first and then in the bundled Secrets.plist.
//
// The account service asks for the two back-end settings with require() when it first builds its
// back-end client; the analytics start-up asks for its two with optional() and reports nothing
// when either is missing. The program carries none of the values: an installation supplies them.
//
// Lookup, the same for both: the environment is read afresh at every call, and an entry whose name
// equals the key exactly (case-sensitive) and whose value is not empty wins; otherwise the bundled
// table's non-empty value for the key; otherwise nothing. Values come back exactly as stored (a
// value of spaces is not empty). The bundled table is fixed when the AppConfig is made: changing
// the file afterwards changes nothing.
//
// The values are secrets: callers never log them, and nothing here does.
//
// Thread safety: every member may be called from any thread; the environment must not be changed
// (setenv) while another thread reads it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "Orvin2PanelDaemon/CoreConfig/BundledSecrets.h"

namespace orvin2 {

class AppConfig {
 public:
  static constexpr std::string_view kSupabaseUrl = "SUPABASE_URL";
  static constexpr std::string_view kSupabaseAnonKey = "SUPABASE_ANON_KEY";
  static constexpr std::string_view kPosthogApiKey = "POSTHOG_API_KEY";
  static constexpr std::string_view kPosthogHost = "POSTHOG_HOST";

  explicit AppConfig(BundledSecrets bundled);

  // The helper's configuration: the environment, then the Secrets.plist of the helper app's
  // resources, read once on first use (concurrent first uses read it once) and kept for the life
  // of the process.
  static const AppConfig& shared();

  // Where the helper app keeps Secrets.plist: the "Resources" folder of the bundle whose
  // executable is running (<bundle>/Contents/MacOS/<executable>, so
  // <bundle>/Contents/Resources/Secrets.plist). Nothing when the running executable cannot be
  // found.
  static std::optional<std::filesystem::path> bundledSecretsFile();

  // The setting's value. Throws ConfigurationError, naming the key, when neither source has a
  // non-empty value: the operation that needs the setting cannot go on, but nothing else fails.
  std::string require(std::string_view key) const;

  // The setting's value, or nothing when neither source has a non-empty one. Never fails.
  std::optional<std::string> optional(std::string_view key) const;

 private:
  BundledSecrets bundled_;
};

}  // namespace orvin2
