// SystemAddresses: the outside web addresses the panel opens or asks: the documentation site (the
// sidebar's Manual row), the two hosted forms (Report a bug, Request a feature) and our web
// application (the password reset page, the notification feed, the published version) and our file
// storage (the walkthrough's demo packs). Each is a
// build setting, overridden by an environment variable read first (tests, screenshots and the demo
// point them at a loopback page).
#pragma once

#include <string>

namespace orvin2::SystemAddresses {

// ORVIN2_MANUAL_ADDRESS, else the built-in documentation address.
std::string manual();
// ORVIN2_BUG_FORM_ADDRESS, else the built-in bug-report form.
std::string bugReportForm();
// ORVIN2_FEATURE_FORM_ADDRESS, else the built-in feature-request form.
std::string featureRequestForm();
// ORVIN2_WEBAPP_ADDRESS, else the built-in web application's base address (no trailing "/").
std::string webApplication();
// ORVIN2_FILE_STORAGE_ADDRESS, else the built-in file storage's base address (no trailing "/").
std::string fileStorage();

}  // namespace orvin2::SystemAddresses
