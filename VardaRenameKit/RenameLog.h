// RenameLog: the logger of the track-name classifier kit (subsystem "com.varda.VardaRenameKit",
// category "rename"). The kit logs very little: where it found its knowledge base when it loads it.
#pragma once

#include "Platform/Logging/Logger.h"

#include <string_view>

namespace varda::rename {

struct RenameLog {
  static constexpr std::string_view kSubsystem = "com.varda.VardaRenameKit";
  static constexpr std::string_view kCategory = "rename";

  // The kit's logger; safe to use from any thread.
  static const platform::Logger& logger();
};

}  // namespace varda::rename
