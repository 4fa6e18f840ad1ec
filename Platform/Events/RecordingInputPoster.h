// RecordingInputPoster: an InputPoster that records every event with the time it was posted.
//
// For tests of code that sends events and whose expectations are the events and the pauses
// between them (Shift down, 4 ms, the key, 4 ms, Shift up, 12 ms). Times come from the injected
// clock, so a VirtualClock shows the pauses exactly. Every post answers `delivered` (true unless
// the test says otherwise).
//
// Threads: every member is safe from any thread.
#pragma once

#include <mutex>
#include <variant>
#include <vector>

#include "Platform/Concurrency/Clock.h"
#include "Platform/Events/InputPoster.h"

namespace platform {

class RecordingInputPoster final : public InputPoster {
 public:
  struct Record {
    Clock::TimePoint time;
    std::variant<KeyEvent, MouseEvent> event;
    friend bool operator==(const Record&, const Record&) = default;
  };

  // `clock` must outlive the poster.
  explicit RecordingInputPoster(const Clock& clock);

  bool post(const KeyEvent& event) override;
  bool post(const MouseEvent& event) override;

  // What later posts answer.
  void setDelivered(bool delivered);

  std::vector<Record> records() const;
  void clear();

 private:
  const Clock& clock_;
  mutable std::mutex mutex_;
  std::vector<Record> records_;
  bool delivered_ = true;
};

}  // namespace platform
