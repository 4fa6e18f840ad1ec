// OnboardingObservers: the callbacks the onboarding's shared objects (its state, the lifetime of
// its claim) run after each change of what they publish, so that every panel's views and hosts
// follow them. An observer may stop observing, or others, while it runs. GUI thread.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <vector>

namespace orvin2 {

class OnboardingObservers {
 public:
  // The returned id ends the observation with `remove`.
  std::size_t add(std::function<void()> observer) {
    const std::size_t id = nextID_++;
    observers_.emplace(id, std::move(observer));
    return id;
  }
  void remove(std::size_t id) { observers_.erase(id); }

  void notify() const {
    std::vector<std::size_t> ids;
    for (const auto& entry : observers_) ids.push_back(entry.first);
    for (const auto id : ids) {
      const auto found = observers_.find(id);
      if (found == observers_.end()) continue;
      const auto observer = found->second;
      observer();
    }
  }

 private:
  std::map<std::size_t, std::function<void()>> observers_;
  std::size_t nextID_ = 1;
};

}  // namespace orvin2
