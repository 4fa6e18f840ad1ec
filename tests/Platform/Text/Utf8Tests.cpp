#include "Platform/Text/CaseMapping.h"
#include "Platform/Text/Graphemes.h"
#include "Platform/Text/Normalization.h"
#include "Platform/Text/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

const std::string kFFFD = "\xEF\xBF\xBD";

TEST(Utf8Test, RepairReplacesEachMaximalIllFormedSubsequence) {
  struct Case {
    std::string input;
    std::string repaired;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},                          // well-formed stays as it is
      {"a\x80z", "a" + kFFFD + "z"},                           // lone continuation byte
      {"a\xE2\x82z", "a" + kFFFD + "z"},                       // truncated three-byte form: one U+FFFD
      {"\xC0\xAF", kFFFD + kFFFD},                             // overlong "/": each byte on its own
      {"\xED\xA0\x80", kFFFD + kFFFD + kFFFD},                 // encoded surrogate
      {"\xF4\x90\x80\x80", kFFFD + kFFFD + kFFFD + kFFFD},     // above U+10FFFF
      {"\xF0\x9F\x98", kFFFD},                                 // emoji cut short at the end
      {std::string("a\0b", 3), std::string("a\0b", 3)},        // NUL is a character
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8::repaired(c.input), c.repaired) << c.input;
    EXPECT_EQ(Utf8::isValid(c.input), c.input == c.repaired) << c.input;
  }
}

TEST(Utf8Test, CodePointsAndAppendRoundTrip) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB8";  // a é € 🎸
  const std::vector<char32_t> expected{U'a', U'\u00E9', U'\u20AC', U'\U0001F3B8'};
  EXPECT_EQ(Utf8::codePoints(text), expected);
  std::string rebuilt;
  for (const char32_t c : expected) Utf8::append(rebuilt, c);
  EXPECT_EQ(rebuilt, text);

  std::string invalid;
  Utf8::append(invalid, char32_t{0xD800});
  Utf8::append(invalid, char32_t{0x110000});
  EXPECT_EQ(invalid, kFFFD + kFFFD);
  EXPECT_EQ(Utf8::codePoints("x\xFFy"), (std::vector<char32_t>{U'x', U'\uFFFD', U'y'}));
}

// The kit reads ill-formed input the same way everywhere and always answers well-formed text.
TEST(Utf8Test, KitOperationsReadIllFormedBytesAsReplacementCharacters) {
  const std::string broken = "ab\xFF" "c";
  EXPECT_EQ(CaseMapping::uppercased(broken), "AB" + kFFFD + "C");
  EXPECT_EQ(Normalization::toNFC(broken), "ab" + kFFFD + "c");
  EXPECT_EQ(Graphemes::count(broken), 4u);
  EXPECT_EQ(Graphemes::split(broken)[2], kFFFD);
  EXPECT_TRUE(Normalization::canonicallyEqual(broken, "ab" + kFFFD + "c"));
}

}  // namespace
}  // namespace platform
