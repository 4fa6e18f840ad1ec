// SessionInfo: the facts of the session open in Pro Tools: its name, its session file, its sample
// rate and its bit depth.
//
// The client's session query builds it; many parts of the system keep the latest value as their
// current session and compare values to notice that the open session has changed (and to drop a
// repeated report of the same session). The record checks nothing: any name, an absent path and
// any integers are taken as given.
//
// A plain value: copy and compare it on any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace varda::protools {

struct SessionInfo {
  // The session's name as Pro Tools reports it.
  std::string name;
  // The session file; absent when Pro Tools gave no path.
  std::optional<std::filesystem::path> path;
  // In hertz, for example 48000.
  std::int64_t sampleRate = 0;
  // In bits, for example 24.
  std::int64_t bitDepth = 0;

  // A dictionary with "name", "path" (the session file as a "file://" URL text, left out when
  // absent), "sampleRate" and "bitDepth". Nothing stores or sends this form today; it exists so a
  // session can be logged or handed to tools as JSON.
  platform::Value encode() const;
  // Reads that form: "path" may be missing or null, the other three keys are required. A "path"
  // that is not a file URL text, or whose percent escapes are malformed or spell a NUL byte, fails
  // with dataCorrupted.
  static SessionInfo decode(const platform::Decoder& decoder);

  // Equal when all four fields are equal: names under canonical equivalence (a composed and a
  // decomposed accent are the same name), paths when both are absent or both spell the same path
  // text exactly.
  friend bool operator==(const SessionInfo& a, const SessionInfo& b);
};

}  // namespace varda::protools
