// Spot positions: where an import lands when the user types a time, in minutes and seconds
// ("1:05.250") or in bars, beats and ticks ("5|3|240"), and the conversions between the two at the
// editor's tempo.
//
// Both texts count 480 ticks per beat, a beat being one note of the meter's note value, so a
// position converted one way and back lands where it started in every meter (the editor's own
// position readout counts ticks per quarter note and is not used here). A tempo of 0 BPM or a note
// value of 0 gives no finite time: such a bars-and-beats text is unreadable at that tempo and is
// never converted.
//
// Pure functions on plain values; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvin2 {

// The tempo a spot position is read at: quarter notes per minute and the meter.
struct SpotTempo {
  double bpm = 120;
  std::int64_t beatsPerBar = 4;
  std::int64_t noteValue = 4;
};

enum class SpotPositionFormat { minSecs, barsBeats };

constexpr std::string_view rawValue(SpotPositionFormat format) {
  return format == SpotPositionFormat::barsBeats ? "Bars|Beats" : "Min:Secs";
}

struct MinSecsPosition {
  std::int64_t minutes = 0;
  std::int64_t seconds = 0;
  std::int64_t milliseconds = 0;

  // "m:ss.mmm", "ss.mmm" or "ss"; clamped to 999 minutes, 59 seconds, 999 ms. None for anything
  // else (a "|" or ";", more than one ":" or ".", a piece that is not a whole number).
  static std::optional<MinSecsPosition> parse(std::string_view text);
  // The position of a time; negative times count as 0 and a non-finite time as none.
  static std::optional<MinSecsPosition> at(double seconds);
  // "%d:%02d.%03d".
  std::string text() const;

  friend bool operator==(const MinSecsPosition&, const MinSecsPosition&) = default;
};

struct BarsBeatsPosition {
  static constexpr std::int64_t kTicksPerBeat = 480;

  std::int64_t bar = 1;
  std::int64_t beat = 1;
  std::int64_t tick = 0;

  // "bar|beat" or "bar|beat|tick"; the bar capped at 9999, the beat at the meter's beats per bar
  // and the tick clamped to 0...479. None without a "|", for a bar or beat below 1, or a piece that
  // is not a whole number.
  static std::optional<BarsBeatsPosition> parse(std::string_view text, std::int64_t beatsPerBar);
  // A text of Unicode numeric characters read as an ASCII decimal number: none for an empty text,
  // for any other character, for digits of other scripts and on overflow.
  static std::optional<std::int64_t> wholeNumber(std::string_view text);
  // "%d|%d|%03d".
  std::string text() const;

  friend bool operator==(const BarsBeatsPosition&, const BarsBeatsPosition&) = default;
};

struct SpotPosition {
  SpotPosition() = delete;

  // The time a spot text stands for: bars and beats first, then minutes and seconds. None when it
  // reads as neither, or when the tempo makes the time non-finite.
  static std::optional<double> seconds(std::string_view text, const SpotTempo& tempo);
  // The text written in the other format. An empty (or blank) text stays empty; a text that reads
  // as neither format counts as 0 seconds; a text whose time is not finite at this tempo comes back
  // trimmed but unconverted.
  static std::string converted(std::string_view text, SpotPositionFormat to, const SpotTempo& tempo);
};

}  // namespace orvin2
