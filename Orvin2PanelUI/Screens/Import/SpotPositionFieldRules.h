// SpotPositionFieldRules: how the spot position entry splits the stored position text into three
// small digit boxes (minutes, seconds, milliseconds or bar, beat, tick), takes a typed draft over
// into one box's value, and writes a complete new position text from the three values.
//
// The entry's view model (SpotPositionFieldModel) applies these on the GUI thread; reading and
// converting whole position texts is the import model's. Pure; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvin2 {

struct SpotPositionFieldRules {
  // One digit box: its name (help text and accessibility label), the values it can take, the fewest
  // digits it shows (leading zeros) and its width in points.
  struct Digit {
    std::string_view label;
    std::int64_t min = 0;
    std::int64_t max = 0;
    int digits = 1;
    double width = 0;
  };
  using Values = std::array<std::int64_t, 3>;

  // What a change of a box's draft leads to: the draft rewritten without its non-number characters
  // (the box then commits that text in turn), or the value the box now holds (absent: unchanged).
  struct DraftOutcome {
    std::optional<std::string> cleanedDraft;
    std::optional<std::int64_t> value;
  };

  static constexpr std::string_view kMinSecsLabel = "Min:Secs";
  static constexpr std::string_view kBarsBeatsLabel = "Bars|Beats";
  static constexpr std::string_view kFormatHelp =
      "Whether the spot position is typed in minutes and seconds or in bars and beats.";

  // The three boxes of a format, in the order shown. A beat runs from 1 to the bar's beats (a metre
  // with fewer than one beat per bar counts as one).
  static std::array<Digit, 3> digits(bool barsBeats, std::int64_t beatsPerBar);
  // The values shown for a position that does not read in the format: 0, 0, 0 or bar 1, beat 1, tick 0.
  static Values unreadableValues(bool barsBeats);
  // The position text of three values, each clamped into its box's range: "%d:%02d.%03d" or
  // "%d|%d|%03d".
  static std::string written(bool barsBeats, const Values& values, std::int64_t beatsPerBar);
  // `value` with at least `digits` digits ("%0<digits>d").
  static std::string padded(std::int64_t value, int digits);

  // A box's draft changed. Characters that are not numbers in the Unicode sense are dropped first
  // (and nothing else happens until the cleaned draft comes back). An empty draft, or one that is not
  // a plain decimal integer (digits of other scripts, fractions, beyond 64 bits), leaves the value.
  // Otherwise the number is clamped into the box's range, and reported only when it differs from
  // `current`.
  static DraftOutcome commitDraft(std::string_view draft, const Digit& digit, std::int64_t current);
};

}  // namespace orvin2
