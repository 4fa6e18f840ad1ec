// PanelToolbarRules: which items the panel's top strip shows, when its buttons are enabled and what
// they tell the user, and what its settings button does while an onboarding runs.
//
// The toolbar keeps no state: everything follows from the current screen and its pages, the
// routing and print selections, the onboarding and the update store. The prints group (export,
// prints list) and the routing group (a workspace, session settings) need different screens, so
// they never show together; while an onboarding is engaged only the settings button shows.
//
// Stateless; callable from any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "Orvin2PanelUI/Navigation/AppState.h"
#include "Orvin2PanelUI/Navigation/ExportScreens.h"
#include "Orvin2PanelUI/Navigation/ImportScreens.h"

namespace orvin2 {

namespace PanelToolbarRules {

inline constexpr std::string_view kSelectPrintsToDelete = "Select prints to delete";
inline constexpr std::string_view kRefreshHelp = "Refresh tracks and I/O from Pro Tools";
inline constexpr std::string_view kRefreshUnavailableHelp = "Open a Pro Tools session to re-read its tracks and I/O";
inline constexpr std::string_view kBellHelp = "What's new";
inline constexpr std::string_view kBellUnreadHelp = "What's new, unread";
inline constexpr std::string_view kUpdateHelp = "Update available";
inline constexpr std::string_view kSettingsHelp = "Open Settings (Ctrl+,)";
// The room a large notification page gets when the application has no key window.
inline constexpr double kFallbackPageWidth = 358;
inline constexpr double kFallbackPageHeight = 780;

struct Inputs {
  bool onboardingEngaged = false;
  AppState currentState = AppState::dashboard;
  ImportScreens importSubScreen = ImportScreens::editor;
  ExportScreens exportSubScreen = ExportScreens::prints;
  // At least one routing row is selected in the workspace.
  bool hasRoutingSelection = false;
  // The update store holds a newer version.
  bool updateOffered = false;
};

// What shows, left to right after the spacer.
struct Items {
  bool printsGroup = false;
  bool routingGroup = false;
  // The routing group's selection counter.
  bool selectionCounter = false;
  bool updateItem = false;
  bool notificationBell = false;
  bool settingsButton = true;

  friend bool operator==(const Items&, const Items&) = default;
};
Items items(const Inputs& inputs);

// A toolbar button's state.
struct ButtonState {
  bool enabled = true;
  std::string help;

  friend bool operator==(const ButtonState&, const ButtonState&) = default;
};
// Deleting the selected prints: disabled without a selection, else "Delete the <n> selected
// print(s)".
ButtonState deletePrints(std::size_t selectedPrints);
// The question before deleting `count` prints: "Delete 1 print?", "Delete <n> prints?".
std::string deletePrintsQuestion(std::size_t count);
// Re-reading the session's tracks and I/O: disabled, and telling why, while no session can be read.
ButtonState refreshExport(bool canRefresh);
std::string_view bellHelp(bool hasUnread);
// The update item's accessible name: "Update available, <display name> <version>".
std::string updateItemLabel(std::string_view displayName, std::string_view version);

// What pressing the settings button does.
enum class SettingsPress {
  // The onboarding waits for the settings to open: only the onboarding moves on.
  advanceOnboarding,
  // Another onboarding step: the onboarding ends (nothing marked completed), then the settings open.
  dismissOnboardingThenOpenSettings,
  openSettings,
};
// `stepWaitsForSettings`: the onboarding's current step is gated on the settings being opened.
// `offersSettingsBlock`: the onboarding waits with a block offered in the settings, whose card
// there starts it; the settings open and the offer stays.
SettingsPress settingsPress(bool stepWaitsForSettings, bool onboardingEngaged, bool offersSettingsBlock = false);

// The room a large notification page may take: the key window's content, else the fallback.
struct PageRoom {
  double width = kFallbackPageWidth;
  double height = kFallbackPageHeight;

  friend bool operator==(const PageRoom&, const PageRoom&) = default;
};
PageRoom notificationPageRoom(const std::optional<PageRoom>& keyWindowContent);

}  // namespace PanelToolbarRules
}  // namespace orvin2
