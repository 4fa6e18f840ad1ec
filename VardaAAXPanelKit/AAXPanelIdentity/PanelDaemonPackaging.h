// PanelDaemonPackaging: the six names of the helper program a panel installs and talks to: its
// product name, the name the user sees for the helper app, the app's bundle identifier, the
// executable's file name, its container folder in Application Support, and the socket file name
// used in the runtime folder when the normal socket path is too long.
//
// The helper paths (PanelPaths::from) take the container, the app name (display name + ".app"),
// the executable and the fallback socket from here; the panel's installer accepts an installed
// helper only with this bundle identifier and executable name; the build manifest records the
// packaging of a panel that has a helper.
//
// A packaging only comes into being through the build rules, whether its names are stated
// (make), derived from a panel identity (derived) or read back (decode):
//   1. every field non-empty (blanks count as present), in field order;
//   2. productName, displayName, executableName, applicationSupportContainerName and
//      fallbackSocketFileName each a single path component;
//   3. bundleIdentifier a reverse-DNS identifier.
// An immutable value compared field-wise; any thread may build, copy and read one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelBuildMetadataError.h"
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelIdentity.h"

namespace varda::panelkit {

class PanelDaemonPackaging {
 public:
  // Byte limits on the names derived from an identity (stated names are not measured): the
  // container keeps the helper's paths short, the fallback must fit a socket address in the
  // runtime folder.
  static constexpr std::size_t derivedContainerNameByteLimit = 32;
  static constexpr std::size_t derivedFallbackSocketFileNameByteLimit = 54;
  static constexpr std::string_view kHelperBundleSuffix = ".helper";
  static constexpr std::string_view kFallbackSocketSuffix = ".sock";
  static constexpr std::string_view kDefaultDisplayNameSuffix = " Helper";

  // The six stated names under the build rules. Throws PanelBuildMetadataError (the first breach).
  static PanelDaemonPackaging make(std::string productName, std::string displayName, std::string bundleIdentifier,
                                   std::string executableName, std::string applicationSupportContainerName,
                                   std::string fallbackSocketFileName);
  // Names derived from `identity`: the container is its bundle identifier (at most 32 bytes), the
  // fallback socket that followed by ".sock" (at most 54 bytes), the bundle identifier that
  // followed by ".helper", the executable the product name, and the display name the one given or
  // else the identity's full name followed by " Helper". The identity's bundle identifier must be
  // reverse-DNS (invalidBundleIdentifier) before anything is derived; then the build rules apply.
  // Throws PanelBuildMetadataError.
  static PanelDaemonPackaging derived(const PanelIdentity& identity, std::string productName,
                                      std::optional<std::string> displayName = std::nullopt);

  const std::string& productName() const { return productName_; }
  const std::string& displayName() const { return displayName_; }
  const std::string& bundleIdentifier() const { return bundleIdentifier_; }
  const std::string& executableName() const { return executableName_; }
  const std::string& applicationSupportContainerName() const { return applicationSupportContainerName_; }
  const std::string& fallbackSocketFileName() const { return fallbackSocketFileName_; }

  // The six keys, each a required string (the decoder's own errors otherwise), then the build
  // rules: a breach is a PanelRuleDecodingError<PanelBuildMetadataError> at this record's path
  // followed by the offending field's key, described by the breach's message().
  static PanelDaemonPackaging decode(const platform::Decoder& decoder);
  // All six keys, in field order.
  platform::Value encode() const;

  friend bool operator==(const PanelDaemonPackaging&, const PanelDaemonPackaging&) = default;

 private:
  PanelDaemonPackaging(std::string productName, std::string displayName, std::string bundleIdentifier,
                       std::string executableName, std::string applicationSupportContainerName,
                       std::string fallbackSocketFileName);

  // Throws the first breach of the build rules.
  void checkBuildRules() const;

  std::string productName_;
  std::string displayName_;
  std::string bundleIdentifier_;
  std::string executableName_;
  std::string applicationSupportContainerName_;
  std::string fallbackSocketFileName_;
};

}  // namespace varda::panelkit
