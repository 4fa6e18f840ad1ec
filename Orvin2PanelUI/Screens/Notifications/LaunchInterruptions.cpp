#include "Orvin2PanelUI/Screens/Notifications/LaunchInterruptions.h"

namespace orvin2 {

void LaunchInterruptions::handOff(bool canPresentPopup) {
  isOnboardingUp = !canPresentPopup;
  if (!canPresentPopup || !hasDeferredBackgroundUpdateCheck || hasShownNotificationPopup) return;
  // Cleared before the check runs, so a second hand-off in a row runs nothing.
  hasDeferredBackgroundUpdateCheck = false;
  if (onBackgroundUpdateCheckAllowed) onBackgroundUpdateCheckAllowed();
}

}  // namespace orvin2
