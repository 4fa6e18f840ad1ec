// PanelHelperBundleError: why the folder a helper would install itself from is not its own app
// bundle.
//
// The self-install copies the running program's bundle, the folder three levels above the program
// (bundle/Contents/MacOS/program). A program started from anywhere else (copied out of its bundle,
// or run from a build folder) would copy whatever folder lies there, so the self-install entry
// first requires that folder to be the helper's bundle: a Contents/Info.plist naming the helper's
// bundle identifier. The entry logs this error under kDomain and its kind's number and exits with
// the failure status. A plain value.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace varda::panelkit {

class PanelHelperBundleError : public std::runtime_error {
 public:
  static constexpr std::string_view kDomain = "PanelHelperBundleError";

  enum class Kind {
    notABundle = 0,       // no folder, or no Contents/Info.plist in it
    otherIdentifier = 1,  // its Info.plist names no bundle identifier, or another one
  };

  PanelHelperBundleError(Kind kind, std::filesystem::path folder);

  Kind kind() const { return kind_; }
  const std::filesystem::path& folder() const { return folder_; }

  friend bool operator==(const PanelHelperBundleError& a, const PanelHelperBundleError& b) {
    return a.kind_ == b.kind_ && a.folder_ == b.folder_;
  }

 private:
  Kind kind_;
  std::filesystem::path folder_;
};

}  // namespace varda::panelkit
