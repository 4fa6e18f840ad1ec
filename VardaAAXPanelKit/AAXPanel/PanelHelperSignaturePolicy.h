// PanelHelperSignaturePolicy: whether the helper app's code signature is checked before the panel
// installs or starts it.
//
// `release` requires a valid detached signature (platform::CodeSignature) that satisfies the
// designated requirement, the trusted signer's Ed25519 public key as PEM text; `development`
// checks nothing. The product's panel runs under `development` and holds the installed executable
// to the packaged one by its digest instead. A plain value; two release policies are equal when
// their requirement texts are.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace varda::panelkit {

class PanelHelperSignaturePolicy {
 public:
  static PanelHelperSignaturePolicy development() { return PanelHelperSignaturePolicy(std::nullopt); }
  static PanelHelperSignaturePolicy release(std::string designatedRequirement) {
    return PanelHelperSignaturePolicy(std::move(designatedRequirement));
  }

  bool isRelease() const { return designatedRequirement_.has_value(); }
  // The requirement text of a release policy; nothing under development.
  const std::optional<std::string>& designatedRequirement() const { return designatedRequirement_; }

  friend bool operator==(const PanelHelperSignaturePolicy&, const PanelHelperSignaturePolicy&) = default;

 private:
  explicit PanelHelperSignaturePolicy(std::optional<std::string> requirement)
      : designatedRequirement_(std::move(requirement)) {}

  std::optional<std::string> designatedRequirement_;
};

}  // namespace varda::panelkit
