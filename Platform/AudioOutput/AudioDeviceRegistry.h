// AudioDeviceRegistry: the output devices of the machine and the system's default output, kept
// current by the sound server's change notices (never by polling).
//
// system() gives the PipeWire registry when a PipeWire server answers, else the null registry
// (NullAudioDeviceRegistry), whose one device is the null output: so a machine without a sound
// server, and every test, still has an output to choose. A registry has read its first list before
// it is handed out.
//
// observe() registers an observer that is called after each change of the list or the default,
// on the registry's own thread (the sound server's event thread, or the thread that changed the null
// registry); it reads devices() afresh. Observers must not block: the views' objects post to their
// own thread.
//
// Thread safety: devices() and observe() may be called from any thread; the registry must outlive
// its observations.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "Platform/AudioOutput/AudioOutputDevice.h"

namespace platform {

class AudioDeviceRegistry {
 public:
  using Observer = std::function<void()>;

  // Keeps an observer registered; destroying it (or cancel()) unregisters it. When cancel()
  // returns, the observer is not running on another thread and will not be called again; it may be
  // called from inside the observer itself.
  class Observation {
   public:
    Observation() = default;
    ~Observation() { cancel(); }
    Observation(Observation&& other) noexcept;
    Observation& operator=(Observation&& other) noexcept;
    Observation(const Observation&) = delete;
    Observation& operator=(const Observation&) = delete;
    void cancel();

   private:
    friend class AudioDeviceRegistry;
    struct Observers;
    Observation(std::shared_ptr<Observers> observers, std::uint64_t id) : observers_(std::move(observers)), id_(id) {}
    std::shared_ptr<Observers> observers_;
    std::uint64_t id_ = 0;
  };

  AudioDeviceRegistry();
  virtual ~AudioDeviceRegistry();
  AudioDeviceRegistry(const AudioDeviceRegistry&) = delete;
  AudioDeviceRegistry& operator=(const AudioDeviceRegistry&) = delete;

  // The devices and the default now.
  virtual AudioOutputDeviceList devices() const = 0;

  Observation observe(Observer observer);

  // The system's registry, as described above.
  static std::shared_ptr<AudioDeviceRegistry> system();

 protected:
  // Calls every observer; implementations call it after a change, holding none of their locks.
  void notifyObservers();

 private:
  std::shared_ptr<Observation::Observers> observers_;
};

}  // namespace platform
