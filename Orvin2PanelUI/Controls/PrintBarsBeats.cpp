/*
 * Reads and writes bar|beat|ticks positions. A single helper splits a text and checks its shape
 * without limiting the values. Parsing clamps what the helper returns, while the as-written test
 * compares the raw values with the clamped ones, so both accept the same shapes.
 */
#include "Orvin2PanelUI/Controls/PrintBarsBeats.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Orvin2PanelUI/Controls/RangeEndText.h"

namespace orvin2 {
namespace {

// The parts of `text` as written, unclamped, or none.
std::optional<std::array<std::int64_t, 3>> parts(std::string_view text) {
  const std::string trimmedText = rangeend::trimmed(text);
  // Without a "|" there is no position, so a lone number such as 12 is refused.
  if (trimmedText.empty() || trimmedText.find('|') == std::string::npos) return std::nullopt;
  std::vector<std::string> pieces;
  std::size_t begin = 0;
  while (true) {
    const auto end = trimmedText.find('|', begin);
    // The last piece is stored before the loop ends, so "12|" gives "12" and an empty piece, which
    // wholeNumber then refuses.
    pieces.push_back(rangeend::trimmed(std::string_view(trimmedText).substr(begin, end == std::string::npos ? std::string::npos : end - begin)));
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  if (pieces.size() != 2 && pieces.size() != 3) return std::nullopt;
  constexpr std::array<std::size_t, 3> kMaxLength{4, 2, 3};
  std::array<std::int64_t, 3> values{0, 0, 0};
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const auto number = rangeend::wholeNumber(pieces[i], kMaxLength[i]);
    if (!number) return std::nullopt;
    values[i] = *number;
  }
  return values;
}

}  // namespace

PrintBarsBeats PrintBarsBeats::clamped(std::int64_t bar, std::int64_t beat, std::int64_t ticks) {
  return {std::clamp<std::int64_t>(bar, 1, 9999), std::clamp<std::int64_t>(beat, 1, 99),
          std::clamp<std::int64_t>(ticks, 0, 959)};
}

std::string PrintBarsBeats::text() const {
  const auto f = fields();
  return f[0] + "|" + f[1] + "|" + f[2];
}

std::array<std::string, 3> PrintBarsBeats::fields() const {
  char ticksText[8];
  // Pads with zeros, so 5 becomes 005.
  std::snprintf(ticksText, sizeof ticksText, "%03d", static_cast<int>(ticks));
  return {std::to_string(bar), std::to_string(beat), ticksText};
}

std::optional<PrintBarsBeats> PrintBarsBeats::parse(std::string_view text) {
  const auto values = parts(text);
  if (!values) return std::nullopt;
  return clamped((*values)[0], (*values)[1], (*values)[2]);
}

bool PrintBarsBeats::readsAsWritten(std::string_view text) {
  const auto values = parts(text);
  // Compares numbers, not text: 12|3|5 passes although text() would write 12|3|005.
  return values && clamped((*values)[0], (*values)[1], (*values)[2]) ==
                       PrintBarsBeats{(*values)[0], (*values)[1], (*values)[2]};
}

}  // namespace orvin2
