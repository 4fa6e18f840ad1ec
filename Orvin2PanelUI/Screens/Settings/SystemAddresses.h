// SystemAddresses: the outside web addresses the settings window opens: the documentation site (the
// sidebar's Manual row) and the two hosted forms (Report a bug, Request a feature). Each is a build
// setting, overridden by an environment variable read first (tests and staging point them at a
// loopback page).
#pragma once

#include <string>

namespace orvin2::SystemAddresses {

// ORVIN2_MANUAL_ADDRESS, else the built-in documentation address.
std::string manual();
// ORVIN2_BUG_FORM_ADDRESS, else the built-in bug-report form.
std::string bugReportForm();
// ORVIN2_FEATURE_FORM_ADDRESS, else the built-in feature-request form.
std::string featureRequestForm();

}  // namespace orvin2::SystemAddresses
