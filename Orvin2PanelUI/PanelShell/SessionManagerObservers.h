// SessionManagerObservers: the session manager's one observer, shared by every user in the panel.
//
// SessionManager calls a single observer after each publication and a new observer replaces the
// old one, so a screen that set its own would silence every other. The panel graph makes one of
// these over its manager instead: it takes the observer slot once and passes each notice on to
// every subscriber.
//
// Threads: subscribe() and dropping a handle may happen on any thread. Notices arrive on the
// manager's publishing thread, without any of this object's locks held across a subscriber other
// than the subscriber's own, so a subscriber may subscribe others but must not drop its own handle
// from inside its call. Once a handle is dropped its function is never called again. The object
// must go before the manager does: its destructor gives the observer slot back empty.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace orvin2 {

class SessionManager;

class SessionManagerObservers {
 public:
  explicit SessionManagerObservers(SessionManager& manager);
  ~SessionManagerObservers();
  SessionManagerObservers(const SessionManagerObservers&) = delete;
  SessionManagerObservers& operator=(const SessionManagerObservers&) = delete;

  // Calls `onPublished` after each publication of the manager until the returned handle is dropped.
  std::shared_ptr<void> subscribe(std::function<void()> onPublished);

  // Passes one notice on to every subscriber (what the manager's observer does).
  void notify();

 private:
  struct Subscriber;

  SessionManager& manager_;
  std::mutex mutex_;
  std::vector<std::weak_ptr<Subscriber>> subscribers_;
};

}  // namespace orvin2
