// TimelineText: how the stand-in workstation writes and reads timeline positions as text in the
// units a scripting request names: samples, minutes and seconds from session start, time code from
// the session's start time code (non-drop), seconds, frames, and bars and beats at the session's
// tempo and meter (960 ticks to a quarter note).
//
// Pure functions; callable from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace standin {

enum class TimelineUnit : std::uint8_t { samples, minSecs, timeCode, seconds, frames, barsBeats };

// What reading and writing a time needs to know of the session beyond its rate. The defaults are a
// session's defaults: 30 frames per second from 00:00:00:00, 120 beats per minute in 4/4.
struct TimelineScale {
  std::int64_t sampleRate = 48000;
  std::int64_t timecodeFps = 30;
  // Session start, in time-code frames.
  std::int64_t timecodeStartFrames = 0;
  double tempoBpm = 120;
  std::int64_t meterNumerator = 4;
  std::int64_t meterDenominator = 4;
};

class TimelineText {
 public:
  static constexpr std::int64_t kFramesPerSecond = 30;
  static constexpr std::int64_t kTicksPerQuarterNote = 960;

  TimelineText() = delete;

  // The unit of a location-type token ("TLType_Samples", ...) or of an older unit word ("Samples",
  // "MinSecs", "TimeCode", "BarsBeats"); nothing for units the stand-in does not model (feet and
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

  // The same on the session's own scale: time code counts from its start time code at its frame
  // rate ("hh:mm:ss:ff"; a time before session start is nothing), bars and beats at its tempo and
  // meter ("bar|beat|ticks" or "bar|beat", from "1|1|000" at session start; a beat beyond the meter
  // or ticks beyond a beat are nothing). Without a unit, text with "|" reads as bars and beats.
  static std::optional<std::int64_t> parse(std::string_view text, std::optional<TimelineUnit> unit,
                                           const TimelineScale& scale);
  static std::string format(std::int64_t samples, TimelineUnit unit, const TimelineScale& scale);
  // A time-code text "hh:mm:ss:ff" in frames at `fps`; nothing for any other text.
  static std::optional<std::int64_t> timecodeFrames(std::string_view text, std::int64_t fps);
};

}  // namespace standin
