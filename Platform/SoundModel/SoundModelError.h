// SoundModelError: the failure of loading a sound model or of running a prediction with it.
//
// Thrown by SoundModel and by MultiArray. It is the platform's own error: the sound classifier
// passes it up unchanged, and treats a prediction that throws it as a passing fault (nothing about
// the model itself is learned from it). what() is a sentence naming the cause.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

class SoundModelError : public std::runtime_error {
 public:
  explicit SoundModelError(const std::string& reason) : std::runtime_error(reason) {}

  // The cause as a sentence for the user (the same text as what()).
  std::string localizedDescription() const { return what(); }
};

}  // namespace platform
