/*
 * Exercises sets of code points and the string operations built on them: trimming, splitting,
 * removing and membership. Members are matched one code point at a time, not by user-perceived
 * character, which explains the results for combining accents and CR LF.
 */
#include "Platform/Text/CharacterSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

TEST(CharacterSetTest, Trims) {
  const CharacterSet ornaments = CharacterSet::punctuation().united(CharacterSet::of("\u2022\u25B8")).united(
      CharacterSet::whitespaces());
  struct Case {
    // Brace initialisation of this aggregate keeps a temporary such as CharacterSet::of("x") alive
    // as long as the array. Giving Case a constructor would end that and leave the reference
    // dangling.
    const CharacterSet& set;
    std::string text;
    std::string expected;
  };
  // The ornaments row needs all three united sets: bullet and triangle come from of(), the hyphens
  // and "!" from punctuation, and the spaces between them from whitespaces. Without any one of
  // them trimming would stop early.
  const Case cases[] = {
      {CharacterSet::whitespaces(), " \t Kick \t", "Kick"},
      {CharacterSet::whitespaces(), "\u00A0\u3000\u2009Kick\u202F", "Kick"},  // no-break, ideographic, thin spaces
      {CharacterSet::whitespaces(), "\nKick \n", "\nKick \n"},                // line breaks stay
      {CharacterSet::whitespaces(), " Out  1 ", "Out  1"},                    // inner runs stay
      {CharacterSet::whitespaces(), "   ", ""},
      {CharacterSet::whitespaces(), "", ""},
      {CharacterSet::whitespacesAndNewlines(), "\r\n\u2028 Lead Vox\u0085\t\n", "Lead Vox"},
      {CharacterSet::whitespacesAndNewlines(), "\u200BName", "\u200BName"},  // zero-width space is no white space
      {ornaments, "\u2022 -- \u25B8Drums!", "Drums"},
      {CharacterSet::of("x"), "x\u0301ax", "\u0301a"},                        // code point by code point
  };
  for (const auto& c : cases) EXPECT_EQ(c.set.trim(c.text), c.expected) << c.text;

  EXPECT_EQ(CharacterSet::whitespaces().trimStart("  a b  "), "a b  ");
  EXPECT_EQ(CharacterSet::whitespaces().trimEnd("  a b  "), "  a b");
  // The byte FF is not valid UTF-8 and comes back as U+FFFD, encoded as EF BF BD, while the space
  // after it is trimmed.
  EXPECT_EQ(CharacterSet::whitespaces().trim("\xFF "), "\xEF\xBF\xBD");  // answers are well-formed
}

TEST(CharacterSetTest, SplitKeepsEmptyPiecesAndRemoveDropsMembers) {
  // Each member found ends a piece, so n members give n + 1 pieces. Here CR, LF, U+2028 and LF
  // give five, with an empty one between CR and LF.
  EXPECT_EQ(CharacterSet::newlines().split("one\r\ntwo\u2028\nthree"),
            (std::vector<std::string>{"one", "", "two", "", "three"}));
  EXPECT_EQ(CharacterSet::newlines().split("single"), (std::vector<std::string>{"single"}));
  EXPECT_EQ(CharacterSet::newlines().split(""), (std::vector<std::string>{""}));
  EXPECT_EQ(CharacterSet::newlines().split("end\n"), (std::vector<std::string>{"end", ""}));

  // Removal reaches inner members too, including the tab and the no-break space, where trim would
  // touch only the ends.
  EXPECT_EQ(CharacterSet::whitespacesAndNewlines().removing(" S E S S I O N\tSTART\u00A0TIMECODE\n"),
            "SESSIONSTARTTIMECODE");
}

TEST(CharacterSetTest, Membership) {
  EXPECT_TRUE(CharacterSet::whitespaces().contains(U'\u3000'));
  EXPECT_FALSE(CharacterSet::whitespaces().contains(U'\n'));
  EXPECT_TRUE(CharacterSet::symbols().contains(U'\U0001F941'));
  EXPECT_FALSE(CharacterSet().contains(U'a'));
  // 0x110000 is one past the last Unicode code point, 0x10FFFF; such a value is simply not a
  // member.
  EXPECT_FALSE(CharacterSet::of("ab").contains(char32_t{0x110000}));
  const CharacterSet copy = CharacterSet::of("ab");
  EXPECT_TRUE(copy.contains(U'b'));
}

}  // namespace
}  // namespace platform
