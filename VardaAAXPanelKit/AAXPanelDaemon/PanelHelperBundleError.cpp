#include "VardaAAXPanelKit/AAXPanelDaemon/PanelHelperBundleError.h"

#include <string>
#include <utility>

namespace varda::panelkit {

namespace {

std::string describe(PanelHelperBundleError::Kind kind, const std::filesystem::path& folder) {
  switch (kind) {
    case PanelHelperBundleError::Kind::notABundle:
      return folder.string() + " is not an app bundle (no Contents/Info.plist)";
    case PanelHelperBundleError::Kind::otherIdentifier:
      return folder.string() + " is not the helper's app bundle (another bundle identifier)";
  }
  return folder.string() + " is not the helper's app bundle";
}

}  // namespace

PanelHelperBundleError::PanelHelperBundleError(Kind kind, std::filesystem::path folder)
    : std::runtime_error(describe(kind, folder)), kind_(kind), folder_(std::move(folder)) {}

}  // namespace varda::panelkit
