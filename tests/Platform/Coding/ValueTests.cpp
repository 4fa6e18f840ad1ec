/*
 * Pins down how Value stores and compares numbers, how Dictionary orders and compares its entries,
 * and how Date maps to Unix time. Numbers are normalised when a Value is built, and the accessors
 * give nullopt where the target type cannot hold the number exactly.
 */
#include "Platform/Coding/Value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace platform {
namespace {

TEST(ValueTest, IntegersAreCanonicalAndCompareByNumber) {
  struct Case {
    Value value;
    Value::Kind kind;
  };
  // An unsigned input becomes a signed integer whenever it fits: 5 and the int64 maximum do, and
  // one above that maximum is the first to stay unsigned.
  const Case cases[] = {
      {Value(std::uint64_t{5}), Value::Kind::signedInteger},
      {Value(std::uint64_t{std::numeric_limits<std::int64_t>::max()}), Value::Kind::signedInteger},
      {Value(std::uint64_t{std::numeric_limits<std::int64_t>::max()} + 1), Value::Kind::unsignedInteger},
      {Value(std::int8_t{-3}), Value::Kind::signedInteger},
      {Value(true), Value::Kind::boolean},
      {Value("text"), Value::Kind::string},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value.kind(), c.kind);
  EXPECT_EQ(Value(5), Value(std::uint64_t{5}));
  EXPECT_NE(Value(1), Value(1.0));
  EXPECT_NE(Value(1), Value(true));
}

TEST(ValueTest, NumericAccessRefusesLossyConversions) {
  EXPECT_EQ(Value(-1).asUInt64(), std::nullopt);
  EXPECT_EQ(Value(std::numeric_limits<std::uint64_t>::max()).asInt64(), std::nullopt);
  EXPECT_EQ(Value(std::numeric_limits<std::uint64_t>::max()).asUInt64(), std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(Value(2.5).asInt64(), std::nullopt);
  // A double has 53 bits of precision, so 2^53 converts exactly while 2^53 + 1 would round, and so
  // gives nullopt.
  EXPECT_EQ(Value(std::int64_t{1} << 53).asDouble(), 9007199254740992.0);
  EXPECT_EQ(Value((std::int64_t{1} << 53) + 1).asDouble(), std::nullopt);
  EXPECT_EQ(Value(std::numeric_limits<std::int64_t>::max()).asDouble(), std::nullopt);
}

TEST(ValueTest, DictionaryKeepsInsertionOrderAndReplacesInPlace) {
  Dictionary d{{"b", 1}, {"a", 2}};
  d.set("c", 3);
  // Setting an existing key changes its value but keeps its place, so "b" stays ahead of "a" and
  // "c".
  d.set("b", "replaced");
  EXPECT_EQ(d.keys(), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(*d.find("b"), Value("replaced"));
  EXPECT_TRUE(d.erase("a"));
  EXPECT_FALSE(d.erase("a"));
  EXPECT_EQ(d.keys(), (std::vector<std::string>{"b", "c"}));
}

TEST(ValueTest, DictionaryEqualityIgnoresOrder) {
  EXPECT_EQ(Value(Dictionary{{"a", 1}, {"b", 2}}), Value(Dictionary{{"b", 2}, {"a", 1}}));
  EXPECT_NE(Value(Dictionary{{"a", 1}}), Value(Dictionary{{"a", 1}, {"b", 2}}));
  EXPECT_NE(Value(Dictionary{{"a", 1}}), Value(Dictionary{{"a", 2}}));
}

TEST(ValueTest, DatesConvertToAndFromUnixTime) {
  // Date counts seconds from a zero point 978307200 seconds after the Unix epoch; adding 86400
  // gives the 978393600 expected below.
  EXPECT_EQ(Date::fromUnixTime(978307200.0), Date{0});
  EXPECT_DOUBLE_EQ(Date{86400}.unixTime(), 978393600.0);
}

}  // namespace
}  // namespace platform
