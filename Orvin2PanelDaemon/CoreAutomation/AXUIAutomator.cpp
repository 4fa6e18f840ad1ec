#include "Orvin2PanelDaemon/CoreAutomation/AXUIAutomator.h"

#include <utility>

namespace orvin2 {

AXUIAutomator::AXUIAutomator(Platform platform)
    : sleeper_(platform.sleeper),
      layout_(std::move(platform.layout)),
      query_(platform.backend, platform.workspace),
      identity_(platform.workspace, platform.sleeper, std::move(platform.surface)),
      focus_(identity_, platform.sleeper),
      keyboard_(platform.poster, platform.sleeper, layout_),
      mouse_(platform.poster),
      ax_(query_, identity_, keyboard_, platform.sleeper) {}

}  // namespace orvin2
