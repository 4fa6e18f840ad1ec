// CommandRefusal: the stand-in workstation's refusal of one scripting command: the error type and
// message it answers with, as one entry of an error payload ("PT_NoTrackFound", "Track 'x' was not
// found"). Thrown by the command code and turned into the reply by ScriptingHost.
#pragma once

#include <string>
#include <utility>

namespace standin {

struct CommandRefusal {
  std::string type;
  std::string message;
};

[[noreturn]] inline void refuse(std::string type, std::string message) {
  throw CommandRefusal{std::move(type), std::move(message)};
}

}  // namespace standin
