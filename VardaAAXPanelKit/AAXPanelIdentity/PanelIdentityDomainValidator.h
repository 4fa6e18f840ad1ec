// PanelIdentityDomainValidator: the build rules of a panel's identity and appearance, as stateless
// operations. PanelIdentity::validatedForBuild and PanelAppearance::validatedForBuild call it, and
// the build manifest runs the identity and appearance validations both when it is built from a
// declaration and when it is decoded. The daemon packaging applies the same reverse-DNS and
// file-name rules with errors of its own, through the predicates.
//
// Every check throws the first PanelIdentityValidationError met and changes nothing. Any thread.
#pragma once

#include <string_view>

#include "VardaAAXPanelKit/AAXPanelIdentity/PanelAppearance.h"
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelIdentity.h"
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelIdentityValidationError.h"

namespace varda::panelkit {

class PanelIdentityDomainValidator {
 public:
  PanelIdentityDomainValidator() = delete;

  // bundleID, logSubsystem and preferencesDomain by the reverse-DNS rule, then the manufacturer's
  // name ("manufacturer.name") by the text rule.
  static void validateIdentity(const PanelIdentity& identity);
  // tabIcon by the file-name rule; defaultSize then minimumSize finite and positive in both
  // dimensions (invalidSize); the minimum within the default (minimumSizeExceedsDefaultSize).
  static void validateAppearance(const PanelAppearance& appearance);

  // Empty: emptyField. Else cut at every "."; fewer than two labels, an empty label, a label that
  // begins or ends with "-", or a character other than an ASCII letter, digit or "-":
  // invalidReverseDNSIdentifier with the whole value.
  static void validateReverseDNSIdentifier(std::string_view value, std::string_view field);
  // Empty: emptyField; holding a NUL: invalidText.
  static void validateText(std::string_view value, std::string_view field);
  // Empty: emptyField; ".", "..", or holding "/", "\" or NUL: invalidFileName.
  static void validateFileName(std::string_view value, std::string_view field);

  // The rules above as predicates, for callers that report breaches their own way. An empty
  // value is neither a reverse-DNS identifier nor a file name.
  static bool isReverseDNSIdentifier(std::string_view value);
  static bool isFileName(std::string_view value);
};

}  // namespace varda::panelkit
