/*
 * Applies edits to the bar, beat and ticks cells and writes the resulting position back as one
 * text. Each accepted edit changes cells_ first and then calls write, which fills blanks and
 * clamps.
 */
#include "Orvin2PanelUI/Controls/BarsBeatsCells.h"

#include <algorithm>
#include <array>

#include "Platform/Text/Utf8.h"

namespace orvin2 {
namespace {

// Digit limits for bar, beat and ticks: typing 12345 into the bar cell keeps 1234.
constexpr std::array<std::size_t, BarsBeatsCells::kCount> kMostDigits{4, 2, 3};
constexpr std::array<std::int64_t, BarsBeatsCells::kCount> kEmptyDefault{1, 1, 0};

// The first `count` characters of `digits` (by code point).
std::string firstCharacters(const std::string& digits, std::size_t count) {
  std::string kept;
  std::size_t taken = 0;
  for (const char32_t c : platform::Utf8::codePoints(digits)) {
    if (taken++ == count) break;
    platform::Utf8::append(kept, c);
  }
  return kept;
}

}  // namespace

// Three blank cells write an empty text, not a position. If only some are blank, defaults fill in:
// a lone bar 5 is clamped and written from 5, 1, 0.
void BarsBeatsCells::write() {
  if (allEmpty()) {
    writeText("");
    return;
  }
  writeText(PrintBarsBeats::clamped(rangeend::numberOr(cells_[0], kEmptyDefault[0]),
                                    rangeend::numberOr(cells_[1], kEmptyDefault[1]),
                                    rangeend::numberOr(cells_[2], kEmptyDefault[2]))
                .text());
}

bool BarsBeatsCells::edit(std::size_t index, std::string_view value) {
  if (index >= kCount) return false;
  if (std::count(value.begin(), value.end(), '|') >= 2) {
    // The first tail that parses wins; if none does, the cells and text stay as they were.
    for (const auto tail : rangeend::tails(value)) {
      if (const auto parsed = PrintBarsBeats::parse(tail)) {
        cells_ = parsed->fields();
        write();
        return false;
      }
    }
    return false;
  }
  if (!value.empty() && value.back() == '|') {
    cells_[index] = rangeend::numericCharacters(value.substr(0, value.size() - 1));
    write();
    // After the ticks cell there is nowhere to go, so the focus stays.
    return index + 1 < kCount;
  }
  cells_[index] = firstCharacters(rangeend::numericCharacters(value), kMostDigits[index]);
  write();
  return false;
}

}  // namespace orvin2
