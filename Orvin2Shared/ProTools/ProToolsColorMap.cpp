#include "Orvin2Shared/ProTools/ProToolsColorMap.h"

#include <array>
#include <charconv>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

namespace orvin2 {

namespace {

// Column by column, rows 1 to 3 (row 1 the brightest shade of each hue, row 3 the darkest).
constexpr std::array<std::array<std::uint32_t, ProToolsColorMap::kRows>, ProToolsColorMap::kColumns> kColumnsByRow = {{
    {0xFF2D2FF3, 0xFF201D94, 0xFF171052},  // 1
    {0xFF5230F3, 0xFF331D94, 0xFF201052},  // 2
    {0xFF8331F3, 0xFF501E94, 0xFF2E1152},  // 3
    {0xFFC034F4, 0xFF6E1F95, 0xFF3C1152},  // 4
    {0xFFBE28B3, 0xFF761B7A, 0xFF45104B},  // 5
    {0xFFBD1F7A, 0xFF751559, 0xFF410C38},  // 6
    {0xFFBD1949, 0xFF74113C, 0xFF41082A},  // 7
    {0xFFBC1516, 0xFF740C11, 0xFF41040F},  // 8
    {0xFFBD1916, 0xFF741111, 0xFF410E0F},  // 9
    {0xFFBB471B, 0xFF732A14, 0xFF401A10},  // 10
    {0xFFB97C25, 0xFF724718, 0xFF402712},  // 11
    {0xFFB5BC31, 0xFF7D7421, 0xFF4E4317},  // 12
    {0xFF74BC2F, 0xFF57741F, 0xFF394015},  // 13
    {0xFF33BE2E, 0xFF36741F, 0xFF284115},  // 14
    {0xFF00BE2D, 0xFF11741E, 0xFF194115},  // 15
    {0xFF00BE3D, 0xFF00741E, 0xFF034214},  // 16
    {0xFF00BE53, 0xFF007432, 0xFF00411E},  // 17
    {0xFF00BB80, 0xFF007449, 0xFF004129},  // 18
    {0xFF00BBB8, 0xFF008072, 0xFF004F43},  // 19
    {0xFF00B9F8, 0xFF008297, 0xFF004F53},  // 20
    {0xFF077AF5, 0xFF005E96, 0xFF0A3E53},  // 21
    {0xFF1F43F4, 0xFF133E94, 0xFF102E52},  // 22
    {0xFF202FF3, 0xFF182194, 0xFF122052},  // 23
}};

std::optional<int> decimal(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The pieces of a cell name between underscores, empty pieces dropped.
std::vector<std::string_view> nameParts(std::string_view name) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find('_', start), name.size());
    if (end > start) parts.push_back(name.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

}  // namespace

std::int64_t ProToolsColorMap::squaredRgbDistance(std::uint32_t a, std::uint32_t b) {
  std::int64_t sum = 0;
  for (const int shift : {16, 8, 0}) {
    const std::int64_t delta =
        static_cast<std::int64_t>((a >> shift) & 0xFFu) - static_cast<std::int64_t>((b >> shift) & 0xFFu);
    sum += delta * delta;
  }
  return sum;
}

const std::unordered_map<std::uint32_t, std::string>& ProToolsColorMap::nameByArgb() {
  static const std::unordered_map<std::uint32_t, std::string> map = [] {
    std::unordered_map<std::uint32_t, std::string> built;
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 1; column <= kColumns; ++column) {
        built.emplace(kColumnsByRow[static_cast<std::size_t>(column - 1)][static_cast<std::size_t>(row - 1)],
                      std::to_string(row) + "_" + std::to_string(column));
      }
    }
    return built;
  }();
  return map;
}

const ProToolsColorMap::Rows& ProToolsColorMap::paletteRows() {
  static const Rows rows = [] {
    Rows built(kRows, std::vector<std::uint32_t>(kColumns, 0));
    for (const auto& [argb, name] : nameByArgb()) {
      const std::vector<std::string_view> parts = nameParts(name);
      if (parts.size() != 2) continue;
      const std::optional<int> row = decimal(parts[0]);
      const std::optional<int> column = decimal(parts[1]);
      if (!row || !column || *row < 1 || *row > kRows || *column < 1 || *column > kColumns) continue;
      built[static_cast<std::size_t>(*row - 1)][static_cast<std::size_t>(*column - 1)] = argb;
    }
    return built;
  }();
  return rows;
}

PaletteCell ProToolsColorMap::nearestCell(std::uint32_t argb) {
  // Scanned in reading order rather than in the hash map's order, so that a colour halfway
  // between two cells always lands on the same one.
  PaletteCell best{.row = 1, .column = 1, .argb = kFirstCellArgb};
  const Rows& rows = paletteRows();
  if (!rows.empty() && !rows.front().empty() && rows.front().front() != 0) best.argb = rows.front().front();
  std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      const std::uint32_t cell = rows[r][c];
      if (cell == 0) continue;  // a place the table leaves empty is no colour
      const std::int64_t distance = squaredRgbDistance(cell, argb);
      if (distance < bestDistance) {
        bestDistance = distance;
        best = PaletteCell{.row = static_cast<int>(r) + 1, .column = static_cast<int>(c) + 1, .argb = cell};
      }
    }
  }
  return best;
}

}  // namespace orvin2
