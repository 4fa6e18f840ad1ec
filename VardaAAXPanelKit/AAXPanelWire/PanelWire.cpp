/*
 * Parses dotted build texts into numbers and orders two of them. buildIsAtLeast parses both sides
 * first, so the comparison is numeric and not by character.
 */
#include "VardaAAXPanelKit/AAXPanelWire/PanelWire.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace varda::panelkit {
namespace {

// One piece between full stops: digits only, at least one, within 64 bits.
std::optional<std::uint64_t> parsePiece(std::string_view piece) {
  if (piece.empty()) return std::nullopt;
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t value = 0;
  for (const char c : piece) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, because unsigned overflow would wrap silently. With value
    // 1844674407370955161 a final digit 5 gives exactly the 64-bit maximum and passes, while 6 is
    // refused.
    if (value > (kMax - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace

std::optional<std::vector<std::uint64_t>> PanelWire::parseBuild(std::string_view text) {
  std::vector<std::uint64_t> components;
  std::size_t start = 0;
  while (true) {
    const std::size_t stop = text.find('.', start);
    const auto piece = parsePiece(text.substr(start, stop == std::string_view::npos ? std::string_view::npos
                                                                                    : stop - start));
    if (!piece) return std::nullopt;
    components.push_back(*piece);
    if (stop == std::string_view::npos) return components;
    // For "1." start becomes 2, the text's length; substr still accepts that and yields an empty
    // piece, which parsePiece refuses.
    start = stop + 1;
  }
}

bool PanelWire::buildIsAtLeast(std::string_view build, std::string_view minimum) {
  const auto a = parseBuild(build);
  const auto b = parseBuild(minimum);
  if (!a || !b) return false;
  const std::size_t length = std::max(a->size(), b->size());
  for (std::size_t i = 0; i < length; ++i) {
    const std::uint64_t x = i < a->size() ? (*a)[i] : 0;
    const std::uint64_t y = i < b->size() ? (*b)[i] : 0;
    // The first differing component decides: for "1.10" against "1.9" the ones match, then 10 > 9
    // gives true.
    if (x != y) return x > y;
  }
  return true;
}

}  // namespace varda::panelkit
