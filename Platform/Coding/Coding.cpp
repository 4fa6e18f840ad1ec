/*
 * Turns the Value held by a Decoder into a bool, number, string, byte block, date or dictionary,
 * and a float back into a Value. Numbers pass through decodeSigned, decodeUnsigned or decodeReal,
 * which switch on the stored kind: null raises valueNotFound, a non-number typeMismatch, and a
 * number outside the target's range the error built by doesNotFit. Nothing is kept between calls.
 */
#include "Platform/Coding/Coding.h"

#include <charconv>
#include <cmath>

#include "Platform/Coding/Base64.h"
#include "Platform/Coding/JsonCoding.h"

namespace platform {
namespace {

constexpr std::string_view kInvalidBase64 = "Encountered Data is not valid Base64.";

// 2^63 and 2^64: the first doubles beyond int64 and uint64.
constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr double kTwoTo64 = 18446744073709551616.0;
// Doubles from FLT_MAX up to (not including) this bound round to FLT_MAX; from it on, to infinity.
constexpr double kFloatOverflow = 0x1.ffffffp127;

// A number as a document shows it, for messages.
std::string numberText(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::signedInteger: return std::to_string(value.signedInteger());
    case Value::Kind::unsignedInteger: return std::to_string(value.unsignedInteger());
    case Value::Kind::real: return JsonCoding::numberText(value.real());
    // Not reached through doesNotFit, whose callers have already matched a number kind.
    default: return {};
  }
}

DecodingError doesNotFit(const Decoder& decoder, std::string_view typeName) {
  return decoder.dataCorrupted("Parsed JSON number <" + numberText(decoder.value()) + "> does not fit in " +
                               std::string(typeName) + ".");
}

// The number as a double, for the floating-point codings; integers round to the nearest double.
double decodeReal(const Decoder& decoder, std::string_view typeName) {
  const Value& value = decoder.value();
  switch (value.kind()) {
    case Value::Kind::real: return value.real();
    // Above 2^53 this can lose low digits: 9007199254740993 becomes 9007199254740992.
    case Value::Kind::signedInteger: return static_cast<double>(value.signedInteger());
    case Value::Kind::unsignedInteger: return static_cast<double>(value.unsignedInteger());
    case Value::Kind::null: throw decoder.valueNotFound(typeName);
    default: throw decoder.typeMismatch(typeName);
  }
}

// The finite test is needed because trunc(infinity) equals infinity and would pass as integral.
bool isIntegral(double value) { return std::isfinite(value) && std::trunc(value) == value; }

}  // namespace

namespace coding_detail {

// Both bounds are inclusive. The value is first brought to 64 bits, then checked against them:
// with max 127, 3.0 gives 3, while 3.5 fails as not integral and 300 fails the last check.
std::int64_t decodeSigned(const Decoder& decoder, std::int64_t min, std::int64_t max, std::string_view typeName) {
  const Value& value = decoder.value();
  std::int64_t result = 0;
  switch (value.kind()) {
    case Value::Kind::signedInteger: result = value.signedInteger(); break;
    case Value::Kind::unsignedInteger: throw doesNotFit(decoder, typeName);  // all above INT64_MAX
    case Value::Kind::real: {
      const double real = value.real();
      // This must come before the cast, which is undefined for a double outside int64. The bounds
      // differ because -2^63 is itself an int64 and 2^63 is not.
      if (!isIntegral(real) || real < -kTwoTo63 || real >= kTwoTo63) throw doesNotFit(decoder, typeName);
      result = static_cast<std::int64_t>(real);
      break;
    }
    case Value::Kind::null: throw decoder.valueNotFound(typeName);
    default: throw decoder.typeMismatch(typeName);
  }
  if (result < min || result > max) throw doesNotFit(decoder, typeName);
  return result;
}

std::uint64_t decodeUnsigned(const Decoder& decoder, std::uint64_t max, std::string_view typeName) {
  const Value& value = decoder.value();
  std::uint64_t result = 0;
  switch (value.kind()) {
    case Value::Kind::signedInteger:
      // Tested before the cast, since -1 would turn into 2^64 - 1 and pass when max is that large.
      if (value.signedInteger() < 0) throw doesNotFit(decoder, typeName);
      result = static_cast<std::uint64_t>(value.signedInteger());
      break;
    case Value::Kind::unsignedInteger: result = value.unsignedInteger(); break;
    case Value::Kind::real: {
      const double real = value.real();
      // Negative zero is not below 0, so it passes and becomes 0.
      if (!isIntegral(real) || real < 0 || real >= kTwoTo64) throw doesNotFit(decoder, typeName);
      result = static_cast<std::uint64_t>(real);
      break;
    }
    case Value::Kind::null: throw decoder.valueNotFound(typeName);
    default: throw decoder.typeMismatch(typeName);
  }
  if (result > max) throw doesNotFit(decoder, typeName);
  return result;
}

}  // namespace coding_detail

