/*
 * Reduces version texts to integer lists and orders them. parse() trims the text, drops the
 * leading letters, cuts it at the first character that is neither numeric nor a dot, and converts
 * the pieces between dots. The operators share compare(), so ordering and equality agree on texts
 * of different length.
 */
#include "Orvin2PanelUI/Screens/Updates/PanelVersionNumber.h"

#include <charconv>
#include <string>

#include "Platform/Text/CharacterProperties.h"
#include "Platform/Text/CharacterSet.h"
#include "Platform/Text/Graphemes.h"

namespace orvin2 {

namespace {

// The leading characters that are numeric (in any script) or ".".
std::string numericRun(std::string_view text) {
  std::string run;
  for (const std::string& character : platform::Graphemes::split(text)) {
    // Works on whole graphemes, so a character of several bytes is kept or refused as one.
    if (character != "." && !platform::CharacterProperties::isNumber(character)) break;
    run += character;
  }
  return run;
}

// from_chars must consume the whole piece, so digits of other scripts, which numericRun() lets
// through, give none here, as does a value beyond 64 bits.
std::optional<std::int64_t> asciiInteger(std::string_view piece) {
  if (piece.empty()) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
  if (error != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string PanelVersionNumber::trimmed(std::string_view text) {
  static const platform::CharacterSet blanks = platform::CharacterSet::of(" \t");
  return blanks.trim(text);
}

std::optional<PanelVersionNumber> PanelVersionNumber::parse(std::string_view text) {
  // `text` becomes a view into `kept`, which therefore has to live until parsing is done.
  const std::string kept = PanelVersionNumber::trimmed(text);
  text = kept;
  while (!text.empty() && (text.front() == 'v' || text.front() == 'V')) text.remove_prefix(1);
  const std::string run = numericRun(text);
  std::vector<std::int64_t> components;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = run.find('.', start);
    const std::string_view piece = std::string_view(run).substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    const std::optional<std::int64_t> value = asciiInteger(piece);
    // Only the first piece can fail the parse: "Unknown" leaves an empty run and ".5" an empty
    // first piece, so both give none.
    if (components.empty() && !value) return std::nullopt;
    // "2..1" becomes 2, 0, 1, and "2." becomes 2, 0, which equals 2.
    components.push_back(value.value_or(0));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return PanelVersionNumber(std::move(components));
}

namespace {

int compare(const PanelVersionNumber& a, const PanelVersionNumber& b) {
  const std::size_t length = std::max(a.components().size(), b.components().size());
  for (std::size_t i = 0; i < length; ++i) {
    const std::int64_t left = i < a.components().size() ? a.components()[i] : 0;
    const std::int64_t right = i < b.components().size() ? b.components()[i] : 0;
    if (left != right) return left < right ? -1 : 1;
  }
  return 0;
}

}  // namespace

bool operator<(const PanelVersionNumber& a, const PanelVersionNumber& b) { return compare(a, b) < 0; }
bool operator==(const PanelVersionNumber& a, const PanelVersionNumber& b) { return compare(a, b) == 0; }

}  // namespace orvin2
