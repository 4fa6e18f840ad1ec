// ProToolsSessionEvent: what happened to the session open in Pro Tools, as the scripting client's
// session event stream reports it to the session watcher.
//
// A plain value; copy it on any thread.
#pragma once

#include <cstdint>
#include <string_view>

namespace varda::protools {

enum class ProToolsSessionEvent : std::uint8_t {
  opened,
  created,
  closed,
  proToolsQuit,
  subscribed,
};

// The case name ("opened", "proToolsQuit", ...), as log lines show an event.
constexpr std::string_view caseName(ProToolsSessionEvent event) {
  switch (event) {
    case ProToolsSessionEvent::opened: return "opened";
    case ProToolsSessionEvent::created: return "created";
    case ProToolsSessionEvent::closed: return "closed";
    case ProToolsSessionEvent::proToolsQuit: return "proToolsQuit";
    case ProToolsSessionEvent::subscribed: return "subscribed";
  }
  return "unknown";
}

}  // namespace varda::protools
