// Each image the host loads (the plug-in and the panel library) carries its own logging root; this
// sends the image's log lines to the host process's standard error, where the system log would
// collect them. Loaded into a host, an image has no main() to do it.
#include "Platform/Logging/Logging.h"

namespace {

const bool kImageLoggingConfigured = [] {
  platform::Logging::configure(platform::LoggingOptions{});
  return true;
}();

}  // namespace
