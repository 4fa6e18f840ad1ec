// AnalyticsConfiguration: what Analytics::start needs to report to the analytics service: the
// project key, the service's address, the properties every event carries and whether crashes are
// captured. Built by the helper's start-up from its configuration values.
#pragma once

#include "Platform/Defaults/Defaults.h"

#include <map>
#include <optional>
#include <string>

namespace varda::analytics {

struct AnalyticsConfiguration {
  // The analytics project's key; absent or empty leaves analytics off.
  std::optional<std::string> apiKey;
  // The service's base address ("https://eu.example.com"); absent or empty leaves analytics off.
  std::optional<std::string> host;
  // Registered once analytics has started, so that every later event carries them.
  std::map<std::string, std::string> superProperties;
  // Whether the client reports crashes and uncaught exceptions by itself. The client of this
  // platform has no crash reporter: the switch is accepted and noted in the log.
  bool capturesCrashes = false;
  // Where the client keeps the anonymous and the identified user's id between launches: the
  // process's standard user defaults. Without a store the ids last as long as the process.
  std::optional<platform::Defaults> identityStore;
};

}  // namespace varda::analytics
