// SessionMeter: the meter (time signature) that an import or organize sets on the session.
//
// Carried by the import settings to the helper, whose meter step sets it in Pro Tools and names
// itself in its progress reports by the meter's text ("Meter 6/8"). Both fields are required in the
// stored form; nothing checks their range. A plain value: copyable, comparable and hashable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct SessionMeter {
  // Beats in a bar.
  std::int64_t beats = 4;
  // The note that counts one beat: 4 for a quarter note, 8 for an eighth.
  std::int64_t noteValue = 4;

  // The short text form: beats, "/", note value, in decimal without spaces ("6/8", "0/0").
  std::string text() const;

  // Both "beats" and "note_value" are required (note the underscore); a missing key or a value of
  // the wrong kind fails with the coder's error.
  static SessionMeter decode(const platform::Decoder& decoder);
  // Writes "beats", then "note_value".
  platform::Value encode() const;

  friend bool operator==(const SessionMeter&, const SessionMeter&) = default;
};

}  // namespace orvin2

template <>
struct std::hash<orvin2::SessionMeter> {
  std::size_t operator()(const orvin2::SessionMeter& meter) const noexcept;
};
