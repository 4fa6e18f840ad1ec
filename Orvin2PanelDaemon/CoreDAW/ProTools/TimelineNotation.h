// TimelineNotation: a bounce range with both ends in one notation.
//
// The export run's ranges mix sources: the session's start is the session-info header's timecode,
// its end the last clip's end in minutes and seconds when the header names no end, a print's own
// times are whatever the user typed, markers are what Pro Tools reports. Hosts before 2025.6 refuse
// an export whose start and end are of different location types ("ExportMix start and end
// locations must use the same timeline type"), so the run passes every range through
// inOneNotation before it bounces.
//
// The session clock (sample rate, start timecode, timecode rate) comes from the session-info text.
// On the timeline, samples and minutes and seconds count from the session's start, and timecode
// counts from the session's start timecode; a range whose ends differ in notation is rewritten in
// samples, which every host reads and which converts both ways without rounding beyond one sample.
// Bars and beats (which would need the tempo map, and the session-info text carries none) and
// unreadable texts are not converted: a host that needs both ends in one notation gets no such
// range at all, and the run skips the print with mixedNotationReason instead of letting every one
// of its bounces fail after the isolation.
//
// Pure functions; none fails; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsIsolatedBouncing.h"

namespace orvin2 {

// A timecode rate: "29.97 Drop Frame" is 30 frames a second counted, pulled down by 1000/1001, drop
// frame.
struct TimecodeRate {
  // Frames counted per timecode second: 24, 25, 30, 48, 50, 60.
  int framesPerSecond = 30;
  // Real time runs 1001/1000 slower than the count (23.976, 29.97, 47.952, 59.94).
  bool pulledDown = false;
  // Frame numbers 0 and 1 (0 to 3 at 60) are skipped at every minute but each tenth.
  bool dropFrame = false;

  // "30 Frame", "29.97 Drop Frame", "23.976 Frame", "25 FPS", ...; nothing for a text without a
  // rate.
  static std::optional<TimecodeRate> fromText(std::string_view text);

  friend bool operator==(const TimecodeRate&, const TimecodeRate&) = default;
};

// What the timeline's notations need to be converted into each other.
struct SessionClock {
  // Hz.
  double sampleRate = 48000;
  // The timecode at the session's start, as the session-info header writes it ("01:00:00:00").
  std::string startTimecode = "00:00:00:00";
  // Absent when the report names none: timecode texts are then not converted.
  std::optional<TimecodeRate> timecodeRate;

  // From the session-info text's "SAMPLE RATE", "SESSION START TIMECODE" and "TIMECODE FORMAT"
  // header lines (names compared upper-cased, letters and digits only); nothing without a readable
  // sample rate and start timecode.
  static std::optional<SessionClock> fromSessionInfo(std::string_view report);

  friend bool operator==(const SessionClock&, const SessionClock&) = default;
};

class TimelineNotation final {
 public:
  TimelineNotation() = delete;

  // A range as it is to be sent, and whether both ends are now in one notation.
  struct Unified {
    BounceTimeline range;
    // False when the ends were of different notations and one of them could not be converted; the
    // range is then the one given.
    bool oneNotation = true;
    friend bool operator==(const Unified&, const Unified&) = default;
  };

  // The range unchanged when both ends have one shape (TimeStringOrder::shape); otherwise both
  // ends in samples, when the clock converts both.
  static Unified inOneNotation(const BounceTimeline& range, const std::optional<SessionClock>& clock);

  // Why a range whose ends stay in two notations cannot be bounced by a host before 2025.6: "its
  // range is written in two notations (<start> → <stop>), which this Pro Tools can't bounce —
  // give both ends in one notation (bars and beats can't be converted)".
  static std::string mixedNotationReason(const BounceTimeline& range);

  // The position of a samples, minutes-and-seconds or timecode text in samples from the session's
  // start (rounded to the nearest sample); nothing for other shapes, texts that do not read,
  // timecode without a rate, and positions before the session's start.
  static std::optional<std::int64_t> samplePosition(std::string_view text, const SessionClock& clock);
};

}  // namespace orvin2
