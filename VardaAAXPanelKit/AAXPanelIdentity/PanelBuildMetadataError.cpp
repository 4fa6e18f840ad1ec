/*
 * Creates the error for a refused packaging, along with its two texts. Each factory fills what its
 * kind uses and leaves the rest empty or zero, so errors of one kind compare equal when their
 * details do. The text form is composed once, in the constructor, and kept by std::runtime_error;
 * message() composes its sentence on each call from the stored fields.
 */
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelBuildMetadataError.h"

#include <utility>

#include "VardaAAXPanelKit/AAXPanelIdentity/PanelErrorText.h"

namespace varda::panelkit {
namespace {

std::string describeBuildMetadataError(PanelBuildMetadataError::Kind kind, const std::string& field,
                                       const std::string& value, std::size_t byteLimit) {
  using Kind = PanelBuildMetadataError::Kind;
  switch (kind) {
    case Kind::empty:
      return "empty(field: " + PanelErrorText::quoted(field) + ")";
    case Kind::invalidBundleIdentifier:
      return "invalidBundleIdentifier(" + PanelErrorText::quoted(value) + ")";
    case Kind::invalidFileName:
      return "invalidFileName(field: " + PanelErrorText::quoted(field) + ", value: " + PanelErrorText::quoted(value) +
             ")";
    case Kind::derivedValueTooLong:
      return "derivedValueTooLong(field: " + PanelErrorText::quoted(field) +
             ", value: " + PanelErrorText::quoted(value) + ", byteLimit: " + std::to_string(byteLimit) + ")";
  }
  // Reached only if kind holds a value outside the enumeration, since each case above returns.
  return "unknown build metadata error";
}

}  // namespace

// The base class is initialised before the members, so the text is composed while field and value
// are still whole; only then are they moved into field_ and value_.
PanelBuildMetadataError::PanelBuildMetadataError(Kind kind, std::string field, std::string value,
                                                 std::size_t byteLimit)
    : std::runtime_error(describeBuildMetadataError(kind, field, value, byteLimit)),
      kind_(kind),
      field_(std::move(field)),
      value_(std::move(value)),
      byteLimit_(byteLimit) {}

PanelBuildMetadataError PanelBuildMetadataError::empty(std::string field) {
  return {Kind::empty, std::move(field), {}, 0};
}

PanelBuildMetadataError PanelBuildMetadataError::invalidBundleIdentifier(std::string identifier) {
  // The text form leaves the field out, but it must still be a packaging key, because
  // PanelDaemonPackaging::decode appends field() to its coding path.
  return {Kind::invalidBundleIdentifier, "bundleIdentifier", std::move(identifier), 0};
}

PanelBuildMetadataError PanelBuildMetadataError::invalidFileName(std::string field, std::string value) {
  return {Kind::invalidFileName, std::move(field), std::move(value), 0};
}

PanelBuildMetadataError PanelBuildMetadataError::derivedValueTooLong(std::string field, std::string value,
                                                                     std::size_t byteLimit) {
  return {Kind::derivedValueTooLong, std::move(field), std::move(value), byteLimit};
}

std::string PanelBuildMetadataError::message() const {
  // Values go between single quotes unescaped here, unlike in the text form.
  switch (kind_) {
    case Kind::empty:
      return "Field '" + field_ + "' must not be empty.";
    case Kind::invalidBundleIdentifier:
      return "Bundle identifier '" + value_ + "' is not a reverse-DNS identifier.";
    case Kind::invalidFileName:
      return "Field '" + field_ + "' must be a single path component, got '" + value_ + "'.";
    case Kind::derivedValueTooLong:
      // The length comes from the stored value: a 40-byte container name reads "is 40 bytes, past
      // the 32-byte limit".
      return "Derived field '" + field_ + "' is " + std::to_string(value_.size()) + " bytes, past the " +
             std::to_string(byteLimit_) + "-byte limit.";
  }
  return description();
}

}  // namespace varda::panelkit
