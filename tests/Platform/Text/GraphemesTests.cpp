#include "Platform/Text/Graphemes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

const char* const kFamily = "\U0001F468\u200D\U0001F469\u200D\U0001F467";  // man ZWJ woman ZWJ girl, 18 bytes
const char* const kFlags = "\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7";      // DE FR, 8 bytes each

TEST(GraphemesTest, CountsUserPerceivedCharacters) {
  struct Case {
    std::string text;
    std::size_t count;
  };
  const Case cases[] = {
      {"", 0},
      {"Kick", 4},
      {"cafe\u0301", 4},                          // combining accent joins its letter
      {kFamily, 1},                               // ZWJ sequence
      {kFlags, 2},                                // regional indicators pair up
      {"a\r\nb", 3},                              // CR LF is one character
      {"\r\r\n", 2},
      {"\u1112\u1161\u11AB", 1},                  // Hangul jamo form one syllable
      {"\U0001F44D\U0001F3FD", 1},                // emoji with skin tone modifier
      {"x\xFFy", 3},                              // an ill-formed byte is one U+FFFD
  };
  for (const auto& c : cases) EXPECT_EQ(Graphemes::count(c.text), c.count) << c.text;
}

TEST(GraphemesTest, SplitBoundariesAndPrefix) {
  const std::string text = std::string("e\u0301") + kFlags + "\r\nz";
  EXPECT_EQ(Graphemes::split(text),
            (std::vector<std::string>{"e\u0301", "\U0001F1E9\U0001F1EA", "\U0001F1EB\U0001F1F7", "\r\n", "z"}));
  EXPECT_EQ(Graphemes::boundaries(text), (std::vector<std::size_t>{0, 3, 11, 19, 21, 22}));
  EXPECT_EQ(Graphemes::boundaries(""), (std::vector<std::size_t>{0}));
  EXPECT_EQ(Graphemes::prefix(text, 1), "e\u0301");
  EXPECT_EQ(Graphemes::prefix(text, 2), std::string("e\u0301") + "\U0001F1E9\U0001F1EA");
  EXPECT_EQ(Graphemes::prefix(text, 99), text);
  EXPECT_EQ(Graphemes::prefix(text, 0), "");
}

TEST(GraphemesTest, TruncationAtAByteBoundNeverSplitsACharacter) {
  // "a" (1 byte), "é" decomposed (3), the family (18), "b" (1): boundaries 0 1 4 22 23.
  const std::string text = std::string("ae\u0301") + kFamily + "b";
  struct Case {
    std::size_t bound;
    std::string expected;
  };
  const Case cases[] = {
      {0, ""},
      {1, "a"},
      {3, "a"},                       // the accent is not cut from its e
      {4, "ae\u0301"},
      {21, "ae\u0301"},               // one byte short of the whole family
      {22, std::string("ae\u0301") + kFamily},
      {23, text},
      {1000, text},
  };
  for (const auto& c : cases) EXPECT_EQ(Graphemes::truncatedToBytes(text, c.bound), c.expected) << c.bound;

  // The walk stops at the first character that does not fit, even when a later one would.
  EXPECT_EQ(Graphemes::truncatedToBytes(std::string("x") + kFamily + "y", 5), "x");
}

}  // namespace
}  // namespace platform
