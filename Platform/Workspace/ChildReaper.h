// ChildReaper: collects the exit status of the applications this process starts, so a launched
// application that ends never lingers as a zombie (which would still look alive to
// Workspace::isProcessAlive and keep its registry entry "running").
//
// Workspace::open hands every child it spawns to the process's one reaper. One thread, started on
// first use, waits on a pidfd per child and reaps each as it ends. The reaper lives as long as the
// process, so a child may be handed to it while the process exits (children still running then are
// left to the system, which reparents them).
//
// Thread-safe.
#pragma once

#include <sys/types.h>

#include <chrono>

namespace platform {

class ChildReaper {
 public:
  // The process's reaper.
  static ChildReaper& shared();

  // Reaps `pid`, a child of this process, when it ends.
  virtual void watch(pid_t pid) = 0;

  // Waits until `pid` (given to watch) has been reaped, at most `timeout` on the real clock
  // (tests); true when it was. A pid never watched counts as reaped.
  virtual bool waitUntilReaped(pid_t pid, std::chrono::milliseconds timeout) = 0;

 protected:
  ChildReaper() = default;
  ~ChildReaper() = default;
};

}  // namespace platform
