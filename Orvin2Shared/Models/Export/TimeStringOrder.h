// TimeStringOrder: reads the time texts in which Pro Tools reports positions (timecode, minutes and
// seconds, samples, bars and beats), tells their shape and judges whether a range is reversed.
//
// The print editor uses it to warn about a reversed range and to recognise a bars-and-beats range,
// the export run to refuse a reversed range, and the bounce step to choose the location type in
// which it passes a start or end time to Pro Tools. Only texts of the same shape are ever ordered:
// a pair it cannot read, or of two shapes, is never called reversed.
//
// Stateless; every function is pure and may be called from any thread. Nothing here fails.
#pragma once

#include <optional>
#include <string_view>

namespace orvin2 {

class TimeStringOrder final {
 public:
  TimeStringOrder() = delete;

  // The forms of a time text.
  enum class Shape { timecode, minSecs, samples, barsBeats, unknown };

  // A position reduced to a number that orders positions of one shape.
  struct ComparableValue {
    Shape shape = Shape::unknown;
    double value = 0;

    friend bool operator==(const ComparableValue&, const ComparableValue&) = default;
  };

  // The shape of `text`, after trimming horizontal white space (spaces, tabs and other Unicode space
  // separators; line breaks stay) at both ends; the first rule that applies decides:
  // empty -> unknown; a "|" anywhere -> barsBeats; two or more ":" or ";" -> timecode; a "." or
  // exactly one ":" or ";" -> minSecs; only numeric characters (of any script) -> samples;
  // anything else -> unknown.
  static Shape shape(std::string_view text);

  // The comparable value of `text` (trimmed as above), or nothing:
  // - timecode: exactly four segments between ":" and ";" (empty segments dropped), each made of
  //   digits only, valued ((hours x 60 + minutes) x 60 + seconds) x 1000 + frames. The frames are
  //   added as they stand, so values order timecodes of one frame rate but are no durations.
  // - minSecs: one or two segments between ":" only (empty segments dropped), each read whole as a
  //   decimal floating-point number, valued minutes x 60 + seconds, or the one segment's number.
  // - samples: the text as a decimal number (digits of other scripts do not read).
  // - barsBeats and unknown: never a value.
  static std::optional<ComparableValue> comparableValue(std::string_view text);

  // True only when both texts have a value, of the same shape, and the start's value is strictly
  // greater than the end's.
  static bool isReversed(std::string_view start, std::string_view end);
};

}  // namespace orvin2
