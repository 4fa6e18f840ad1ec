/*
 * Builds the error for an occupied install location, keeping the path both in the message and for
 * location().
 */
#include "VardaAAXPanelKit/AAXPanelWire/PanelHelperSelfInstallError.h"

#include <utility>

namespace varda::panelkit {

PanelHelperSelfInstallError PanelHelperSelfInstallError::fileExists(std::filesystem::path location) {
  return PanelHelperSelfInstallError(std::move(location));
}

// The base is initialised first, so the message reads the path before it is moved.
PanelHelperSelfInstallError::PanelHelperSelfInstallError(std::filesystem::path location)
    : std::runtime_error("An item that is not a folder is in the way at \"" + location.string() + "\"."),
      location_(std::move(location)) {}

}  // namespace varda::panelkit
