// PanelIdentityValidationError: why a panel's identity or appearance breaks a build rule.
//
// Thrown by validatedForBuild (PanelIdentityDomainValidator) and carried inside the build
// manifest's failures. `field` names the checked value ("bundleID", "logSubsystem",
// "preferencesDomain", "manufacturer.name", "tabIcon", "defaultSize", "minimumSize").
//
// description() (also what()) is the error's text form, used wherever it goes into a longer
// message: the case name and its labelled values, e.g. emptyField(field: "bundleID").
#pragma once

#include <stdexcept>
#include <string>

#include "VardaAAXPanelKit/AAXPanelIdentity/PanelAppearance.h"

namespace varda::panelkit {

class PanelIdentityValidationError : public std::runtime_error {
 public:
  enum class Kind {
    emptyField,                     // field
    invalidReverseDNSIdentifier,    // field, value
    invalidText,                    // field, value
    invalidFileName,                // field, value
    invalidSize,                    // field, size
    minimumSizeExceedsDefaultSize,  // minimum, defaultSize
  };

  static PanelIdentityValidationError emptyField(std::string field);
  static PanelIdentityValidationError invalidReverseDNSIdentifier(std::string field, std::string value);
  static PanelIdentityValidationError invalidText(std::string field, std::string value);
  static PanelIdentityValidationError invalidFileName(std::string field, std::string value);
  static PanelIdentityValidationError invalidSize(std::string field, PanelSize size);
  static PanelIdentityValidationError minimumSizeExceedsDefaultSize(PanelSize minimum, PanelSize defaultSize);

  Kind kind() const { return kind_; }
  const std::string& field() const { return field_; }
  // The whole offending text (for the cases that carry one).
  const std::string& value() const { return value_; }
  // invalidSize's size, or minimumSizeExceedsDefaultSize's minimum.
  const PanelSize& size() const { return size_; }
  const PanelSize& minimum() const { return size_; }
  const PanelSize& defaultSize() const { return defaultSize_; }

  std::string description() const { return what(); }

  friend bool operator==(const PanelIdentityValidationError& a, const PanelIdentityValidationError& b) {
    return a.kind_ == b.kind_ && a.field_ == b.field_ && a.value_ == b.value_ && a.size_ == b.size_ &&
           a.defaultSize_ == b.defaultSize_;
  }

 private:
  PanelIdentityValidationError(Kind kind, std::string field, std::string value, PanelSize size, PanelSize defaultSize);

  Kind kind_;
  std::string field_;
  std::string value_;
  PanelSize size_;
  PanelSize defaultSize_;
};

}  // namespace varda::panelkit
