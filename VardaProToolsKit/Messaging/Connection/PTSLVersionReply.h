// PTSLVersionReply: the body of PTSL's reply to GetPTSLVersion, from which the client learns the
// host version when the registration reply's header did not announce it. Read only, never written.
//
// A plain value; copy it on any thread.
#pragma once

#include <cstdint>
#include <optional>

#include "Platform/Coding/Decoder.h"

namespace varda::protools {

struct PTSLVersionReply {
  // Each absent when its key is missing or null; unknown keys are ignored. A key holding anything
  // but an integer makes the whole reply unreadable (decode fails).
  std::optional<std::int64_t> version;
  std::optional<std::int64_t> version_minor;
  std::optional<std::int64_t> version_revision;

  static PTSLVersionReply decode(const platform::Decoder& decoder);
};

}  // namespace varda::protools
