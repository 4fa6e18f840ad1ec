/*
 * Builds the errors for refused names and locations. Each factory fills only the fields its case
 * carries and leaves the others empty, so equality can compare all of them whatever the case.
 */
#include "VardaAAXPanelKit/AAXPanelWire/PanelPathError.h"

#include <utility>

namespace varda::panelkit {
namespace {

std::string describePathError(PanelPathError::Kind kind, const std::string& field, const std::string& value,
                              const std::filesystem::path& location) {
  // The text mirrors the case name and its values: field "containerName" with value "a/b" gives
  // unsafeComponent(containerName, "a/b").
  switch (kind) {
    case PanelPathError::Kind::unsafeComponent:
      return "unsafeComponent(" + field + ", \"" + value + "\")";
    case PanelPathError::Kind::pathOutsideRoot:
      return "pathOutsideRoot(" + location.string() + ")";
    case PanelPathError::Kind::socketPathTooLong:
      return "socketPathTooLong(\"" + location.string() + "\")";
  }
  return "unknown panel path error";
}

}  // namespace

// The base class is initialised before the members, so the message is formatted from the
// parameters while they are still intact; only then are they moved into the fields.
PanelPathError::PanelPathError(Kind kind, std::string field, std::string value, std::filesystem::path location)
    : std::runtime_error(describePathError(kind, field, value, location)),
      kind_(kind),
      field_(std::move(field)),
      value_(std::move(value)),
      location_(std::move(location)) {}

PanelPathError PanelPathError::unsafeComponent(std::string field, std::string value) {
  return PanelPathError(Kind::unsafeComponent, std::move(field), std::move(value), {});
}

PanelPathError PanelPathError::pathOutsideRoot(std::filesystem::path location) {
  return PanelPathError(Kind::pathOutsideRoot, {}, {}, std::move(location));
}

PanelPathError PanelPathError::socketPathTooLong(std::filesystem::path fallbackSocket) {
  return PanelPathError(Kind::socketPathTooLong, {}, {}, std::move(fallbackSocket));
}

}  // namespace varda::panelkit
