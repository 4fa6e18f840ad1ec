/*
 * Keeps close actions by id and runs them in id order.
 */
#include "VardaAAXPanelKit/AAXPanelHost/PanelCloseRegistry.h"

#include <utility>

namespace varda::panelkit {

void PanelCloseRegistry::onClose(const std::string& id, std::function<void()> action) {
  registered_[id] = std::move(action);
}

void PanelCloseRegistry::run() {
  // Walking a copy lets an action call onClose() without changing the map being iterated.
  const auto snapshot = registered_;
  for (const auto& [id, action] : snapshot) {
    if (action) action();
  }
  registered_.clear();
}

}  // namespace varda::panelkit
