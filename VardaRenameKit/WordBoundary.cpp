/*
 * Decides from neighbouring ASCII bytes and letter case whether a byte range stands alone as a
 * word, and separately whether a range is short enough to need that test.
 */
#include "VardaRenameKit/WordBoundary.h"

#include <cstddef>

namespace varda::rename {

namespace {

bool isUpper(std::uint8_t b) { return b >= 'A' && b <= 'Z'; }
bool isLower(std::uint8_t b) { return b >= 'a' && b <= 'z'; }
bool isLetter(std::uint8_t b) { return isUpper(b) || isLower(b); }
std::uint8_t lowered(std::uint8_t b) { return isUpper(b) ? static_cast<std::uint8_t>(b + 0x20) : b; }

}  // namespace

bool WordBoundary::passes(std::span<const std::uint8_t> bytes, std::int64_t start, std::int64_t end) {
  const auto length = static_cast<std::int64_t>(bytes.size());
  // Also guarantees that bytes[s] and bytes[e - 1] exist for the case checks below.
  if (start < 0 || end > length || start >= end) return false;
  const auto s = static_cast<std::size_t>(start);
  const auto e = static_cast<std::size_t>(end);
  const bool left = s == 0 || !isLetter(bytes[s - 1]) || (isLower(bytes[s - 1]) && isUpper(bytes[s]));
  // In "BDsnare", [0, 2) fails here: 's' is a letter but not upper-case.
  const bool right = e == bytes.size() || !isLetter(bytes[e]) || (isUpper(bytes[e]) && isLower(bytes[e - 1]));
  return left && right;
}

bool WordBoundary::isShortForm(std::span<const std::uint8_t> bytes, std::int64_t start, std::int64_t end) {
  const std::int64_t length = end - start;
  // Answers before the offsets are checked, so even an empty or reversed range gives true.
  if (length < 3) return true;
  if (length != 3 || start < 0 || end > static_cast<std::int64_t>(bytes.size())) return false;
  const auto s = static_cast<std::size_t>(start);
  return lowered(bytes[s]) == 's' && lowered(bytes[s + 1]) == 't' && lowered(bytes[s + 2]) == 'r';
}

}  // namespace varda::rename
