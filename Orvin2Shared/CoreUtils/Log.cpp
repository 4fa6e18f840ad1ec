#include "Orvin2Shared/CoreUtils/Log.h"

namespace orvin2 {

// Function-local statics: made once on first use, thread-safe, and alive until the process ends.
const platform::Logger& Log::general() {
  static const platform::Logger logger(kSubsystem, "general");
  return logger;
}

const platform::Logger& Log::ptsl() {
  static const platform::Logger logger(kSubsystem, "ptsl");
  return logger;
}

const platform::Logger& Log::automation() {
  static const platform::Logger logger(kSubsystem, "automation");
  return logger;
}

const platform::Logger& Log::audio() {
  static const platform::Logger logger(kSubsystem, "audio");
  return logger;
}

const platform::Logger& Log::network() {
  static const platform::Logger logger(kSubsystem, "network");
  return logger;
}

}  // namespace orvin2
