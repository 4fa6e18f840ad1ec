/*
 * Joins the fixed message parts around the key; the base class takes that text before the key
 * moves into key_.
 */
#include "Orvin2PanelDaemon/CoreConfig/ConfigurationError.h"

#include <utility>

namespace orvin2 {

ConfigurationError::ConfigurationError(std::string key) : std::runtime_error(message(key)), key_(std::move(key)) {}

std::string ConfigurationError::message(std::string_view key) {
  std::string text(kMessagePrefix);
  text += key;
  text += kMessageSuffix;
  return text;
}

}  // namespace orvin2
