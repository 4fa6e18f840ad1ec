// PanelHelperSelfInstallError: the self-install's own failure, when something that is not a folder
// occupies the helper bundle's install location.
//
// Thrown by PanelHelperSelfInstall::install; the helper's self-install entry logs it under the
// file-exists write error's domain and code (kDomain, kFileExistsCode) and exits with the failure
// status. Other failures of the install are the path checks' PanelPathError or the file system's
// std::filesystem::filesystem_error, passed through unchanged. A plain value.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace varda::panelkit {

class PanelHelperSelfInstallError : public std::runtime_error {
 public:
  // The error domain and code under which a file standing in the way is reported.
  static constexpr std::string_view kDomain = "NSCocoaErrorDomain";
  static constexpr long kFileExistsCode = 516;

  // A non-folder item at `location` (the install location).
  static PanelHelperSelfInstallError fileExists(std::filesystem::path location);

  const std::filesystem::path& location() const { return location_; }
  long code() const { return kFileExistsCode; }

  friend bool operator==(const PanelHelperSelfInstallError& a, const PanelHelperSelfInstallError& b) {
    return a.location_ == b.location_;
  }

 private:
  explicit PanelHelperSelfInstallError(std::filesystem::path location);

  std::filesystem::path location_;
};

}  // namespace varda::panelkit
