#include "Orvin2PanelDaemon/CoreAutomation/AXUIAutomator.h"

#include <utility>

namespace orvin2 {

AXUIAutomator::AXUIAutomator(Platform platform)
    : sleeper_(platform.sleeper),
      layout_(std::move(platform.layout)),
      query_(platform.backend, platform.workspace),
      identity_(platform.workspace, platform.sleeper, std::move(platform.surface)),
      focus_(identity_, platform.sleeper),
      // A key goes out while the workstation is in front, or nothing is known to be.
      keyboard_(platform.poster, platform.sleeper, layout_,
                [this] {
                  const std::optional<std::string> front = identity_.frontmostBundleIdentifier();
                  return !front || ProToolsAppIdentity::isProTools(*front);
                }),
      mouse_(platform.poster),
      ax_(query_, identity_, keyboard_, platform.sleeper) {}

}  // namespace orvin2
