#include "VardaProToolsKit/Client/ReplyValueParsing.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace varda::protools {
namespace {

TEST(ReplyValueParsingTests, SampleRateReadsTheLastPiece) {
  const std::pair<const char*, std::int64_t> rows[] = {
      {"SR_48000", 48000},
      {"SR_44100", 44100},
      {"SR_96000", 96000},
      {"SR_176400", 176400},
      {"48000", 48000},                          // no underscore: the whole token
      {"SR_48000_", 48000},                      // trailing underscore: the last non-empty piece
      {"__SR__88200__", 88200},
      {"SR_48_000", 0},                          // only the last piece counts
      {"SR_None", 44100},
      {"", 44100},
      {"___", 44100},
      {"SR_4x8k", 48},                           // non-numeric characters are dropped
      {"SR_\u0664\u0668", 44100},                // Arabic-Indic numerals are numbers, not ASCII digits
      {"SR_\u00bd", 44100},                      // so is a fraction
      {"SR_99999999999999999999", 44100},        // too long for 64 bits
      {"SR_9223372036854775807", std::numeric_limits<std::int64_t>::max()},
  };
  for (const auto& [token, expected] : rows) {
    EXPECT_EQ(parseSampleRate(token), expected) << token;
  }
}

TEST(ReplyValueParsingTests, BitDepthJoinsEveryDigitOfTheToken) {
  const std::pair<const char*, std::int64_t> rows[] = {
      {"Bit16", 16},         {"Bit24", 24},   {"Bit32Float", 32},
      {"Bit_None", 24},      {"", 24},        {"B1t_2_4", 124},  // no splitting
      {"Bit\u00b2\u2074", 24},                                 // superscripts are numbers, not ASCII digits
      {"Bit99999999999999999999", 24},
  };
  for (const auto& [token, expected] : rows) {
    EXPECT_EQ(parseBitDepth(token), expected) << token;
  }
}

TEST(ReplyValueParsingTests, SampleDistance) {
  constexpr auto max = std::numeric_limits<std::int64_t>::max();
  struct Row {
    const char* from;
    const char* to;
    std::optional<std::int64_t> expected;
  };
  const Row rows[] = {
      {"1000", "1480", 480},
      {"1480", "1000", 0},
      {"1000", "1000", 0},
      {"-20", "+10", 30},
      {"", "1000", std::nullopt},
      {"1000", "", std::nullopt},
      {"10a0", "1480", std::nullopt},
      {"1000", " 1480", std::nullopt},
      {"+", "1480", std::nullopt},
      {"+-5", "1480", std::nullopt},
      {"1000", "99999999999999999999", std::nullopt},
      {"-9223372036854775808", "0", max},  // a difference beyond 64 bits saturates
      {"-9223372036854775809", "0", std::nullopt},
      {"0", "9223372036854775807", max},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(sampleDistance(row.from, row.to), row.expected) << row.from << " -> " << row.to;
  }
}

}  // namespace
}  // namespace varda::protools
