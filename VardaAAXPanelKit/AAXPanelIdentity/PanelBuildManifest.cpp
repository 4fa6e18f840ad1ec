/*
 * Builds, reads and writes the manifest of a panel library. Building checks the identity and
 * appearance and then resolves the helper, so a manifest returned by build has passed all three
 * steps. Decoding reads the whole record first and applies the identity and appearance rules
 * afterwards, while the daemon's rules run inside its own decode. Neither path looks at the panel
 * type's name: a caller has to ask unresolvableTypeReason.
 */
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelBuildManifest.h"

#include <utility>

#include "Platform/Coding/Encoder.h"
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelIdentityDomainValidator.h"
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelRuleDecodingError.h"

namespace varda::panelkit {

std::optional<std::string> PanelManifest::unresolvableTypeReason() const {
  // The marker counts wherever it stands in the name, while "MixerModule.MixerPanel" gives
  // nullopt.
  if (panelType.find(kUnknownContextMarker) == std::string::npos) return std::nullopt;
  return "the panel type (" + panelType +
         ") reflects as an anonymous context because it is `private`, `fileprivate`, or nested inside something that "
         "is, so it has no stable name to record. Declare it `internal` or `public` at file scope.";
}

PanelManifest PanelManifest::decode(const platform::Decoder& decoder) {
  decoder.container();
  return PanelManifest{decoder.decode<PanelIdentity>("identity"), decoder.decode<PanelAppearance>("appearance"),
                       decoder.decode<std::string>("panelType")};
}

platform::Value PanelManifest::encode() const {
  return platform::KeyedEncoder()
      .encode("identity", identity)
      .encode("appearance", appearance)
      .encode("panelType", panelType)
      .value();
}

PanelBuildManifest PanelBuildManifest::build(PanelManifest panel, const PanelHelper& helper) {
  PanelIdentityDomainValidator::validateIdentity(panel.identity);
  PanelIdentityDomainValidator::validateAppearance(panel.appearance);
  // Must come before the return, which moves panel away together with the identity read here.
  std::optional<PanelDaemonPackaging> daemon = helper.resolved(panel.identity);
  return PanelBuildManifest{currentSchemaVersion, std::move(panel), std::move(daemon)};
}

PanelBuildManifest PanelBuildManifest::decode(const platform::Decoder& decoder) {
  decoder.container();
  PanelBuildManifest manifest{decoder.decode<std::uint32_t>("schemaVersion"), decoder.decode<PanelManifest>("panel"),
                              decoder.decodeIfPresent<PanelDaemonPackaging>("daemon")};
  // A record with version 2 skips this block, but a daemon that breaks its own rules has already
  // thrown above.
  if (manifest.schemaVersion == currentSchemaVersion) {
    try {
      PanelIdentityDomainValidator::validateIdentity(manifest.panel.identity);
      PanelIdentityDomainValidator::validateAppearance(manifest.panel.appearance);
    } catch (const PanelIdentityValidationError& breach) {
      // The path is the record's own, with no field key added, unlike in
      // PanelDaemonPackaging::decode.
      throw PanelRuleDecodingError<PanelIdentityValidationError>(
          decoder.codingPath(), std::string(kRuleBreachPrefix) + breach.description(), breach);
    }
  }
  return manifest;
}

platform::Value PanelBuildManifest::encode() const {
  return platform::KeyedEncoder()
      .encode("schemaVersion", schemaVersion)
      .encode("panel", panel)
      .encodeIfPresent("daemon", daemon)
      .value();
}

}  // namespace varda::panelkit
