// PrintBarsBeats: one end of a print's range as a bar|beat|ticks position, with the canonical text
// the print editor writes and the parser that reads a typed, pasted or stored text.
//
// The bars-beats field (BarsBeatsField.qml, through BarsBeatsCells) edits a range end in this form.
// A plain value; the functions are pure.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvin2 {

struct PrintBarsBeats {
  std::int64_t bar = 1;
  std::int64_t beat = 1;
  std::int64_t ticks = 0;

  // The parts clamped to 1..9999, 1..99 and 0..959.
  static PrintBarsBeats clamped(std::int64_t bar, std::int64_t beat, std::int64_t ticks);

  // "bar|beat|ticks" with the ticks in three digits: 12|3|005.
  std::string text() const;
  // Bar, beat and ticks (three digits) as texts.
  std::array<std::string, 3> fields() const;

  // The position in `text`, or none: two or three parts between "|" (ticks 0 when two), each of
  // numeric characters only and at most 4, 2 and 3 characters long, horizontal white space around
  // the text and each part ignored. Values out of range are clamped (0|0|000 reads as 1|1|000).
  static std::optional<PrintBarsBeats> parse(std::string_view text);
  // Whether `text` parses and every part already lies in its range, so the position reads exactly
  // as written: false for 0|0|000 and 1|1|999, which parse only by clamping.
  static bool readsAsWritten(std::string_view text);

  friend bool operator==(const PrintBarsBeats&, const PrintBarsBeats&) = default;
};

}  // namespace orvin2
