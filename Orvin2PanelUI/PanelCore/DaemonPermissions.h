// DaemonPermissions: whether the helper holds the Accessibility permission, as the panel's
// Accessibility gate asks it, answered from what the daemon client last published.
//
// hasAccessibilityPermission() never waits: connected, it answers the client's last `axTrusted`
// and starts a state read that brings the next answer up to date (unless one is still waiting for
// its answer: at most one is in flight); in any other link state it
// answers false and starts the helper (the client publishes why, should that fail). The gate reads
// it every 500 ms, so each read both answers and refreshes. openAccessibilitySettings() asks the
// opener it was given to show where the permission is granted.
//
// This platform has no settings pane behind the deep link: the grants live in a trust list file
// (platform::AccessibilityTrust). The default opener, trustListLogger(), therefore says in the log
// where that list is and what to add to it, so a user who pressed the gate's button can find it.
//
// Lives on the GUI thread with the client, which it holds weakly.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelUI/PanelCore/PanelDaemonClient.h"

namespace orvin2 {

class DaemonPermissions {
 public:
  // The settings deep link: scheme, pane and anchor.
  static constexpr std::string_view kSettingsUrl =
      "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";
  // Opens a URL with the desktop; its result is ignored.
  using Opener = std::function<void(const std::string& url)>;

  // The opener used when none is given: logs (category "permissions") the trust list's place and
  // the key to add the helper's executable under; the URL is not opened. When there is no
  // configuration root to hold the list, it logs that instead.
  static Opener trustListLogger();
  // As trustListLogger(), then shows the folder that holds the trust list (made, 0700, when it is
  // not there yet) with `showFolder` (the desktop's file manager in the panel).
  static Opener trustListShower(std::function<bool(const std::filesystem::path&)> showFolder);

  // What the Accessibility gate tells the user, in this system's terms: why, then the steps that
  // grant the permission to `helperName` through the trust list (whose folder the gate's button
  // shows; the log names its path).
  static constexpr std::string_view kGrantExplanation =
      "Orvin drives Pro Tools\u2019 interface for you. Grant it once in your Accessibility trust list.";
  static constexpr std::string_view kShowTrustListTitle = "Show Trust List";
  static std::vector<std::string> grantSteps(std::string_view helperName);

  explicit DaemonPermissions(std::weak_ptr<PanelDaemonClient> client, Opener opener = trustListLogger())
      : client_(std::move(client)), opener_(std::move(opener)) {}

  // The folder that holds the trust list, none when there is no configuration root to hold it.
  static std::optional<std::filesystem::path> trustListFolder();

  bool hasAccessibilityPermission() const;
  void openAccessibilitySettings() const;

 private:
  std::weak_ptr<PanelDaemonClient> client_;
  Opener opener_;
};

}  // namespace orvin2
