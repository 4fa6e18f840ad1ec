/*
 * Turns stored hex strings into a palette and a track colour into a cell of that palette. A colour
 * is first tied to a square of the default layout, by the system colour table or by the name the
 * colour map gives it, and the value at that same square of the palette in use becomes the target
 * for a nearest-colour scan. Cutting into rows, finding a cell and counting columns share one
 * column formula, so a row and column computed here address the same entry in all three. An empty
 * palette stands for "nothing configured" and is handled before any indexing.
 */
#include "Orvin2Shared/ProTools/ProToolsPalette.h"

#include <charconv>
#include <limits>
#include <string>

#include "Platform/Defaults/Defaults.h"

namespace orvin2 {

namespace {

// ⌈count/3⌉, at least 1.
std::size_t columnsFor(std::size_t count) { return count == 0 ? 1 : (count + 2) / 3; }

}  // namespace

ProToolsPalette::Palette ProToolsPalette::cells(const platform::Defaults& defaults) {
  return cells(defaults.object(kDefaultsKey));
}

// One entry that is not a string discards the whole list, while a string that cannot be read is
// merely left out. Leaving one out moves the later entries forward: "#FF0000", "zz", "#00FF00"
// gives two cells in one column, so the green sits in row 2, column 1.
ProToolsPalette::Palette ProToolsPalette::cells(const std::optional<platform::Value>& stored) {
  if (!stored) return {};
  const platform::Array* list = stored->arrayIf();
  if (list == nullptr) return {};
  // Checking every entry first is what allows the second loop to dereference stringIf() without a
  // test.
  for (const platform::Value& entry : *list) {
    if (entry.stringIf() == nullptr) return {};
  }
  Palette palette;
  for (const platform::Value& entry : *list) {
    if (const std::optional<std::uint32_t> argb = argbFromHex(*entry.stringIf())) palette.push_back(*argb);
  }
  return palette;
}

std::optional<std::uint32_t> ProToolsPalette::argbFromHex(std::string_view text) {
  if (text.starts_with('#')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::string_view digits = text;
  bool negative = false;
  if (digits.front() == '+' || digits.front() == '-') {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return std::nullopt;
  // With one sign removed, only hex digits may remain, so a second sign or an "0x" prefix is
  // refused here.
  for (const char c : digits) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return std::nullopt;
  }
  std::uint32_t value = 0;
  // The digit count is not limited, only the value: "1FF9500FF" exceeds 32 bits and gives nothing,
  // whereas extra leading zeros do no harm.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  // An unsigned value takes a minus sign only in front of zero.
  if (negative && value != 0) return std::nullopt;
  // The length is that of `text`, which still includes a sign. "FF9500" has six characters and
  // becomes 0xFFFF9500; eight digits keep the alpha they spell.
  if (text.size() < 7) value |= 0xFF000000u;
  return value;
}

// The map is built on the first call and lives until the program ends, so callers may keep the
// reference. Squares are row then column, counted from 1, in the default layout and not in a
// configured one.
const std::unordered_map<std::uint32_t, ProToolsPalette::Square>& ProToolsPalette::sameHueSquareByAppleColour() {
  static const std::unordered_map<std::uint32_t, Square> map = {
      {0xFFFF9500, {1, 10}},  // orange
      {0xFFAF52DE, {1, 3}},   // purple
      {0xFF28CD41, {1, 17}},  // green
      {0xFF007AFF, {1, 21}},  // blue
      {0xFF30B0C7, {1, 19}},  // teal
      {0xFFFF3B30, {1, 8}},   // red
      {0xFFFF2D55, {1, 7}},   // pink
      {0xFFFFCC00, {1, 12}},  // yellow
      {0xFFA2845E, {2, 11}},  // brown
  };
  return map;
}

// Splits the colour's name at underscores and keeps the pieces that are whole integers. A name of
// the form "x_2_11" gives row 2, column 11; the order of the two numbers decides which is which.
std::optional<ProToolsPalette::Square> ProToolsPalette::versionOneSquare(std::uint32_t argb) {
  const auto& names = ProToolsColorMap::nameByArgb();
  const auto found = names.find(argb);
  if (found == names.end()) return std::nullopt;
  std::vector<int> numbers;
  std::string_view name = found->second;
  std::size_t start = 0;
  while (start <= name.size()) {
    // Without a further underscore, find returns npos, which min clamps to the end of the name.
    // `start` then becomes size + 1 and the loop ends; empty pieces between or after underscores
    // are skipped.
    const std::size_t end = std::min(name.find('_', start), name.size());
    if (end > start) {
      int number = 0;
      const auto [last, error] = std::from_chars(name.data() + start, name.data() + end, number);
      // Requiring the parse to stop at the end of the piece keeps a piece such as "3b" from
      // counting as 3.
      if (error == std::errc() && last == name.data() + end) numbers.push_back(number);
    }
    start = end + 1;
  }
  if (numbers.size() != 2) return std::nullopt;
  return Square{.row = numbers[0], .column = numbers[1]};
}

// Eight cells give (8 + 2) / 3 = 3 columns and rows of 3, 3 and 2. Four cells give 2 columns and
// just two rows, so callers must check a row number against the result.
ProToolsColorMap::Rows ProToolsPalette::rows(const Palette& palette) {
  if (palette.empty()) return ProToolsColorMap::paletteRows();
  const std::size_t columns = columnsFor(palette.size());
  ProToolsColorMap::Rows cut;
  for (std::size_t start = 0; start < palette.size(); start += columns) {
    const std::size_t end = std::min(start + columns, palette.size());
    cut.emplace_back(palette.begin() + static_cast<std::ptrdiff_t>(start),
                     palette.begin() + static_cast<std::ptrdiff_t>(end));
  }
  return cut;
}

// With 69 configured cells there are 23 columns, so orange at {1, 10} gives the entry at index 9.
// With 6 cells there are only 2 columns, the square falls outside, and orange comes back as it
// was.
std::uint32_t ProToolsPalette::proToolsARGB(std::uint32_t colour, const Palette& palette) {
  if (colour == kSystemGreyArgb) return kNoneGreyArgb;
  std::optional<Square> square;
  const auto& apple = sameHueSquareByAppleColour();
  if (const auto found = apple.find(colour); found != apple.end()) {
    square = found->second;
  } else {
    square = versionOneSquare(colour);
  }
  if (!square) return colour;
  const ProToolsColorMap::Rows grid = rows(palette);
  // Squares refer to the default layout, so they may lie outside a smaller palette. The test
  // against 1 matters as well: row 0 would turn into a huge index after the subtraction and cast.
  if (square->row < 1 || static_cast<std::size_t>(square->row) > grid.size()) return colour;
  const std::vector<std::uint32_t>& row = grid[static_cast<std::size_t>(square->row - 1)];
  if (square->column < 1 || static_cast<std::size_t>(square->column) > row.size()) return colour;
  return row[static_cast<std::size_t>(square->column - 1)];
}

std::optional<PaletteCell> ProToolsPalette::nearestCell(std::uint32_t colour, const Palette& palette) {
  if (palette.empty()) return std::nullopt;
  const std::size_t columns = columnsFor(palette.size());
  const std::uint32_t target = proToolsARGB(colour, palette);
  std::size_t best = 0;
  std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const std::int64_t distance = ProToolsColorMap::squaredRgbDistance(target, palette[i]);
    // The strict comparison keeps the earliest cell on a tie.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  // Inverse of the cut made by rows(): with 8 cells in 3 columns, index 5 is row 5 / 3 + 1 = 2 and
  // column 5 % 3 + 1 = 3.
  return PaletteCell{.row = static_cast<int>(best / columns) + 1,
                     .column = static_cast<int>(best % columns) + 1,
                     .argb = palette[best]};
}

int ProToolsPalette::columnCount(const Palette& configured) {
  if (!configured.empty()) return static_cast<int>(columnsFor(configured.size()));
  const ProToolsColorMap::Rows& defaults = ProToolsColorMap::paletteRows();
  if (!defaults.empty() && !defaults.front().empty()) return static_cast<int>(defaults.front().size());
  return kFallbackColumnCount;
}

int ProToolsPalette::columnCount(const platform::Defaults& defaults) { return columnCount(cells(defaults)); }

}  // namespace orvin2
