// PanelLingeringWorkers: takes over the worker threads of a panel object that goes while work it
// started is still running (a helper start in flight when a daemon client, the kit's or a
// product's, is destroyed), so that the object's destructor, which runs on the GUI thread, never
// waits for them, and yet none of them outlives the panel library.
//
// The owner asks its group to stop and hands it over; the tasks must by then touch nothing of the
// owner (they hold what they use). A group whose tasks have all ended is joined and dropped at the
// next hand-over; the library's one instance (library()) joins whatever is left when the library's
// static objects go, at unload or process exit, as a thread still running then would run code of an
// image being unmapped.
//
// Threads: every member may be called from any thread but a task of an adopted group.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "Platform/Concurrency/TaskGroup.h"

namespace varda::panelkit {

class PanelLingeringWorkers {
 public:
  PanelLingeringWorkers() = default;
  // joinAll().
  ~PanelLingeringWorkers();
  PanelLingeringWorkers(const PanelLingeringWorkers&) = delete;
  PanelLingeringWorkers& operator=(const PanelLingeringWorkers&) = delete;

  // The panel library's instance, joined when the library goes.
  static PanelLingeringWorkers& library();

  // Asks `group`'s tasks to stop and keeps the group until they have ended; returns at once. Groups
  // adopted earlier whose tasks have all ended are joined (which no longer waits) and dropped.
  void adopt(std::shared_ptr<platform::TaskGroup> group);

  // Waits for every adopted group's tasks to end and drops the groups.
  void joinAll();

 private:
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<platform::TaskGroup>> groups_;  // guarded by mutex_
};

}  // namespace varda::panelkit
