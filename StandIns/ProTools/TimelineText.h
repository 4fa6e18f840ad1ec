// TimelineText: how the stand-in workstation writes and reads timeline positions as text in the
// units a scripting request names: samples, minutes and seconds, time code (30 frames, non-drop),
// seconds and frames.
//
// Pure functions; callable from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace standin {

enum class TimelineUnit : std::uint8_t { samples, minSecs, timeCode, seconds, frames };

class TimelineText {
 public:
  static constexpr std::int64_t kFramesPerSecond = 30;

  TimelineText() = delete;

  // The unit of a location-type token ("TLType_Samples", ...) or of an older unit word ("Samples",
  // "MinSecs", "TimeCode"); nothing for units the stand-in does not model (bars and beats, feet and
  // frames, ticks).
  static std::optional<TimelineUnit> unit(std::string_view token);
  // The location-type token of a unit ("TLType_Samples", ...).
  static std::string_view token(TimelineUnit unit);

  // `samples` written in `unit`: "96000", "0:02.000", "00:00:02:00", "2.000000", "60".
  static std::string format(std::int64_t samples, TimelineUnit unit, std::int64_t sampleRate);
  // `text` read in `unit`, or, without a unit, in whichever of samples, minutes and seconds or time
  // code its shape shows (digits only, "m:ss.fff", "hh:mm:ss:ff"). Nothing for text of another
  // shape, negative positions or absurd sizes.
  static std::optional<std::int64_t> parse(std::string_view text, std::optional<TimelineUnit> unit,
                                           std::int64_t sampleRate);
};

}  // namespace standin
