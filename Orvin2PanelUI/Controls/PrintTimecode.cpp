/*
 * Reads and writes timecodes with two digits per component. Parsing first settles drop frame from
 * the separators, then collects the pieces between them and clamps the four numbers. Since text()
 * writes a form that parse() accepts, a clamped value survives the round trip.
 */
#include "Orvin2PanelUI/Controls/PrintTimecode.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Orvin2PanelUI/Controls/RangeEndText.h"

namespace orvin2 {
namespace {

std::string twoDigits(int value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

// Clamps before narrowing, so a large long long cannot be cut to a wrong int.
int clampTo(long long value, int high) { return static_cast<int>(std::clamp<long long>(value, 0, high)); }

}  // namespace

PrintTimecode PrintTimecode::clamped(long long hours, long long minutes, long long seconds, long long frames,
                                     bool dropFrame) {
  return {clampTo(hours, 99), clampTo(minutes, 59), clampTo(seconds, 59), clampTo(frames, 99), dropFrame};
}

std::string PrintTimecode::text() const {
  return twoDigits(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(seconds) + (dropFrame ? ";" : ":") +
         twoDigits(frames);
}

std::array<std::string, 4> PrintTimecode::fields() const {
  return {twoDigits(hours), twoDigits(minutes), twoDigits(seconds), twoDigits(frames)};
}

std::optional<PrintTimecode> PrintTimecode::parse(std::string_view text) {
  const std::string trimmedText = rangeend::trimmed(text);
  if (trimmedText.empty() || trimmedText.find('|') != std::string::npos) return std::nullopt;
  const auto lastSeparator = trimmedText.find_last_of(":;");
  const bool drop = lastSeparator != std::string::npos && trimmedText[lastSeparator] == ';';
  const auto semicolons = std::count(trimmedText.begin(), trimmedText.end(), ';');
  // One ";" is allowed when it is the last separator, otherwise none: 01:02:03;04 passes, while
  // 01;02:03;04 holds two and is refused.
  if (semicolons != (drop ? 1 : 0)) return std::nullopt;

  std::vector<std::int64_t> pieces;
  std::size_t begin = 0;
  while (begin <= trimmedText.size()) {
    // When no separator is left, the minimum turns npos into the text's end. The last piece then
    // stops there, and begin moves one past the size, which ends the loop.
    const auto end = std::min(trimmedText.find_first_of(":;", begin), trimmedText.size());
    const std::string piece = rangeend::trimmed(std::string_view(trimmedText).substr(begin, end - begin));
    if (!piece.empty()) {
      const auto number = rangeend::wholeNumber(piece, 2);
      if (!number) return std::nullopt;
      pieces.push_back(*number);
    }
    begin = end + 1;
  }
  if (pieces.size() != 4) return std::nullopt;
  return clamped(pieces[0], pieces[1], pieces[2], pieces[3], drop);
}

}  // namespace orvin2
