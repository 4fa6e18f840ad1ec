/*
 * Reads integers and texts out of reply values whose kind may vary, branching on the kind held.
 * int64 passes texts on to parseInt64, so 12 and "12" give the same integer.
 */
#include "VardaProToolsKit/Models/PTSLReplyValue.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "Platform/Coding/JsonCoding.h"

namespace varda::protools::PTSLReplyValue {

std::optional<std::int64_t> int64(const platform::Value* value) {
  if (value == nullptr) return std::nullopt;
  if (value->isInteger()) return value->asInt64();  // none above the signed range
  if (value->kind() == platform::Value::Kind::real) {
    // Truncating comes before the range test: 2.9 becomes 2 and -2.9 becomes -2.
    const double truncated = std::trunc(value->real());
    // 2^63 is exactly representable; every finite double below it and at least -2^63 converts.
    constexpr double kLimit = 9223372036854775808.0;
    // The upper bound is excluded and the lower one allowed, as -2^63 fits a signed 64-bit integer
    // and 2^63 does not. Casting a double outside the range would be undefined behaviour.
    if (!std::isfinite(truncated) || truncated >= kLimit || truncated < -kLimit) return std::nullopt;
    return static_cast<std::int64_t>(truncated);
  }
  if (const std::string* held = value->stringIf()) return parseInt64(*held);
  return std::nullopt;
}

std::optional<std::int64_t> parseInt64(std::string_view text) {
  // from_chars takes a leading "-" but not a "+"; a "+" must still be followed by digits only.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    // Without this test "+-5" would lose its plus sign and be read as -5.
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  if (text.empty() || text == "-") return std::nullopt;
  std::int64_t result = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, result);
  // Both tests are needed: overflow sets the error, while "12a" gives 12 without one and is
  // refused only because parsing stopped before the end.
  if (error != std::errc() || stop != end) return std::nullopt;
  return result;
}

std::string text(const platform::Value* value) {
  const std::string* held = value != nullptr ? value->stringIf() : nullptr;
  return held != nullptr ? *held : std::string();
}

// Unlike text(), this keeps numbers: the integer 12 gives "12" here and the empty text there.
std::string scalarText(const platform::Value* value) {
  if (value == nullptr) return {};
  if (const std::string* held = value->stringIf()) return *held;
  switch (value->kind()) {
    case platform::Value::Kind::signedInteger: return std::to_string(value->signedInteger());
    case platform::Value::Kind::unsignedInteger: return std::to_string(value->unsignedInteger());
    case platform::Value::Kind::real: return platform::JsonCoding::numberText(value->real());
    default: return {};
  }
}

}  // namespace varda::protools::PTSLReplyValue
