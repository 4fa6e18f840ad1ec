/*
 * Feeds literal strings to the case-mapping functions and compares the returned UTF-8 exactly, so
 * composed and decomposed spellings count as different results. Most checks are table driven, with
 * the input streamed into the failure message to identify the row. The locale test is the
 * exception: it changes ICU's process-wide default and has to put it back before other tests run
 * in the same process.
 */
#include "Platform/Text/CaseMapping.h"

#include <gtest/gtest.h>

#include <unicode/locid.h>

#include <string>

namespace platform {
namespace {

TEST(CaseMappingTest, FullMappingsMayChangeLength) {
  struct Case {
    const char* text;
    const char* upper;
    const char* lower;
  };
  const Case cases[] = {
      {"stra\u00DFe", "STRASSE", "stra\u00DFe"},               // ß upper-cases to SS
      {"\uFB01le", "FILE", "\uFB01le"},                        // the fi ligature becomes two letters
      {"\u0130stanbul", "\u0130STANBUL", "i\u0307stanbul"},    // İ lowers to i + combining dot above
      {"\u039F\u0394\u039F\u03A3", "\u039F\u0394\u039F\u03A3", "\u03BF\u03B4\u03BF\u03C2"},  // final sigma
      {"Caf\u00E9 MIX 2", "CAF\u00C9 MIX 2", "caf\u00E9 mix 2"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CaseMapping::uppercased(c.text), c.upper) << c.text;
    EXPECT_EQ(CaseMapping::lowercased(c.text), c.lower) << c.text;
  }
  // Both sides are folded, so this pins only that the two spellings meet, not what the folded form
  // is. Lowercasing could not do this, since the table keeps ß in its lower column.
  EXPECT_EQ(CaseMapping::folded("STRASSE"), CaseMapping::folded("stra\u00DFe"));
}

// The mapping must not follow the process's locale: a Turkish default would map i to İ.
TEST(CaseMappingTest, IgnoresTheDefaultLocale) {
  const icu::Locale previous = icu::Locale::getDefault();
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(icu::Locale("tr", "TR"), status);
  ASSERT_TRUE(U_SUCCESS(status));
  const std::string upper = CaseMapping::uppercased("title \u00E9");
  const std::string lower = CaseMapping::lowercased("TITLE \u00C9");
  // ICU does nothing when handed a status that already holds a failure; the ASSERT above
  // guarantees that this restore takes effect.
  icu::Locale::setDefault(previous, status);
  EXPECT_EQ(upper, "TITLE \u00C9");
  EXPECT_EQ(lower, "title \u00E9");
}

TEST(CaseMappingTest, CapitalizedFirstChangesOnlyTheFirstCharacter) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // The tail keeps its case: "mIX" gives "MIX", not "Mix". A leading ß takes its full upper-case
  // form, hence "SSa" rather than "Ssa".
  const Case cases[] = {
      {"mIX", "MIX"},
      {"", ""},
      {"e\u0301cho", "E\u0301cho"},        // the whole first character, accent included
      {"\u00DFa", "SSa"},
      {"1st take", "1st take"},
  };
  for (const auto& c : cases) EXPECT_EQ(CaseMapping::capitalizedFirst(c.text), c.expected) << c.text;
}

TEST(CaseMappingTest, CapitalizedWords) {
  const CharacterSet nameSeparators = CharacterSet::of(" ._-");
  struct Case {
    const char* text;
    // Null selects the overload without a set, which breaks words at the space and tab but not at
    // the hyphen of "hi-hat".
    const CharacterSet* separators;
    const char* expected;
  };
  // Only a separator starts a new word. In "(live)" and "2nd" the first character has no case, so
  // the letter after it stays lower, and the apostrophes in "rock'n'ROLL" are not in the set, so
  // the rest is lowered.
  const Case cases[] = {
      {"hi-hat TOM\tkit", nullptr, "Hi-hat Tom\tKit"},
      {"hello WORLD-mix_2.wav", &nameSeparators, "Hello World-Mix_2.Wav"},
      {"(live) take", &nameSeparators, "(live) Take"},
      {"2nd VERSE", &nameSeparators, "2nd Verse"},
      {"rock'n'ROLL", &nameSeparators, "Rock'n'roll"},
      {"  two  spaces", &nameSeparators, "  Two  Spaces"},
      {"\u00E9T\u00C9 stra\u00DFe", &nameSeparators, "\u00C9t\u00E9 Stra\u00DFe"},
      {"\u00DFolo", &nameSeparators, "SSolo"},
  };
  for (const auto& c : cases) {
    const std::string result =
        c.separators ? CaseMapping::capitalizedWords(c.text, *c.separators) : CaseMapping::capitalizedWords(c.text);
    EXPECT_EQ(result, c.expected) << c.text;
  }
}

}  // namespace
}  // namespace platform
