#include "Orvin2PanelDaemon/Daemon/SystemAccessibilityTrust.h"

#include "Platform/Accessibility/AccessibilityTrust.h"

namespace orvin2 {

bool SystemAccessibilityTrust::isTrusted() const noexcept {
  return platform::AccessibilityTrust::isProcessTrusted(/*prompt=*/false);
}

}  // namespace orvin2
