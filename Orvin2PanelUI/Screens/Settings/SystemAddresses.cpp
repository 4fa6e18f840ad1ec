/*
 * Gives each outside address as a string, taken from an environment variable when it is set and
 * from a compile-time default otherwise. Nothing is cached, so each call reads the environment
 * again.
 */
#include "Orvin2PanelUI/Screens/Settings/SystemAddresses.h"

#include <cstdlib>

#ifndef ORVIN2_MANUAL_ADDRESS_DEFAULT
// The #ifndef lets the build define its own value; this one applies only when it does not.
#define ORVIN2_MANUAL_ADDRESS_DEFAULT "https://docs.orvin.app/manual"
#endif
#ifndef ORVIN2_BUG_FORM_ADDRESS_DEFAULT
#define ORVIN2_BUG_FORM_ADDRESS_DEFAULT "https://forms.orvin.app/embed/orvin-bug?alignLeft=1&transparentBackground=1"
#endif
#ifndef ORVIN2_FEATURE_FORM_ADDRESS_DEFAULT
#define ORVIN2_FEATURE_FORM_ADDRESS_DEFAULT \
  "https://forms.orvin.app/embed/orvin-feature?alignLeft=1&transparentBackground=1"
#endif
#ifndef ORVIN2_WEBAPP_ADDRESS_DEFAULT
#define ORVIN2_WEBAPP_ADDRESS_DEFAULT "https://app.orvin.app"
#endif

#ifndef ORVIN2_FILE_STORAGE_ADDRESS_DEFAULT
#define ORVIN2_FILE_STORAGE_ADDRESS_DEFAULT "https://storage.orvin.app/orvin-public"
#endif

namespace orvin2::SystemAddresses {
namespace {

// Only an unset variable leads to the fallback. One set to an empty text is returned as it is, so
// the address is then empty.
std::string fromEnvironment(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  return value != nullptr ? std::string(value) : std::string(fallback);
}

}  // namespace

std::string manual() { return fromEnvironment("ORVIN2_MANUAL_ADDRESS", ORVIN2_MANUAL_ADDRESS_DEFAULT); }
std::string bugReportForm() { return fromEnvironment("ORVIN2_BUG_FORM_ADDRESS", ORVIN2_BUG_FORM_ADDRESS_DEFAULT); }
std::string featureRequestForm() {
  return fromEnvironment("ORVIN2_FEATURE_FORM_ADDRESS", ORVIN2_FEATURE_FORM_ADDRESS_DEFAULT);
}
// Removes every trailing slash, so that a caller can append "/" and a path: a value ending in "//"
// loses both. The emptiness test guards back() when the value is nothing but slashes.
std::string webApplication() {
  std::string address = fromEnvironment("ORVIN2_WEBAPP_ADDRESS", ORVIN2_WEBAPP_ADDRESS_DEFAULT);
  while (!address.empty() && address.back() == '/') address.pop_back();
  return address;
}

std::string fileStorage() {
  std::string address = fromEnvironment("ORVIN2_FILE_STORAGE_ADDRESS", ORVIN2_FILE_STORAGE_ADDRESS_DEFAULT);
  while (!address.empty() && address.back() == '/') address.pop_back();
  return address;
}

}  // namespace orvin2::SystemAddresses
