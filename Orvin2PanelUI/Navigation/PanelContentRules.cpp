/*
 * Turns the current state, the helper's status and a few counts into what the root view draws,
 * with nothing kept between calls. In content() the first check that matches wins, so a mandatory
 * update hides the gate.
 */
#include "Orvin2PanelUI/Navigation/PanelContentRules.h"

namespace orvin2::PanelContentRules {

PanelContent content(bool mandatoryUpdate, const PanelDaemonStatus& status) {
  if (mandatoryUpdate) return PanelContent::updateNotice;
  // The permission flag counts only once connected: idle and starting statuses carry false there
  // too, and still show the screens.
  if (status.isUnavailable() || (status.isConnected() && !status.axTrusted)) return PanelContent::accessibilityGate;
  return PanelContent::screens;
}

ScreenLayer screenLayer(AppState state, bool reduceMotion) {
  if (state == AppState::dashboard) return {0, ScreenTransition::appearInPlaceFadeOut};
  return {1, reduceMotion ? ScreenTransition::fade : ScreenTransition::slideFromTrailingEdge};
}

WorkspaceColumn workspaceColumn(AppState state, bool workspaceSheetUp) {
  if (workspaceSheetUp) return {false, kWorkingInWorkspace};
  return {true, state == AppState::import ? kImportTitle : kOrganizeTitle};
}

HomeExitOffer homeExit(AppState state, std::int64_t editorTrackCount) {
  return {state != AppState::dashboard && state != AppState::processing,
          isWorkspaceState(state) && editorTrackCount >= 1, editorTrackCount};
}

// A negative count reads as nothing to lose; 3 with "Track" gives "Clear 3 Tracks and Leave".
std::string leaveLabel(std::int64_t itemCount, std::string_view itemNoun) {
  if (itemCount < 1) return "Leave";
  std::string label = "Clear " + std::to_string(itemCount) + " " + std::string(itemNoun);
  if (itemCount != 1) label += "s";
  return label + " and Leave";
}

}  // namespace orvin2::PanelContentRules
