/*
 * Converts sizes and appearances to keyed values and back, and leaves the build rules to
 * PanelIdentityDomainValidator. Decoding and checking are separate steps, so a decoded appearance
 * may still break the rules until validatedForBuild, or PanelBuildManifest, checks it.
 */
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelAppearance.h"

#include "Platform/Coding/Encoder.h"
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelErrorText.h"
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelIdentityDomainValidator.h"

namespace varda::panelkit {

PanelSize PanelSize::decode(const platform::Decoder& decoder) {
  decoder.container();
  // Braces evaluate left to right, so width is read first: a record that lacks both keys fails on
  // "width".
  return PanelSize{decoder.decode<double>("width"), decoder.decode<double>("height")};
}

platform::Value PanelSize::encode() const {
  return platform::KeyedEncoder().encode("width", width).encode("height", height).value();
}

std::string PanelSize::description() const {
  return "AAXPanelIdentity.PanelSize(width: " + PanelErrorText::number(width) +
         ", height: " + PanelErrorText::number(height) + ")";
}

void PanelAppearance::validatedForBuild() const { PanelIdentityDomainValidator::validateAppearance(*this); }

PanelAppearance PanelAppearance::decode(const platform::Decoder& decoder) {
  decoder.container();
  // Each size is a nested record read by PanelSize::decode, again in the order written here.
  return PanelAppearance{decoder.decode<PanelSize>("defaultSize"), decoder.decode<PanelSize>("minimumSize"),
                         decoder.decode<std::string>("tabIcon")};
}

platform::Value PanelAppearance::encode() const {
  return platform::KeyedEncoder()
      .encode("defaultSize", defaultSize)
      .encode("minimumSize", minimumSize)
      .encode("tabIcon", tabIcon)
      .value();
}

}  // namespace varda::panelkit
