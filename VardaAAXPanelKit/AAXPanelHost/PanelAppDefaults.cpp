/*
 * Tries the preferences domain, then the process's own name, and returns the first store that
 * opens together with its name.
 */
#include "VardaAAXPanelKit/AAXPanelHost/PanelAppDefaults.h"

#include <errno.h>

#include <exception>

#include "Platform/Defaults/Defaults.h"
#include "Platform/Logging/Logger.h"

namespace varda::panelkit {

namespace {

std::shared_ptr<platform::Defaults> AppDefaultsOpened(const std::string& domain) {
  // An empty name counts as not opened and is not logged, so an empty preferences domain leads
  // straight to the standard one.
  if (domain.empty()) return nullptr;
  try {
    return std::make_shared<platform::Defaults>(domain);
  } catch (const std::exception& error) {
    platform::Logger("com.varda.panelkit", "hosting").error("the defaults domain {} cannot be opened: {}", domain,
                                                            error.what());
    return nullptr;
  }
}

}  // namespace

std::string PanelAppDefaults::standardDomain() {
  const std::string name = program_invocation_short_name != nullptr ? program_invocation_short_name : "";
  // The fallback keeps the result from being empty, so open() always has a second domain to try.
  return name.empty() ? std::string("standard") : name;
}

PanelAppDefaults PanelAppDefaults::open(const std::string& preferencesDomain) {
  for (const std::string& domain : {preferencesDomain, standardDomain()}) {
    if (auto defaults = AppDefaultsOpened(domain)) return PanelAppDefaults{domain, std::move(defaults)};
  }
  return PanelAppDefaults{};
}

}  // namespace varda::panelkit
