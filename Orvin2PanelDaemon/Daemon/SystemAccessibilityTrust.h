// SystemAccessibilityTrust: the command router's Accessibility trust check, answered by the
// platform (platform::AccessibilityTrust) without prompting.
//
// The entry point gives one to the router; the only prompt the helper shows is the one at start.
// Safe from any thread; every call reads the platform's trust list afresh.
#pragma once

#include "Orvin2PanelDaemon/Daemon/AccessibilityTrust.h"

namespace orvin2 {

class SystemAccessibilityTrust final : public AccessibilityTrust {
 public:
  bool isTrusted() const noexcept override;
};

}  // namespace orvin2
