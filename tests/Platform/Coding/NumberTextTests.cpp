#include "Platform/Coding/NumberText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <clocale>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Coding/JsonCoding.h"
#include "Platform/Coding/Value.h"
#include "tests/Support/ScopedLocale.h"

namespace platform {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// What printf writes in the process's current locale.
std::string printed(const char* format, double value) {
  char text[512];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

struct ShortestCase {
  double value;
  const char* text;
};
const std::vector<ShortestCase> kShortest = {
    {0.5, "0.5"},
    {44.1, "44.1"},
    {44100, "44100.0"},
    {0, "0.0"},
    {-0.0, "-0.0"},
    {-3.25, "-3.25"},
    {0.1 + 0.2, "0.30000000000000004"},
    {1e-5, "1e-05"},
    {1e20, "1e+20"},
    {std::numeric_limits<double>::quiet_NaN(), "nan"},
    {kInfinity, "inf"},
    {-kInfinity, "-inf"},
};

struct FixedCase {
  double value;
  int digits;
  const char* text;
};
const std::vector<FixedCase> kFixed = {
    {44.1, 1, "44.1"},
    {11.025, 1, "11.0"},
    {47.952, 1, "48.0"},
    {0.25, 1, "0.2"},  // an exact tie goes to even, as printf does
    {0.35, 1, "0.3"},  // 0.35 is a little below its decimal spelling
    {-0.04, 1, "-0.0"},
    {2.5, 0, "2"},
    {0.123456, 3, "0.123"},
    {1e21, 2, "1000000000000000000000.00"},
    {-kInfinity, 1, "-inf"},
    {std::numeric_limits<double>::quiet_NaN(), 2, "nan"},
};

void expectTheTables() {
  for (const auto& c : kShortest) EXPECT_EQ(NumberText::shortest(c.value), c.text) << c.text;
  EXPECT_EQ(NumberText::shortest(0.1f), "0.1");
  EXPECT_EQ(NumberText::shortest(16777216.0f), "16777216.0");
  for (const auto& c : kFixed) EXPECT_EQ(NumberText::fixed(c.value, c.digits), c.text) << c.text;
}

TEST(NumberTextTest, WritesTheShortestExactAndTheFixedForms) { expectTheTables(); }

// The fixed form is what the C locale's "%.Nf" writes: every kilohertz figure a sample rate can
// give, and a spread of other values at several widths.
TEST(NumberTextTest, FixedAgreesWithPrintfInTheCLocale) {
  ASSERT_STREQ(std::localeconv()->decimal_point, ".");
  for (int rate = -1000; rate <= 400000; ++rate) {
    const double kiloHertz = rate / 1000.0;
    ASSERT_EQ(NumberText::fixed(kiloHertz, 1), printed("%.1f", kiloHertz)) << rate;
  }
  for (int i = 0; i < 20000; ++i) {
    const double value = (i - 10000) * 0.0137 + i * 1e-9;
    ASSERT_EQ(NumberText::fixed(value, 3), printed("%.3f", value)) << value;
    ASSERT_EQ(NumberText::fixed(value, 4), printed("%.4f", value)) << value;
  }
}

// A Qt application sets the process's locale from the environment; under a German one printf
// writes a comma. Numbers that are stored, compared or put into file names must not change.
TEST(NumberTextTest, IgnoresTheProcessLocale) {
  testsupport::ScopedLocale german(testsupport::ScopedLocale::kGerman);
  if (!german.active()) GTEST_SKIP() << german.skipReason();
  ASSERT_EQ(printed("%.1f", 44.1), "44,1");  // the locale is really in force

  expectTheTables();
}

// The JSON adapter reads with nlohmann's parser and writes reals with std::to_chars, neither of
// which looks at the locale: stored documents read and write the same under a German locale.
TEST(NumberTextTest, JsonDocumentsIgnoreTheProcessLocale) {
  testsupport::ScopedLocale german(testsupport::ScopedLocale::kGerman);
  if (!german.active()) GTEST_SKIP() << german.skipReason();
  std::ostringstream stream;
  stream << 44.1;
  ASSERT_EQ(stream.str(), "44,1");  // iostreams follow the global locale too

  const Value document = Dictionary{{"rate", 44.1}, {"gain", -0.5}, {"tiny", 1e-7}};
  const std::string text = JsonCoding::write(document);
  EXPECT_EQ(text, R"({"rate":44.1,"gain":-0.5,"tiny":1e-07})");
  EXPECT_EQ(JsonCoding::read(text), document);
  EXPECT_EQ(JsonCoding::read(R"({"rate": 44.1, "gain": -5e-1, "tiny": 0.0000001})"), document);
  EXPECT_EQ(nlohmann::json::parse("[44.1]").dump(), "[44.1]");
}

}  // namespace
}  // namespace platform
