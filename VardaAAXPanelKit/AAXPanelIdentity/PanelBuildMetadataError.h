// PanelBuildMetadataError: why a helper's packaging was refused (PanelDaemonPackaging's build
// rules, or the derivation of its names from a panel identity).
//
// message() is the sentence a decoding error carries ("Field 'displayName' must not be empty.");
// description() (also what()) is the text form used inside other messages: the case name and its
// values, e.g. invalidBundleIdentifier("x") or empty(field: "productName"). `field` is always one
// of the packaging's six keys.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace varda::panelkit {

class PanelBuildMetadataError : public std::runtime_error {
 public:
  enum class Kind {
    empty,                    // field
    invalidBundleIdentifier,  // value: the refused identifier
    invalidFileName,          // field, value
    derivedValueTooLong,      // field, value, byteLimit
  };

  static PanelBuildMetadataError empty(std::string field);
  static PanelBuildMetadataError invalidBundleIdentifier(std::string identifier);
  static PanelBuildMetadataError invalidFileName(std::string field, std::string value);
  static PanelBuildMetadataError derivedValueTooLong(std::string field, std::string value, std::size_t byteLimit);

  Kind kind() const { return kind_; }
  // The packaging key concerned; for invalidBundleIdentifier, "bundleIdentifier".
  const std::string& field() const { return field_; }
  const std::string& value() const { return value_; }
  std::size_t byteLimit() const { return byteLimit_; }

  std::string message() const;
  std::string description() const { return what(); }

  friend bool operator==(const PanelBuildMetadataError& a, const PanelBuildMetadataError& b) {
    return a.kind_ == b.kind_ && a.field_ == b.field_ && a.value_ == b.value_ && a.byteLimit_ == b.byteLimit_;
  }

 private:
  PanelBuildMetadataError(Kind kind, std::string field, std::string value, std::size_t byteLimit);

  Kind kind_;
  std::string field_;
  std::string value_;
  std::size_t byteLimit_;
};

}  // namespace varda::panelkit
