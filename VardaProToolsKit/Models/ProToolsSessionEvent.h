// ProToolsSessionEvent: what happened to the session open in Pro Tools, as the scripting client's
// session event stream reports it to the session watcher.
//
// A plain value; copy it on any thread.
#pragma once

#include <cstdint>

namespace varda::protools {

enum class ProToolsSessionEvent : std::uint8_t {
  opened,
  created,
  closed,
  proToolsQuit,
  subscribed,
};

}  // namespace varda::protools
