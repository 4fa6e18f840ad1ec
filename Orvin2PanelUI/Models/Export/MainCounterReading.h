// MainCounterReading: a position read from Pro Tools (its main counter, a selection's end) in
// seconds, for the print preview's playhead and its stop at the selection's end. Two of Pro Tools'
// forms read: a sample count (given the session's sample rate) and minutes:seconds ("1:02.500",
// "1:01:02.5"); bars and beats, feet and frames and timecode do not. Pure; never fails.
#pragma once

#include <optional>
#include <string_view>

namespace orvin2 {

class MainCounterReading final {
 public:
  MainCounterReading() = delete;

  // `text` in seconds, or none (white space and line breaks around it ignored; a negative
  // position, another form or a sample count without a sample rate read as none).
  static std::optional<double> seconds(std::string_view text, std::optional<int> sampleRate);
};

}  // namespace orvin2
