// PanelHelperError: the failures of validating, installing and starting the helper app.
//
// The installer, the launcher and the bundle validator throw it; the panel logs and shows its
// description, a fixed lower-case text per case. Equal when the case is the same and, for
// spawnFailed, the error number too. A plain value.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace varda::panelkit {

class PanelHelperError : public std::runtime_error {
 public:
  enum class Kind {
    spawnFailed,
    invalidBundle,
    bundleIdentifierMismatch,
    executableMissing,
    executableNotRegular,
    executableNotExecutable,
    pathOutsideContainer,
    codeSignatureRejected,
    copyFailed,
  };

  static constexpr std::string_view kInvalidBundleText = "the helper is not a valid application bundle";
  static constexpr std::string_view kBundleIdentifierMismatchText = "the helper carries an unexpected bundle identifier";
  static constexpr std::string_view kExecutableMissingText = "the helper has no executable";
  static constexpr std::string_view kExecutableNotRegularText = "the helper executable is not a regular file";
  static constexpr std::string_view kExecutableNotExecutableText = "the helper executable is not executable";
  static constexpr std::string_view kPathOutsideContainerText = "the helper path is outside its declared container";
  static constexpr std::string_view kCodeSignatureRejectedText =
      "the helper signature did not satisfy the policy in force";
  static constexpr std::string_view kCopyFailedText = "the helper could not be copied into its container";

  // Any case but spawnFailed (which needs its error number: use spawnFailed()).
  explicit PanelHelperError(Kind kind);
  // The process start failed with `errorNumber`: "the helper could not be started (errno N)".
  static PanelHelperError spawnFailed(std::int32_t errorNumber);

  Kind kind() const { return kind_; }
  // The error number of spawnFailed; 0 for the other cases.
  std::int32_t errorNumber() const { return errorNumber_; }
  // The fixed text of the case (what()).
  std::string_view description() const { return what(); }

  friend bool operator==(const PanelHelperError& a, const PanelHelperError& b) {
    return a.kind_ == b.kind_ && a.errorNumber_ == b.errorNumber_;
  }

 private:
  PanelHelperError(Kind kind, std::int32_t errorNumber);

  Kind kind_;
  std::int32_t errorNumber_;
};

}  // namespace varda::panelkit
