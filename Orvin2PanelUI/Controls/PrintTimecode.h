// PrintTimecode: one end of a print's range as a timecode (hours, minutes, seconds, frames), with
// the canonical text the print editor writes and the parser that reads a typed or pasted text.
//
// The timecode field (TimecodeField.qml, through TimecodeCells) edits a range end in this form; no
// frame rate is applied, so frames run to 99. A plain value; the functions are pure.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace orvin2 {

struct PrintTimecode {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  int frames = 0;
  // The frames follow ";" rather than ":".
  bool dropFrame = false;

  // The components clamped to 0..99, 0..59, 0..59 and 0..99.
  static PrintTimecode clamped(long long hours, long long minutes, long long seconds, long long frames, bool dropFrame);

  // "HH:MM:SS:FF", or "HH:MM:SS;FF" with drop frame; two digits per component.
  std::string text() const;
  // The four components in order, two digits each.
  std::array<std::string, 4> fields() const;

  // The timecode in `text`, or none. Blanks around the text and around each piece are ignored; a
  // "|" anywhere makes it no timecode; ";" is accepted only as the last separator (drop frame);
  // empty pieces between separators are dropped, and exactly four pieces of one or two ASCII
  // digits must remain. Out-of-range components are clamped.
  static std::optional<PrintTimecode> parse(std::string_view text);

  friend bool operator==(const PrintTimecode&, const PrintTimecode&) = default;
};

}  // namespace orvin2
