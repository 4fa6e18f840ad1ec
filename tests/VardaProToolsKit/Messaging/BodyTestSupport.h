// Helpers for the tests of the scripting kit's request and reply bodies: the host generations a
// body is written for, the name a test case shows for each, and a reply read from JSON text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/JsonCoding.h"
#include "VardaProToolsKit/Session/PTSLVocabulary.h"

namespace varda::protools::bodytests {

// A host that never told its version, the last one with the older token spellings, the first one
// with the newer spellings, and the first one with track deletion, track colours and optional rolls.
inline const HostVersion kUnknown = std::nullopt;
inline const HostVersion k2025_5_9 = PTSLVersion{2025, 5, 9};
inline const HostVersion k2025_6_0 = PTSLVersion{2025, 6, 0};
inline const HostVersion k2025_10_0 = PTSLVersion{2025, 10, 0};

inline std::string versionName(const HostVersion& version) { return version ? version->description() : "unknown"; }

template <class Reply>
Reply read(std::string_view json) {
  const platform::Value value = platform::JsonCoding::read(json);
  return Reply::decode(platform::Decoder(value));
}

}  // namespace varda::protools::bodytests
