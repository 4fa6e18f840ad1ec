#include "Platform/AudioOutput/AudioDeviceRegistry.h"

#include <map>

namespace platform {

struct AudioDeviceRegistry::Observation::Observers {
  // Held while observers run and while one is added or removed, so that cancel() returns only once
  // the observer is not running; recursive, so an observer may cancel itself or another.
  std::recursive_mutex mutex;
  std::map<std::uint64_t, Observer> observers;
  std::uint64_t nextId = 1;
};

AudioDeviceRegistry::Observation::Observation(Observation&& other) noexcept
    : observers_(std::move(other.observers_)), id_(other.id_) {
  other.id_ = 0;
}

AudioDeviceRegistry::Observation& AudioDeviceRegistry::Observation::operator=(Observation&& other) noexcept {
  if (this != &other) {
    cancel();
    observers_ = std::move(other.observers_);
    id_ = other.id_;
    other.id_ = 0;
  }
  return *this;
}

void AudioDeviceRegistry::Observation::cancel() {
  if (!observers_) return;
  {
    std::lock_guard lock(observers_->mutex);
    observers_->observers.erase(id_);
  }
  observers_.reset();
  id_ = 0;
}

AudioDeviceRegistry::AudioDeviceRegistry() : observers_(std::make_shared<Observation::Observers>()) {}

AudioDeviceRegistry::~AudioDeviceRegistry() = default;

AudioDeviceRegistry::Observation AudioDeviceRegistry::observe(Observer observer) {
  std::lock_guard lock(observers_->mutex);
  const std::uint64_t id = observers_->nextId++;
  observers_->observers.emplace(id, std::move(observer));
  return Observation(observers_, id);
}

void AudioDeviceRegistry::notifyObservers() {
  std::lock_guard lock(observers_->mutex);
  // A copy: an observer may cancel observations while the others are called.
  const auto observers = observers_->observers;
  for (const auto& [id, observer] : observers) {
    if (observers_->observers.contains(id)) observer();
  }
}

}  // namespace platform
