#include "VardaAAXPanelKit/AAXPanelClient/PanelLingeringWorkers.h"

#include <utility>

namespace varda::panelkit {

PanelLingeringWorkers::~PanelLingeringWorkers() { joinAll(); }

PanelLingeringWorkers& PanelLingeringWorkers::library() {
  // Destroyed, and so joined, with the library's static objects: at unload or process exit.
  static PanelLingeringWorkers workers;
  return workers;
}

void PanelLingeringWorkers::adopt(std::shared_ptr<platform::TaskGroup> group) {
  if (!group) return;
  group->requestStop();
  std::vector<std::shared_ptr<platform::TaskGroup>> ended;
  {
    std::lock_guard lock(mutex_);
    for (auto it = groups_.begin(); it != groups_.end();) {
      if ((*it)->runningCount() == 0) {
        ended.push_back(std::move(*it));
        it = groups_.erase(it);
      } else {
        ++it;
      }
    }
    groups_.push_back(std::move(group));
  }
  // Destroyed outside the lock: joining threads that have ended returns at once.
  ended.clear();
}

void PanelLingeringWorkers::joinAll() {
  std::vector<std::shared_ptr<platform::TaskGroup>> groups;
  {
    std::lock_guard lock(mutex_);
    groups.swap(groups_);
  }
  for (const auto& group : groups) group->stopAndJoin();
}

}  // namespace varda::panelkit
