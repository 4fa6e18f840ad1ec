// ConfigurationError: a deployment setting the helper needs is missing from both the environment
// and the bundled Secrets.plist.
//
// Thrown by AppConfig::require. Only the operation that needed the setting fails (the account
// service's first back-end call, for instance); the helper keeps serving everything else. The
// message names the key, never a value.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace orvin2 {

class ConfigurationError : public std::runtime_error {
 public:
  // The message is kMessagePrefix, the key, then kMessageSuffix.
  static constexpr std::string_view kMessagePrefix = "Missing required secret '";
  static constexpr std::string_view kMessageSuffix = "'. Provide it via the environment or the bundled Secrets.plist.";

  explicit ConfigurationError(std::string key);

  const std::string& key() const { return key_; }

  static std::string message(std::string_view key);

 private:
  std::string key_;
};

}  // namespace orvin2
