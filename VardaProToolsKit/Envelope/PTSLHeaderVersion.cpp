/*
 * Picks a request-header version from a Pro Tools version text and formats header versions for
 * display. A missing or unreadable version text selects the current format.
 */
#include "VardaProToolsKit/Envelope/PTSLHeaderVersion.h"

#include <charconv>
#include <vector>

namespace varda::protools {
namespace {

// A signed decimal integer, the whole text: one optional sign ("+" or "-") and digits, else
// nothing ("+-5" and "+" are not numbers).
std::optional<std::int64_t> parseInteger(std::string_view text) {
  // std::from_chars accepts a leading minus but no plus, so the plus is removed here. The check
  // after it keeps "+-5" from being read as -5.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

PTSLHeaderVersion PTSLHeaderVersion::preferred(const std::optional<std::string_view>& proToolsVersion) {
  if (!proToolsVersion) return current;
  std::vector<std::string_view> pieces;
  std::string_view rest = *proToolsVersion;
  while (true) {
    const auto dot = rest.find('.');
    pieces.push_back(rest.substr(0, dot));
    if (dot == std::string_view::npos) break;
    rest.remove_prefix(dot + 1);
  }
  const auto first = parseInteger(pieces.front());
  if (!first) return current;
  // Short years are widened: "25.3" becomes year 2025, month 3, and so legacy(5), while "2025.6"
  // gives current.
  const std::int64_t year = *first >= 100 ? *first : *first + 2000;
  const std::optional<std::int64_t> month = pieces.size() > 1 ? parseInteger(pieces[1]) : std::nullopt;
  // A 2025 version without a readable month, such as plain "2025", counts as legacy.
  const bool isLegacy = year < 2025 || (year == 2025 && (!month || *month < 6));
  return isLegacy ? legacy(5) : current;
}

std::string PTSLHeaderVersion::description() const {
  std::string text = std::to_string(major);
  if (minor) text += "/" + std::to_string(*minor);
  if (revision) text += "/" + std::to_string(*revision);
  return text;
}

}  // namespace varda::protools
