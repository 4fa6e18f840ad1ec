// DaemonBuild: the helper's build version, which the panel server announces in every handshake
// answer and the helper bundle's Info.plist carries as its short version.
//
// It is the raw value of the newest DaemonFeature, so adding a feature level moves the build.
#pragma once

#include <string_view>

namespace orvin2 {

struct DaemonBuild {
  // "0.8.0" for this helper. Computed once on first use (thread-safe); never changes.
  static std::string_view version();
};

}  // namespace orvin2
