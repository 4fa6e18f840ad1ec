// PanelHelper: how a panel declaration obtains its helper's packaging: derived from the panel's
// identity and a product name, stated as six custom names, or none (no helper).
//
// Read by the build manifest (PanelBuildManifest) from a panel declaration. A plain value
// compared by case and values; any thread.
#pragma once

#include <optional>
#include <string>

#include "VardaAAXPanelKit/AAXPanelIdentity/PanelDaemonPackaging.h"
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelIdentity.h"

namespace varda::panelkit {

class PanelHelper {
 public:
  enum class Kind { derived, custom, none };

  static PanelHelper derived(std::string productName, std::optional<std::string> displayName = std::nullopt);
  static PanelHelper custom(std::string productName, std::string displayName, std::string bundleIdentifier,
                            std::string executableName, std::string applicationSupportContainerName,
                            std::string fallbackSocketFileName);
  static PanelHelper none() { return PanelHelper(Kind::none); }

  Kind kind() const { return kind_; }

  // The packaging for a panel of `identity`: derived (PanelDaemonPackaging::derived), the custom
  // names under the build rules (PanelDaemonPackaging::make), or nothing for none. Throws
  // PanelBuildMetadataError.
  std::optional<PanelDaemonPackaging> resolved(const PanelIdentity& identity) const;

  friend bool operator==(const PanelHelper&, const PanelHelper&) = default;

 private:
  explicit PanelHelper(Kind kind) : kind_(kind) {}

  Kind kind_;
  std::string productName_;
  std::optional<std::string> displayName_;
  std::string bundleIdentifier_;
  std::string executableName_;
  std::string applicationSupportContainerName_;
  std::string fallbackSocketFileName_;
};

}  // namespace varda::panelkit
