/*
 * Derives the toolbar's items, button states and texts from values the caller passes in, so the
 * same input gives the same strip. items() picks what shows, and the other functions supply the
 * wording and the effect of a press.
 */
#include "Orvin2PanelUI/Navigation/PanelToolbarRules.h"

namespace orvin2::PanelToolbarRules {

Items items(const Inputs& inputs) {
  Items shown;
  // Returning the defaults leaves just the settings button, the one item that starts out true.
  if (inputs.onboardingEngaged) return shown;
  shown.printsGroup =
      inputs.currentState == AppState::exportScreen && inputs.exportSubScreen == ExportScreens::prints;
  shown.routingGroup =
      isWorkspaceState(inputs.currentState) && inputs.importSubScreen == ImportScreens::sessionSettings;
  // Tied to the group, so a selection that outlives the session settings page shows no counter.
  shown.selectionCounter = shown.routingGroup && inputs.hasRoutingSelection;
  shown.updateItem = inputs.updateOffered;
  shown.notificationBell = true;
  return shown;
}

ButtonState deletePrints(std::size_t selectedPrints) {
  if (selectedPrints == 0) return {false, std::string(kSelectPrintsToDelete)};
  return {true, "Delete the " + std::to_string(selectedPrints) + " selected print" + (selectedPrints == 1 ? "" : "s")};
}

std::string deletePrintsQuestion(std::size_t count) {
  if (count == 1) return "Delete 1 print?";
  return "Delete " + std::to_string(count) + " prints?";
}

ButtonState refreshExport(bool canRefresh) {
  return {canRefresh, std::string(canRefresh ? kRefreshHelp : kRefreshUnavailableHelp)};
}

std::string_view bellHelp(bool hasUnread) { return hasUnread ? kBellUnreadHelp : kBellHelp; }

std::string updateItemLabel(std::string_view displayName, std::string_view version) {
  return std::string(kUpdateHelp) + ", " + std::string(displayName) + " " + std::string(version);
}

// The order matters: an onboarding that offers a settings block may also be engaged, and testing
// that first would end it and lose the offer.
SettingsPress settingsPress(bool stepWaitsForSettings, bool onboardingEngaged, bool offersSettingsBlock) {
  if (stepWaitsForSettings) return SettingsPress::advanceOnboarding;
  if (offersSettingsBlock) return SettingsPress::openSettings;
  if (onboardingEngaged) return SettingsPress::dismissOnboardingThenOpenSettings;
  return SettingsPress::openSettings;
}

// Any key window's size is taken as it is, however small; the fallback of 358 by 780 serves only
// when there is none.
PageRoom notificationPageRoom(const std::optional<PageRoom>& keyWindowContent) {
  return keyWindowContent.value_or(PageRoom{});
}

}  // namespace orvin2::PanelToolbarRules
