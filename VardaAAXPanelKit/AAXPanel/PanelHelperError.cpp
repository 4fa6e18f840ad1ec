#include "VardaAAXPanelKit/AAXPanel/PanelHelperError.h"

#include <string>

namespace varda::panelkit {

namespace {

std::string describe(PanelHelperError::Kind kind, std::int32_t errorNumber) {
  using Kind = PanelHelperError::Kind;
  switch (kind) {
    case Kind::spawnFailed:
      return "the helper could not be started (errno " + std::to_string(errorNumber) + ")";
    case Kind::invalidBundle:
      return std::string(PanelHelperError::kInvalidBundleText);
    case Kind::bundleIdentifierMismatch:
      return std::string(PanelHelperError::kBundleIdentifierMismatchText);
    case Kind::executableMissing:
      return std::string(PanelHelperError::kExecutableMissingText);
    case Kind::executableNotRegular:
      return std::string(PanelHelperError::kExecutableNotRegularText);
    case Kind::executableNotExecutable:
      return std::string(PanelHelperError::kExecutableNotExecutableText);
    case Kind::pathOutsideContainer:
      return std::string(PanelHelperError::kPathOutsideContainerText);
    case Kind::codeSignatureRejected:
      return std::string(PanelHelperError::kCodeSignatureRejectedText);
    case Kind::copyFailed:
      return std::string(PanelHelperError::kCopyFailedText);
  }
  return std::string(PanelHelperError::kInvalidBundleText);
}

}  // namespace

PanelHelperError::PanelHelperError(Kind kind) : PanelHelperError(kind, 0) {}

PanelHelperError::PanelHelperError(Kind kind, std::int32_t errorNumber)
    : std::runtime_error(describe(kind, errorNumber)), kind_(kind), errorNumber_(errorNumber) {}

PanelHelperError PanelHelperError::spawnFailed(std::int32_t errorNumber) {
  return PanelHelperError(Kind::spawnFailed, errorNumber);
}

}  // namespace varda::panelkit
