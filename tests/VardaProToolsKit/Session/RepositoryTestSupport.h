// Helpers for the tests of the session-info repository: the connection it opens as FakePTSLClient
// records it, and a line of the scripting log with its level.
#pragma once

#include <ostream>
#include <string>

#include "Platform/Logging/LogLevel.h"

namespace testsupport {

inline const std::string kConnect = "connect Varda!/Orvin 2";

// The scripting log at every level, as (level, message) pairs.
struct LoggedLine {
  platform::LogLevel level;
  std::string message;
  friend bool operator==(const LoggedLine&, const LoggedLine&) = default;
  friend std::ostream& operator<<(std::ostream& out, const LoggedLine& line) {
    return out << platform::logLevelName(line.level) << ": " << line.message;
  }
};

}  // namespace testsupport
