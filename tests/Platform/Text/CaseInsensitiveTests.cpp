#include "Platform/Text/CaseInsensitive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace platform {
namespace {

TEST(CaseInsensitiveTest, Equality) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  const Case cases[] = {
      {"Kick", "KICK", true},
      {"stra\u00DFe", "STRASSE", true},           // full folding: ß matches SS
      {"CAF\u00C9", "cafe\u0301", true},          // case and composition both ignored
      {"\u1E9E", "ss", true},                     // capital sharp s
      {"\u03A3\u039F\u03A3", "\u03C3\u03BF\u03C2", true},  // final and medial sigma fold alike
      {"cafe", "caf\u00E9", false},               // accents count
      {"\uFF21", "a", false},                     // full-width A is another character
      {"Kick 1", "Kick1", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CaseInsensitive::equal(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(CaseInsensitive::key(c.a) == CaseInsensitive::key(c.b), c.equal) << c.a;
  }
}

TEST(CaseInsensitiveTest, KeysServeAsSetMembers) {
  std::set<std::string> taken;
  for (const char* name : {"Bass", "BASS", "bass", "Ba\u00DF", "Drums"}) taken.insert(CaseInsensitive::key(name));
  EXPECT_EQ(taken, (std::set<std::string>{"bass", "drums"}));
}

TEST(CaseInsensitiveTest, OrderingPlainAndNumeric) {
  struct Case {
    const char* a;
    const char* b;
    int plain;    // sign of compare(a, b)
    int numeric;  // sign of compareNumerically(a, b)
  };
  const Case cases[] = {
      {"Take 2", "take 10", 1, -1},     // plain: "2" > "1"; numeric: 2 < 10
      {"B.wav", "a.wav", 1, 1},
      {"Take 007", "take 7", -1, 0},    // leading zeros: same value
      {"file9b", "FILE9A", 1, 1},
      {"_x", "Ax", -1, -1},             // "_" sorts before the folded "a"
      {"Mix", "MIX", 0, 0},
      {"Mix 2", "Mix 2 b", -1, -1},     // a prefix comes first
      {"v1.10", "v1.9", -1, 1},
  };
  const auto sign = [](auto order) { return order < 0 ? -1 : (order > 0 ? 1 : 0); };
  for (const auto& c : cases) {
    EXPECT_EQ(sign(CaseInsensitive::compare(c.a, c.b)), c.plain) << c.a << " / " << c.b;
    EXPECT_EQ(sign(CaseInsensitive::compareNumerically(c.a, c.b)), c.numeric) << c.a << " / " << c.b;
    EXPECT_EQ(sign(CaseInsensitive::compareNumerically(c.b, c.a)), -c.numeric) << c.b << " / " << c.a;
  }
}

TEST(CaseInsensitiveTest, ContainsWholeCharactersIgnoringCase) {
  struct Case {
    const char* haystack;
    const char* needle;
    bool found;
  };
  const Case cases[] = {
      {"Scroll To Track", "scroll to", true},
      {"GROSSE TROMMEL", "gro\u00DF", true},
      {"Caf\u00E9 Bus", "CAFE\u0301", true},
      {"Cafe\u0301 Bus", "cafe", false},      // accents count in decomposed spelling too
      {"Ke\u20DD", "ke", false},               // the e is only part of "e + enclosing circle"
      {"Caf\u00E9 Bus", "cafe", false},       // accents count
      {"Out 1-2", "", false},                 // an empty needle matches nothing
      {"", "a", false},
      {"Tempo", "TEMPO", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CaseInsensitive::contains(c.haystack, c.needle), c.found) << c.haystack << " / " << c.needle;
  }
}

}  // namespace
}  // namespace platform
