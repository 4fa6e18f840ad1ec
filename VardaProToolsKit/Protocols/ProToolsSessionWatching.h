// ProToolsSessionWatching: what the session manager reads to learn that Pro Tools quit and that a
// session was opened, created or closed in it.
//
// The helper and the panel each build one PTSLSessionWatcher and hand it to their session manager
// as this interface; the session manager starts it and reads its events. Tests of the session
// manager put their own behind it.
//
// Implementations are safe to call from any thread.
#pragma once

#include <memory>

#include "VardaProToolsKit/Protocols/PTSLClient.h"

namespace varda::protools {

class ProToolsSessionWatching {
 public:
  virtual ~ProToolsSessionWatching() = default;

  // The watcher's one sequence of events, the same for its whole life and meant for one reader.
  // Events wait in it, unbounded, until they are read; a stop() leaves them there. The sequence
  // finishes (next() answers nothing) once the watcher is destroyed, so a reader may keep it
  // beyond the watcher's life. Failures never reach it: next() fails only with
  // platform::CancellationError when the reader's own stop is requested.
  virtual std::shared_ptr<ProToolsSessionEventStream> events() const = 0;

  // Begins watching. Does nothing when already started. Never fails.
  virtual void start() = 0;

  // Ends watching: stops the subscription and the launch and quit observation and waits for the
  // watcher's threads to end. Does not finish events(). start() may follow. Never fails.
  virtual void stop() = 0;
};

}  // namespace varda::protools
