#include "Orvin2PanelUI/PanelShell/SessionManagerObservers.h"

#include <algorithm>
#include <utility>

#include "Orvin2Shared/CoreManagers/SessionManager.h"

namespace orvin2 {

// One subscription. Its own mutex is held while its function runs, so dropping the handle waits
// for a call in flight and no call starts afterwards.
struct SessionManagerObservers::Subscriber {
  std::mutex mutex;
  std::function<void()> onPublished;
};

namespace {

// What the subscriber's handle owns: dropping it empties the subscription.
struct SubscriptionHandle {
  std::shared_ptr<void> subscriber;
  std::function<void()> cancel;
  ~SubscriptionHandle() { cancel(); }
};

}  // namespace

SessionManagerObservers::SessionManagerObservers(SessionManager& manager) : manager_(manager) {
  manager_.setObserver([this] { notify(); });
}

SessionManagerObservers::~SessionManagerObservers() {
  // The manager serialises its observer calls with setObserver: none runs after this returns.
  manager_.setObserver({});
}

std::shared_ptr<void> SessionManagerObservers::subscribe(std::function<void()> onPublished) {
  auto subscriber = std::make_shared<Subscriber>();
  subscriber->onPublished = std::move(onPublished);
  {
    std::lock_guard lock(mutex_);
    std::erase_if(subscribers_, [](const std::weak_ptr<Subscriber>& s) { return s.expired(); });
    subscribers_.push_back(subscriber);
  }
  auto handle = std::make_shared<SubscriptionHandle>();
  handle->subscriber = subscriber;
  handle->cancel = [subscriber] {
    std::lock_guard lock(subscriber->mutex);
    subscriber->onPublished = nullptr;
  };
  return handle;
}

void SessionManagerObservers::notify() {
  std::vector<std::shared_ptr<Subscriber>> current;
  {
    std::lock_guard lock(mutex_);
    for (const auto& weak : subscribers_) {
      if (auto subscriber = weak.lock()) current.push_back(std::move(subscriber));
    }
  }
  for (const auto& subscriber : current) {
    std::lock_guard lock(subscriber->mutex);
    if (subscriber->onPublished) subscriber->onPublished();
  }
}

}  // namespace orvin2
