#include "Platform/Text/Normalization.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace platform {
namespace {

TEST(NormalizationTest, CanonicalEquivalence) {
  struct Case {
    const char* a;
    const char* b;
    bool equivalent;
  };
  const Case cases[] = {
      {"caf\u00E9", "cafe\u0301", true},                      // é precomposed and decomposed
      {"\uD55C", "\u1112\u1161\u11AB", true},                 // Hangul syllable and its jamo
      {"\u212B", "\u00C5", true},                             // ANGSTROM SIGN is Å
      {"a\u0323\u0307", "a\u0307\u0323", true},               // combining marks reordered canonically
      {"cafe", "caf\u00E9", false},                           // a missing accent is a different text
      {"\uFB01", "fi", false},                                // a ligature is only compatibility-equal
      {"Mix", "mix", false},                                  // case matters
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Normalization::canonicallyEqual(c.a, c.b), c.equivalent) << c.a << " / " << c.b;
    EXPECT_EQ(Normalization::canonicalKey(c.a) == Normalization::canonicalKey(c.b), c.equivalent) << c.a;
    EXPECT_EQ(Normalization::compareCanonically(c.a, c.b) == 0, c.equivalent) << c.a;
  }
}

TEST(NormalizationTest, NormalForms) {
  EXPECT_EQ(Normalization::toNFC("cafe\u0301"), "caf\u00E9");
  EXPECT_EQ(Normalization::toNFD("caf\u00E9"), "cafe\u0301");
  EXPECT_EQ(Normalization::toNFD("\uD55C"), "\u1112\u1161\u11AB");
  // Compatibility decomposition flattens ligatures, full-width forms and superscripts as well.
  EXPECT_EQ(Normalization::toNFKD("\uFB01 \uFF21\u00B2 \u00E9"), "fi A2 e\u0301");
  EXPECT_EQ(Normalization::toNFC(""), "");
}

TEST(NormalizationTest, KeysMergeSpellingsInMapsAndSortByCodePoint) {
  std::map<std::string, int> byName;
  ++byName[Normalization::canonicalKey("Ros\u00E9")];
  ++byName[Normalization::canonicalKey("Rose\u0301")];
  ++byName[Normalization::canonicalKey("Rose")];
  EXPECT_EQ(byName.size(), 2u);
  EXPECT_EQ(byName[Normalization::canonicalKey("Ros\u00E9")], 2);

  EXPECT_TRUE(Normalization::compareCanonically("Zed", "apple") < 0);    // upper case before lower case
  // Compared after composition: "e" + accent is U+00E9, after every ASCII letter.
  EXPECT_TRUE(Normalization::compareCanonically("e\u0301", "f") > 0);
  EXPECT_TRUE(Normalization::compareCanonically("e\u0301", "e\u0300") > 0);  // é U+00E9 after è U+00E8
}

}  // namespace
}  // namespace platform
