// PanelCloseRegistry: the actions the views of one panel view want run when that view closes (stop a
// preview, cancel a local task). The hosting controller owns one and runs it once during its
// teardown, before it lets go of the panel's graph. At most one action per id: registering again
// under an id replaces the earlier action.
//
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace varda::panelkit {

class PanelCloseRegistry {
 public:
  void onClose(const std::string& id, std::function<void()> action);
  // Runs every action registered so far once and empties the registry; actions registered while
  // they run are discarded.
  void run();
  std::size_t count() const { return registered_.size(); }

 private:
  std::map<std::string, std::function<void()>> registered_;
};

}  // namespace varda::panelkit