bool Coding<bool>::decode(const Decoder& decoder) {
  // The pointer is tested, not the bool, so a stored false is returned as a value.
  if (const bool* value = decoder.value().boolIf()) return *value;
  if (decoder.isNull()) throw decoder.valueNotFound("Bool");
  throw decoder.typeMismatch("Bool");
}

double Coding<double>::decode(const Decoder& decoder) { return decodeReal(decoder, "Double"); }

float Coding<float>::decode(const Decoder& decoder) {
  const double real = decodeReal(decoder, "Float");
  // Finite doubles just past FLT_MAX are clamped, not refused, because encode produces one:
  // FLT_MAX's shortest text is 3.4028235e+38, which as a double lies slightly above it. 3.5e38
  // still fails. Infinity and NaN skip this and go through the cast.
  if (std::isfinite(real) && std::fabs(real) > static_cast<double>(std::numeric_limits<float>::max())) {
    if (std::fabs(real) >= kFloatOverflow) throw doesNotFit(decoder, "Float");
    return real > 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
  }
  return static_cast<float>(real);
}

Value Coding<float>::encode(float value) {
  if (!std::isfinite(value)) return Value(static_cast<double>(value));
  // The double whose shortest text is the float's shortest text, so documents show 0.1f as "0.1";
  // reading it back as a float gives the same float.
  char buffer[32];
  // Without a precision, to_chars writes the shortest text that reads back as the same float; a
  // plain cast would turn 0.1f into 0.10000000149011612. The text has no terminator, so
  // written.ptr marks its end.
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  double widened = 0;
  std::from_chars(buffer, written.ptr, widened);
  return Value(widened);
}

std::string Coding<std::string>::decode(const Decoder& decoder) {
  if (const std::string* value = decoder.value().stringIf()) return *value;
  if (decoder.isNull()) throw decoder.valueNotFound("String");
  throw decoder.typeMismatch("String");
}

Data Coding<Data>::decode(const Decoder& decoder) {
  const Value& value = decoder.value();
  if (const Data* data = value.dataIf()) return *data;
  // Text is accepted as Base64, for formats such as JSON that have no byte type.
  if (const std::string* text = value.stringIf()) {
    if (auto bytes = Base64::decode(*text)) return std::move(*bytes);
    throw decoder.dataCorrupted(std::string(kInvalidBase64));
  }
  if (value.isNull()) throw decoder.valueNotFound("Data");
  throw decoder.typeMismatch("Data");
}

Date Coding<Date>::decode(const Decoder& decoder) {
  if (const Date* date = decoder.value().dateIf()) return *date;
  // A plain number is taken unconverted as the date's seconds, and decodeReal raises the errors
  // for null and other kinds under the name Date.
  return Date{decodeReal(decoder, "Date")};
}

Dictionary Coding<Dictionary>::decode(const Decoder& decoder) {
  // The pointer is dereferenced without a test, so this relies on container() to refuse anything
  // but a dictionary.
  return *decoder.container().value().dictionaryIf();
}

}  // namespace platform
