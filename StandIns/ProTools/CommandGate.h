// CommandGate: a latch a test closes in front of one scripting command of the stand-in workstation.
// Calls of that command wait at the gate until the test opens it, so a test can hold a command "on
// the wire" for as long as it needs, with no sleeping.
//
// Made by ProToolsStandIn::hold; thread-safe. Stopping the stand-in opens every gate.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace standin {

class CommandGate {
 public:
  CommandGate() = default;
  CommandGate(const CommandGate&) = delete;
  CommandGate& operator=(const CommandGate&) = delete;

  // Lets every waiting and every later call through.
  void release();
  bool isReleased() const;
  // Blocks until at least `count` calls have reached the gate (waiting or let through), or until
  // `limit` has passed; returns whether they did. The limit only keeps a broken test from hanging.
  bool waitUntilArrived(std::size_t count = 1, std::chrono::milliseconds limit = std::chrono::seconds(30)) const;
  std::size_t arrivals() const;

  // The stand-in's side: counts the call and blocks it until the gate is released.
  void pass();

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::size_t arrivals_ = 0;
  bool released_ = false;
};

}  // namespace standin
