#include "Orvin2PanelUI/Controls/BarsBeatsCells.h"

#include <algorithm>

#include "Orvin2PanelUI/Controls/PrintBarsBeats.h"
#include "Orvin2PanelUI/Controls/RangeEndText.h"
#include "Platform/Text/Utf8.h"

namespace orvin2 {
namespace {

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

bool BarsBeatsCells::isForeignShape() const {
  return !rangeend::trimmed(text_).empty() && !PrintBarsBeats::readsAsWritten(text_);
}

void BarsBeatsCells::syncFromText(std::string text) {
  text_ = std::move(text);
  if (text_ == lastWritten_) return;
  lastWritten_ = text_;
  showsRawField_ = isForeignShape();
  if (const auto parsed = PrintBarsBeats::parse(text_)) {
    cells_ = parsed->fields();
  } else if (rangeend::trimmed(text_).empty()) {
    cells_ = {};
  }
}

void BarsBeatsCells::write() {
  if (std::all_of(cells_.begin(), cells_.end(), [](const std::string& c) { return c.empty(); })) {
    if (!text_.empty()) text_ = lastWritten_ = "";
    return;
  }
  const auto value = PrintBarsBeats::clamped(rangeend::numberOr(cells_[0], kEmptyDefault[0]),
                                             rangeend::numberOr(cells_[1], kEmptyDefault[1]),
                                             rangeend::numberOr(cells_[2], kEmptyDefault[2]));
  if (value.text() != text_) text_ = lastWritten_ = value.text();
}

bool BarsBeatsCells::edit(std::size_t index, std::string_view value) {
  if (index >= kCount) return false;
  if (std::count(value.begin(), value.end(), '|') >= 2) {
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
    return index + 1 < kCount;
  }
  cells_[index] = firstCharacters(rangeend::numericCharacters(value), kMostDigits[index]);
  write();
  return false;
}

void BarsBeatsCells::normalize() {
  const auto parsed = PrintBarsBeats::parse(text_);
  if (!parsed) return;
  const auto fields = parsed->fields();
  for (std::size_t i = 0; i < kCount; ++i) {
    if (!cells_[i].empty()) cells_[i] = fields[i];
  }
}

}  // namespace orvin2
