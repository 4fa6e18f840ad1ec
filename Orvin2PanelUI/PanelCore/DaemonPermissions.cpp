/*
 * Answers the permission question from the daemon client's last known state, and hands a request
 * for the settings to the opener it was given. The answer depends on being asked repeatedly: one
 * call starts the helper or a state read, and a later call sees the outcome. Both openers ignore
 * the URL they receive and work from the trust list's path, whose lookup may throw PathError; that
 * is caught here, so it doesn't reach the caller.
 */
#include "Orvin2PanelUI/PanelCore/DaemonPermissions.h"

#include "Platform/Accessibility/AccessibilityTrust.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Paths/PathError.h"

namespace orvin2 {

namespace {

// A local static, built on first use, so it doesn't depend on the initialisation order of other
// globals.
const platform::Logger& permissionsLog() {
  static const platform::Logger logger("com.varda.Orvin2", "permissions");
  return logger;
}

}  // namespace

DaemonPermissions::Opener DaemonPermissions::trustListLogger() {
  return [](const std::string&) {
    using platform::AccessibilityTrust;
    try {
      permissionsLog().notice(
          "Accessibility is granted in the trust list {}: add the helper's executable path to its \"{}\" array",
          AccessibilityTrust::trustListFile().string(), AccessibilityTrust::kTrustedKey);
    } catch (const platform::PathError& error) {
      permissionsLog().error("Accessibility trust list has no place: {}", error.what());
    }
  };
}

DaemonPermissions::Opener DaemonPermissions::trustListShower(std::function<bool(const std::filesystem::path&)> showFolder) {
  // Logging comes first, so the list's path is on record even if the folder can't be made or
  // shown.
  return [log = trustListLogger(), showFolder = std::move(showFolder)](const std::string& url) {
    log(url);
    std::filesystem::path folder;
    try {
      folder = platform::AccessibilityTrust::trustListFile().parent_path();
    } catch (const platform::PathError&) {
      return;  // logged above
    }
    std::error_code error;
    // True only when the folder was newly created, so an existing one keeps its permissions. The
    // error_code overloads report failure without throwing, and the folder is still passed to
    // `showFolder`.
    if (std::filesystem::create_directories(folder, error)) {
      std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
    }
    if (showFolder && !showFolder(folder)) {
      permissionsLog().error("Accessibility trust list folder {} could not be shown", folder.string());
    }
  };
}

std::optional<std::filesystem::path> DaemonPermissions::trustListFolder() {
  try {
    return platform::AccessibilityTrust::trustListFile().parent_path();
  } catch (const platform::PathError&) {
    return std::nullopt;
  }
}

std::vector<std::string> DaemonPermissions::grantSteps(std::string_view helperName) {
  // The button title, file name and key come from the shared constants, so the instructions keep
  // matching the button and the log's wording.
  return {"Press \u201C" + std::string(kShowTrustListTitle) + "\u201D to open the folder of your Accessibility trust list",
          "In " + std::string(platform::AccessibilityTrust::kTrustListFileName) + ", add the path of " +
              std::string(helperName) + "\u2019s program to the \u201C" +
              std::string(platform::AccessibilityTrust::kTrustedKey) + "\u201D list",
          "Save the file: Orvin goes on by itself"};
}

bool DaemonPermissions::hasAccessibilityPermission() const {
  const auto client = client_.lock();
  if (!client) return false;
  if (client->status().isConnected()) {
    // Started now and not awaited: the next read finds the refreshed value. A read still waiting
    // is left to finish rather than joined by another, so a slow helper never has more than one of
    // these in flight however often the gate asks.
    if (client->isConnected() && !client->isReadingState()) client->readState();
    return client->axTrusted();
  }
  // Not connected counts as not granted, whatever the client last read; the answer can change only
  // once a later call finds the link up.
  client->ensureRunning();
  return false;
}

void DaemonPermissions::openAccessibilitySettings() const {
  // Calling an empty std::function throws bad_function_call, so a null opener makes this a no-op.
  if (opener_) opener_(std::string(kSettingsUrl));
}

}  // namespace orvin2
