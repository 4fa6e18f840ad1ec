/*
 * Holds a panel's choice of helper and turns it into a packaging on request. The factories only
 * store names and a kind, so a bad name goes unnoticed until resolved is called, as
 * PanelBuildManifest::build does. Custom names ignore the identity.
 */
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelHelper.h"

#include <utility>

namespace varda::panelkit {

PanelHelper PanelHelper::derived(std::string productName, std::optional<std::string> displayName) {
  PanelHelper helper(Kind::derived);
  helper.productName_ = std::move(productName);
  helper.displayName_ = std::move(displayName);
  return helper;
}

PanelHelper PanelHelper::custom(std::string productName, std::string displayName, std::string bundleIdentifier,
                                std::string executableName, std::string applicationSupportContainerName,
                                std::string fallbackSocketFileName) {
  PanelHelper helper(Kind::custom);
  helper.productName_ = std::move(productName);
  helper.displayName_ = std::move(displayName);
  helper.bundleIdentifier_ = std::move(bundleIdentifier);
  helper.executableName_ = std::move(executableName);
  helper.applicationSupportContainerName_ = std::move(applicationSupportContainerName);
  helper.fallbackSocketFileName_ = std::move(fallbackSocketFileName);
  return helper;
}

std::optional<PanelDaemonPackaging> PanelHelper::resolved(const PanelIdentity& identity) const {
  switch (kind_) {
    case Kind::derived:
      // An absent displayName_ is passed on as it is, so that the default can be formed from the
      // identity's full name.
      return PanelDaemonPackaging::derived(identity, productName_, displayName_);
    case Kind::custom:
      // custom always sets displayName_; were it absent, the "" used instead would be refused by
      // make.
      return PanelDaemonPackaging::make(productName_, displayName_.value_or(""), bundleIdentifier_, executableName_,
                                        applicationSupportContainerName_, fallbackSocketFileName_);
    case Kind::none:
      break;
  }
  return std::nullopt;
}

}  // namespace varda::panelkit
