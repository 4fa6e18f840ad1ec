// PanelPathError: why the helper's names or locations were refused.
//
// Thrown by PanelPaths' checks. The helper's listener refuses to bind and the self-install refuses
// to install on any of these; nothing on disk was touched when one is thrown.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace varda::panelkit {

class PanelPathError : public std::runtime_error {
 public:
  enum class Kind {
    unsafeComponent,    // a name is not one plain path component: field() names it, value() holds it
    pathOutsideRoot,    // a derived location escaped the folder it must lie in: location() holds it
    socketPathTooLong,  // neither socket path fits a socket address: location() is the fallback's
  };

  static PanelPathError unsafeComponent(std::string field, std::string value);
  static PanelPathError pathOutsideRoot(std::filesystem::path location);
  static PanelPathError socketPathTooLong(std::filesystem::path fallbackSocket);

  Kind kind() const { return kind_; }
  // For unsafeComponent: the field's identifier ("containerName", ...) and its refused value.
  const std::string& field() const { return field_; }
  const std::string& value() const { return value_; }
  // For pathOutsideRoot and socketPathTooLong: the location concerned.
  const std::filesystem::path& location() const { return location_; }

  // Equal when the kind and the carried values are equal.
  friend bool operator==(const PanelPathError& a, const PanelPathError& b) {
    return a.kind_ == b.kind_ && a.field_ == b.field_ && a.value_ == b.value_ && a.location_ == b.location_;
  }

 private:
  PanelPathError(Kind kind, std::string field, std::string value, std::filesystem::path location);

  Kind kind_;
  std::string field_;
  std::string value_;
  std::filesystem::path location_;
};

}  // namespace varda::panelkit
