#include "Platform/Accessibility/EndpointLogging.h"

#include "Platform/Accessibility/AccessibilityTrust.h"

namespace platform::ax {

const Logger& endpointLogger() {
  static const Logger instance(AccessibilityTrust::kLogSubsystem, AccessibilityTrust::kLogCategory);
  return instance;
}

}  // namespace platform::ax
