// AudioOutputError: an output stream that could not be made, connected or started.
//
// Thrown by AudioOutput::start(); what() is a sentence naming the cause and, where the sound server
// gave one, its status (a negative errno) in status().
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

class AudioOutputError : public std::runtime_error {
 public:
  explicit AudioOutputError(const std::string& reason, int status = 0) : std::runtime_error(reason), status_(status) {}

  int status() const { return status_; }

 private:
  int status_;
};

}  // namespace platform
