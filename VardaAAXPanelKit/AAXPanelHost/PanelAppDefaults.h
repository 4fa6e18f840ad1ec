// PanelAppDefaults: the defaults store of a panel's views: the suite named by the panel's
// preferences domain, so that the settings the views keep live beside the product's other
// settings, or the process's standard domain when that suite cannot be opened.
//
// The hosting controller opens it each time it builds a view and hands the domain's name to the
// views (`panel.settingsDomain`); the panel's own services that read the views' settings open it the
// same way, so both sides meet in one domain. When neither domain can be opened (no configuration
// folder) there is no store: the name is empty and the views keep their settings in memory.
//
// Opening never throws and may run on any thread.
#pragma once

#include <memory>
#include <string>

namespace platform {
class Defaults;
}

namespace varda::panelkit {

struct PanelAppDefaults {
  // The domain opened; empty when none could be.
  std::string domain;
  std::shared_ptr<platform::Defaults> defaults;

  static PanelAppDefaults open(const std::string& preferencesDomain);
  // The process's standard domain: the name of its executable.
  static std::string standardDomain();
};

}  // namespace varda::panelkit
