// InstalledPanelHelperIdentity: what tells two copies of the helper app apart: the bundle
// identifier, the bundle version as written in its Info.plist, and the SHA-256 digest of the main
// executable. Two copies with the same identifier and version but another executable differ.
//
// Made by PanelHelperBundleValidator; the installer compares the packaged and the installed copy's
// identities to decide whether to replace the installed one. A plain value.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace varda::panelkit {

struct InstalledPanelHelperIdentity {
  using Digest = std::array<std::uint8_t, 32>;

  std::string bundleIdentifier;
  std::string bundleVersion;
  Digest executableSHA256{};

  friend bool operator==(const InstalledPanelHelperIdentity&, const InstalledPanelHelperIdentity&) = default;
};

}  // namespace varda::panelkit
