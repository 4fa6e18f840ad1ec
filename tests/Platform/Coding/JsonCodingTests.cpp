/*
 * Runs JsonCoding and Base64 over tables of inputs and expected results, with most loops streaming
 * the row into the failure message. Writer checks compare the complete output text, so layout, key
 * order and the spelling of numbers are all pinned. Reader checks compare the resulting Value and,
 * for numbers, its kind as well. Refusals are caught as EncodingError or DecodingError and
 * examined for their path and text. The round trip joins both halves and uses a Decoder to get
 * back the types that JSON itself cannot express.
 */
#include "Platform/Coding/JsonCoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "Platform/Coding/Base64.h"
#include "Platform/Coding/Decoder.h"

namespace platform {
namespace {

using namespace std::string_literals;

// ---- Writer ----

struct WriteCase {
  // Streamed on a mismatch, since two rows may differ only in their options.
  const char* name;
  Value value;
  JsonWriteOptions options;
  std::string expected;
};

// Each constant changes only the options it names, and the rest keep their defaults, so a failing
// row points at one setting or, for kPrettySorted, at the combination of two.
constexpr JsonWriteOptions kCompact{};
constexpr JsonWriteOptions kSorted{.sortedKeys = true};
constexpr JsonWriteOptions kPretty{.prettyPrinted = true};
constexpr JsonWriteOptions kPrettySorted{.sortedKeys = true, .prettyPrinted = true};
constexpr JsonWriteOptions kSlashesKept{.escapeSlashes = false};

TEST(JsonWriterTest, WritesTheFixedFormOfEachOption) {
  // Keys are out of order at the top, inside a dictionary and inside a dictionary held by an
  // array, so sorting only the outer level would fail. Byte order puts "B" (0x42) before "a"
  // (0x61) and the two-byte key (0xC3 first) after both; a case-insensitive sort would not.
  const Value nested = Dictionary{{"b", Dictionary{{"z", 1}, {"y", 2}}},
                                  {"a", Array{Dictionary{{"d", 1}, {"c", 2}}}},
                                  {"\xC3\xA9", 1},
                                  {"B", 0}};
  // Mixes filled and empty containers because the pretty form treats them differently: filled ones
  // break onto lines indented by two spaces per level, empty ones stay as {} and [].
  const Value document = Dictionary{{"a", 1}, {"b", Array{1, Dictionary{{"c", nullptr}}}}, {"d", Dictionary{}}, {"e", Array{}}};
  const WriteCase cases[] = {
      {"compact keeps insertion order", Dictionary{{"b", 1}, {"a", Array{true, nullptr}}, {"c", "x"}}, kCompact,
       R"({"b":1,"a":[true,null],"c":"x"})"},
      {"sorted keys at every depth, by UTF-8 bytes", nested, kSorted,
       "{\"B\":0,\"a\":[{\"c\":2,\"d\":1}],\"b\":{\"y\":2,\"z\":1},\"\xC3\xA9\":1}"},
      {"pretty", document, kPretty,
       "{\n  \"a\" : 1,\n  \"b\" : [\n    1,\n    {\n      \"c\" : null\n    }\n  ],\n  \"d\" : {},\n  \"e\" : []\n}"},
      {"pretty and sorted", Dictionary{{"b", Array{}}, {"a", false}}, kPrettySorted, "{\n  \"a\" : false,\n  \"b\" : []\n}"},
      {"empty containers", Array{Array{}, Dictionary{}}, kCompact, "[[],{}]"},
      {"top-level scalar", "x", kPretty, R"("x")"},
      {"slashes escaped by default", "a/b", kCompact, R"("a\/b")"},
      {"slashes kept", "a/b", kSlashesKept, R"("a/b")"},
      {"escapes and control characters", "\"\\\b\f\n\r\t\x01\x1f\x7f"s, kCompact,
       "\"\\\"\\\\\\b\\f\\n\\r\\t\\u0001\\u001f\x7f\""},
      {"nul character", "a\0b"s, kCompact, R"("a\u0000b")"},
      {"non-ASCII written raw", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", kCompact, "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\""},
      {"int64 min", std::numeric_limits<std::int64_t>::min(), kCompact, "-9223372036854775808"},
      {"uint64 max", std::numeric_limits<std::uint64_t>::max(), kCompact, "18446744073709551615"},
      {"data as Base64, slashes escaped", Data{0xFF, 0xFF, 0xFE, 0x01}, kCompact, R"("\/\/\/+AQ==")"},
      {"date as seconds since the reference date", Date{12.5}, kCompact, "12.5"},
      {"null and booleans", Array{nullptr, true, false}, kCompact, "[null,true,false]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JsonCoding::write(c.value, c.options), c.expected) << c.name;
  }
}

// Expects the fewest digits that still read back as the same double. Integral values stay plain up
// to 2^53 and take an exponent at 2^54; small ones switch between 0.0001 and 1e-05.
TEST(JsonWriterTest, WritesDoublesInTheirShortestForm) {
  const struct {
    double value;
    const char* expected;
  } cases[] = {
      {1.0, "1"},
      {-3.0, "-3"},
      {0.1, "0.1"},
      {1.5, "1.5"},
      {-2.25, "-2.25"},
      {123456.789, "123456.789"},
      {1e15, "1000000000000000"},
      {9007199254740992.0, "9007199254740992"},         // 2^53: still plain
      {18014398509481984.0, "1.8014398509481984e+16"},  // 2^54: exponent form
      {1e16, "1e+16"},
      {1e300, "1e+300"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {5e-324, "5e-324"},
      {-0.0, "-0"},
      {0.0, "0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JsonCoding::write(Value(c.value)), c.expected) << c.expected;
    // Text such as "1" reads back as an integer, hence asDouble. Because -0.0 == 0.0, this
    // comparison cannot see a lost sign; the "-0" check in the reader test uses signbit for that.
    EXPECT_EQ(JsonCoding::read(c.expected).asDouble(), c.value) << c.expected;
  }
}

TEST(JsonWriterTest, RefusesWhatJsonCannotHoldWithThePath) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    Value value;
    // Keys are joined with dots and indices stand in brackets: index 1 under key "a" is "a[1]". A
    // refused top-level value has an empty path.
    std::string path;
    std::string description;
  } cases[] = {
      {Dictionary{{"a", Array{1, nan}}}, "a[1]", "Unable to encode Double.nan directly in JSON."},
      {Array{Dictionary{{"x", inf}}}, "[0].x", "Unable to encode Double.infinity directly in JSON."},
      {-inf, "", "Unable to encode -Double.infinity directly in JSON."},
      {Dictionary{{"when", Date{nan}}}, "when", "Unable to encode Double.nan directly in JSON."},
      {Dictionary{{"s", "bad \xC3"}}, "s", "Unable to encode a string that is not valid UTF-8 in JSON."},
      {Dictionary{{"s", "\xED\xA0\x80"}}, "s", "Unable to encode a string that is not valid UTF-8 in JSON."},  // surrogate
      {Dictionary{{"s", "\xC0\xAF"}}, "s", "Unable to encode a string that is not valid UTF-8 in JSON."},      // overlong
  };
  for (const auto& c : cases) {
    try {
      JsonCoding::write(c.value);
      // Reached only if write returned normally. ADD_FAILURE is not fatal, so the remaining rows
      // still run.
      ADD_FAILURE() << "no error for " << c.path;
    } catch (const EncodingError& error) {
      EXPECT_EQ(describeCodingPath(error.codingPath()), c.path);
      EXPECT_EQ(error.debugDescription(), c.description);
    }
  }
}

// ---- Round trip ----

TEST(JsonRoundTripTest, EveryKindComesBackDataAndDatesAsStringAndNumber) {
  const Data bytes{0x00, 0x10, 0xFF, 0x7F};
  const Date date{-1234.75};
  // Holds the extreme integers of both signednesses, so a detour through double, which has 53 bits
  // of precision, would show up as a changed value.
  const Value original = Dictionary{
      {"null", nullptr},
      {"true", true},
      {"int", std::numeric_limits<std::int64_t>::min()},
      {"uint", std::numeric_limits<std::uint64_t>::max()},
      {"real", 0.1},
      {"integral real", 2.0},
      {"string", "line\nbreak \xE2\x82\xAC / \"quoted\""},
      {"data", bytes},
      {"date", date},
      {"array", Array{1, "two", Array{}, Dictionary{}}},
      {"dictionary", Dictionary{{"inner", Dictionary{{"deep", -1}}}}},
  };
  // With kSorted the keys come back in another order than in the original, so the comparison below
  // also relies on Dictionary equality ignoring order.
  for (const auto& options : {kCompact, kSorted, kPretty, kSlashesKept}) {
    const Value read = JsonCoding::read(JsonCoding::write(original, options));
    Value expected = original;
    // JSON has no type for bytes or dates, so an untyped read can only yield the Base64 string and
    // the plain number of seconds.
    expected.dictionaryIf()->set("data", Base64::encode(bytes));
    expected.dictionaryIf()->set("date", date.secondsSinceReferenceDate);
    // An integral real is written without a fraction, so it reads back as an integer.
    expected.dictionaryIf()->set("integral real", 2);
    EXPECT_EQ(read, expected);

    // The requested type brings the lost kinds back: the string becomes Data, the number a Date,
    // and the integer 2 a double.
    const Decoder decoder(read);
    EXPECT_EQ(decoder.decode<Data>("data"), bytes);
    EXPECT_EQ(decoder.decode<Date>("date"), date);
    EXPECT_EQ(decoder.decode<double>("integral real"), 2.0);
  }
}

// ---- Reader ----

TEST(JsonReaderTest, ReadsNumbersAsIntegersWhenTheyFitAndRealsOtherwise) {
  // The rows sit on the borders between representations: 2^63-1 is the last signed value, 2^64-1
  // the last unsigned one, and 2^64 turns into a real. A fraction or exponent makes a real even
  // for a whole value such as 1e2. Underflow (1e-400) gives zero, whereas overflow (1e400) is
  // refused in the malformed input test.
  const struct {
    const char* text;
    Value expected;
  } cases[] = {
      {"0", 0},
      {"-1", -1},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"18446744073709551615", std::numeric_limits<std::uint64_t>::max()},
      {"18446744073709551616", 18446744073709551616.0},
      {"-9223372036854775809", -9223372036854775809.0},
      {"1.0", 1.0},
      {"1e2", 100.0},
      {"-0.0", -0.0},
      {"1e-400", 0.0},
  };
  for (const auto& c : cases) {
    const Value read = JsonCoding::read(c.text);
    EXPECT_EQ(read, c.expected) << c.text;
    EXPECT_EQ(read.kind(), c.expected.kind()) << c.text;
  }
  // "-0" keeps its sign, which only a real can.
  const Value negativeZero = JsonCoding::read("-0");
  // Fatal on purpose, since real() below is meant for a value of that kind.
  ASSERT_EQ(negativeZero.kind(), Value::Kind::real);
  EXPECT_TRUE(std::signbit(negativeZero.real()));
  EXPECT_EQ(JsonCoding::write(negativeZero), "-0");
}

TEST(JsonReaderTest, AcceptsFragmentsWhitespaceAndEscapes) {
  EXPECT_EQ(JsonCoding::read(" \n\t42\r\n"), Value(42));
  EXPECT_EQ(JsonCoding::read("null"), Value());
  EXPECT_EQ(JsonCoding::read(R"("\u00e9\ud83d\ude00\/\u0000")"), Value("\xC3\xA9\xF0\x9F\x98\x80/\0"s));
  EXPECT_EQ(JsonCoding::read("\xEF\xBB\xBF[1]"), Value(Array{1}));  // byte order mark
}

TEST(JsonReaderTest, RefusesMalformedInputAsDataCorrupted) {
  const char* const cases[] = {
      "",
      "   ",
      "{",
      "[1,]",
      R"({"a" 1})",
      R"({"a":1,})",
      "tru",
      "01",
      "+1",
      ".5",
      "NaN",
      "1e400",
      R"("\x")",
      "\"a\x01\"",             // raw control character
      "\"\xFF\"",              // not UTF-8
      "\"\xC0\xAF\"",          // overlong
      R"("\ud800")",           // lone surrogate
      "[1] 2",                 // trailing content
      "/* comment */ 1",
      "{\"a\":1}}",
      "[\"unterminated",
  };
  for (const char* text : cases) {
    try {
      JsonCoding::read(text);
      ADD_FAILURE() << "accepted: " << text;
    } catch (const DecodingError& error) {
      EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted) << text;
      // A syntax error concerns the text as a whole, so no key or index is reported.
      EXPECT_TRUE(error.codingPath().empty()) << text;
      // rfind with position 0 matches only at the start, which makes this a prefix test.
      EXPECT_EQ(error.debugDescription().rfind("The given data was not valid JSON. ", 0), 0u) << error.what();
      // The JSON library's own exception tag must not leak into the message.
      EXPECT_EQ(error.debugDescription().find("[json.exception"), std::string::npos) << error.what();
    }
  }
}

TEST(JsonReaderTest, LimitsNestingWithAnErrorNotACrash) {
  const auto nestedArrays = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_NO_THROW(JsonCoding::read(nestedArrays(JsonCoding::kMaxNestingDepth)));
  // One level past the limit checks the border; 100000 levels would strain the stack of a parser
  // that recursed without a bound.
  for (const std::size_t depth : {JsonCoding::kMaxNestingDepth + 1, std::size_t{100000}}) {
    try {
      JsonCoding::read(nestedArrays(depth));
      ADD_FAILURE() << "accepted depth " << depth;
    } catch (const DecodingError& error) {
      EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
      EXPECT_NE(error.debugDescription().find("Too many nested arrays or dictionaries"), std::string::npos);
    }
  }
  std::string objects;
  // The <= opens kMaxNestingDepth + 1 objects, matched by as many closing braces below, so depth
  // is the only reason to refuse.
  for (std::size_t i = 0; i <= JsonCoding::kMaxNestingDepth; ++i) objects += R"({"a":)";
  EXPECT_THROW(JsonCoding::read(objects + "1" + std::string(JsonCoding::kMaxNestingDepth + 1, '}')), DecodingError);
}

TEST(JsonReaderTest, RefusesInputOverTheSizeLimitBeforeParsing) {
  // The accepted text has 7 bytes and the refused one 9. Both are valid JSON, so only the size can
  // cause the error.
  const JsonReadOptions small{.maxInputSize = 8};
  EXPECT_EQ(JsonCoding::read("[1,2,3]", small), Value(Array{1, 2, 3}));
  try {
    JsonCoding::read("[1,2,3,4]", small);
    ADD_FAILURE();
  } catch (const DecodingError& error) {
    EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
    EXPECT_EQ(error.debugDescription(), "The given data is too large to read as JSON (9 bytes, the limit is 8).");
  }
}

TEST(JsonReaderTest, DuplicateKeysKeepTheFirstPositionAndTheLastValue) {
  const Value read = JsonCoding::read(R"({"a":1,"b":2,"a":3})");
  EXPECT_EQ(read.dictionaryIf()->keys(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(JsonCoding::write(read), R"({"a":3,"b":2})");

  // A large object takes the hashed path of the dictionary builder; same outcome.
  std::string text = "{";
  // The 100 entries share 40 keys: k0 receives 0, 40 and 80, and k39 receives 39 and 79, so the
  // last values are 80 and 79.
  for (int i = 0; i < 100; ++i) text += "\"k" + std::to_string(i % 40) + "\":" + std::to_string(i) + ",";
  // Turns the trailing comma into the closing brace.
  text.back() = '}';
  // Kept in a named variable because the reference below points into it.
  const Value largeValue = JsonCoding::read(text);
  const Dictionary& large = *largeValue.dictionaryIf();
  ASSERT_EQ(large.size(), 40u);
  EXPECT_EQ(large.begin()->first, "k0");
  EXPECT_EQ(*large.find("k0"), Value(80));
  EXPECT_EQ(*large.find("k39"), Value(79));
}

// ---- Base64 ----

TEST(Base64Test, EncodesTheStandardVectors) {
  // Lengths 0 to 6 pass through each padding case twice: one leftover byte gives "==", two give
  // "=", none gives no padding.
  const struct {
    const char* bytes;
    const char* text;
  } cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& c : cases) {
    const std::string_view raw(c.bytes);
    const Data bytes(raw.begin(), raw.end());
    EXPECT_EQ(Base64::encode(bytes), c.text);
    EXPECT_EQ(Base64::decode(c.text), bytes) << c.text;
  }
  // Covers each byte value, including nul, which the C strings above cannot carry.
  Data every(256);
  for (int i = 0; i < 256; ++i) every[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  EXPECT_EQ(Base64::decode(Base64::encode(every)), every);
}

TEST(Base64Test, DecodingIsStrict) {
  // Covers missing, surplus and misplaced padding, joined encodings, foreign characters,
  // whitespace and the URL-safe alphabet with - and _. Each must give nullopt, not a partial
  // result.
  for (const char* text : {"Zg", "Zg=", "Zg===", "Z===", "====", "=Zm9", "Zm=9", "Zg==Zg==", "Zm9v!A==", "Zm 9v", "Zm9v\n",
                           "Zm-_"}) {
    EXPECT_EQ(Base64::decode(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace platform
