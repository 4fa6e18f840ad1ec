/*
 * Checks how characters are classified, through string arguments holding one user-perceived
 * character and through single code points. One table asks the same questions of each sample, so a
 * row also pins the classes that must not apply. The later tests cover what the table leaves out:
 * characters made of several code points, the char32_t overloads and line breaks.
 */
#include "Platform/Text/CharacterProperties.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace platform {
namespace {

TEST(CharacterPropertiesTest, ClassesOfCharacters) {
  struct Case {
    const char* character;
    bool letter;
    bool number;
    // An empty optional means that the character has no whole value, which differs from a value of
    // zero. The expectation for isWholeNumber is derived from this field, so the two functions
    // must agree on each row.
    std::optional<std::int64_t> whole;
    bool whitespace;
    bool punctuation;
    bool symbol;
  };
  // The classes are not exclusive: ideographic three and Roman numeral twelve are letters and
  // numbers at once. Being a number does not imply a whole value either, as one half shows. The
  // empty string belongs to no class and has no value.
  const Case cases[] = {
      // character         letter number whole         white  punct  symbol
      {"a",                true,  false, std::nullopt, false, false, false},
      {"\u00E9",           true,  false, std::nullopt, false, false, false},  // é
      {"e\u0301",          true,  false, std::nullopt, false, false, false},  // é decomposed: its e decides
      {"\u0416",           true,  false, std::nullopt, false, false, false},  // Cyrillic Zhe
      {"7",                false, true,  7,            false, false, false},
      {"\u00B2",           false, true,  2,            false, false, false},  // superscript two
      {"\u00BD",           false, true,  std::nullopt, false, false, false},  // one half: not whole
      {"\u0663",           false, true,  3,            false, false, false},  // Arabic-Indic three
      {"\u0967",           false, true,  1,            false, false, false},  // Devanagari one
      {"\u4E09",           true,  true,  3,            false, false, false},  // ideographic three
      {"\u216B",           true,  true,  12,           false, false, false},  // Roman numeral twelve
      {" ",                false, false, std::nullopt, true,  false, false},
      {"\u00A0",           false, false, std::nullopt, true,  false, false},  // no-break space
      {"\n",               false, false, std::nullopt, true,  false, false},
      {"_",                false, false, std::nullopt, false, true,  false},
      {"(",                false, false, std::nullopt, false, true,  false},
      {"\u2014",           false, false, std::nullopt, false, true,  false},  // em dash
      {"+",                false, false, std::nullopt, false, false, true},
      {"\u20AC",           false, false, std::nullopt, false, false, true},   // euro sign
      {"\U0001F941",       false, false, std::nullopt, false, false, true},   // drum emoji
      {"",                 false, false, std::nullopt, false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CharacterProperties::isLetter(c.character), c.letter) << c.character;
    EXPECT_EQ(CharacterProperties::isNumber(c.character), c.number) << c.character;
    EXPECT_EQ(CharacterProperties::wholeNumberValue(c.character), c.whole) << c.character;
    EXPECT_EQ(CharacterProperties::isWholeNumber(c.character), c.whole.has_value()) << c.character;
    // White space here includes the line feed, unlike CharacterSet::whitespaces(), which leaves
    // line breaks out.
    EXPECT_EQ(CharacterProperties::isWhitespace(c.character), c.whitespace) << c.character;
    EXPECT_EQ(CharacterProperties::isPunctuation(c.character), c.punctuation) << c.character;
    EXPECT_EQ(CharacterProperties::isSymbol(c.character), c.symbol) << c.character;
  }
}

TEST(CharacterPropertiesTest, WholeNumberNeedsASingleCodePoint) {
  // The keycap is the digit 3 followed by a variation selector and an enclosing mark, three code
  // points in one character. It still counts as a number, but the extra code points take away its
  // whole value.
  EXPECT_EQ(CharacterProperties::wholeNumberValue("3\uFE0F\u20E3"), std::nullopt);  // keycap three
  EXPECT_TRUE(CharacterProperties::isNumber("3\uFE0F\u20E3"));
  // An empty optional never equals 3, so this one comparison checks both that a value exists and
  // that it is right.
  EXPECT_EQ(CharacterProperties::wholeNumberValue(U'\u0663'), 3);
}

TEST(CharacterPropertiesTest, Newlines) {
  for (const char32_t c : {U'\n', U'\v', U'\f', U'\r', U'\u0085', U'\u2028', U'\u2029'}) {
    // The cast makes a failure print the code point as a number; C++20 deletes stream output of
    // char32_t to narrow streams.
    EXPECT_TRUE(CharacterProperties::isNewline(c)) << static_cast<std::uint32_t>(c);
  }
  // CR LF is two code points but one character, so it can only be passed as a string, not through
  // the char32_t overload used above.
  EXPECT_TRUE(CharacterProperties::isNewline("\r\n"));
  // Tab and space are white space without being line breaks, so isNewline must be narrower than
  // isWhitespace.
  EXPECT_FALSE(CharacterProperties::isNewline(U'\t'));
  EXPECT_FALSE(CharacterProperties::isNewline(U' '));
}

}  // namespace
}  // namespace platform
