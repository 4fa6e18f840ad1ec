/*
 * Exercises a Regex class built on ICU that takes UTF-8 text. Patterns compile in the constructor,
 * matches come back as RegexGroup values holding text and a byte range, and failures arrive as
 * RegexError with a kind that callers can branch on. Further tests cover the time limit for
 * runaway patterns, ill-formed subjects and one const object used from several threads.
 */
#include "Platform/Text/Regex.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

// The route-name clean-up the system performs with two expressions and a trim.
std::string scrubbed(const std::string& name) {
  // Static, so both expressions are compiled once, on the first call.
  static const Regex marker(R"(\s*(?:Active|Inactive)\.\s*)");
  static const Regex runs(R"(\s{2,})");
  // The marker pass has to come first, since its replacements can create new runs:
  // "Active.Inactive." becomes two spaces, which the second pass folds into one.
  return runs.replacingAll(marker.replacingAll(name, " "), " ");
}

TEST(RegexTest, ReplacingAllWithUnicodeWhiteSpace) {
  struct Case {
    std::string name;
    std::string expected;
  };
  const Case cases[] = {
      {"Out 1-2 Inactive.", "Out 1-2 "},
      {"Bus\u00A0Active.\u2003 3", "Bus 3"},      // \s covers no-break and em spaces
      {"Bus  inactive.", "Bus inactive."},        // case-sensitive, so only the run is folded
      {"Active.Inactive.", " "},
      {"Caf\u00E9\t\t\u00E9t\u00E9", "Caf\u00E9 \u00E9t\u00E9"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(scrubbed(c.name), c.expected) << c.name;
}

TEST(RegexTest, CapturesCarryTextAndByteRanges) {
  // The capture takes either a character other than quote and backslash, or a backslash with the
  // character after it, so an escaped quote does not end the value. Escapes stay undecoded in the
  // captured text.
  const Regex field(R"re("name"\s*:\s*"((?:[^"\\]|\\.)*)")re");
  const std::string reply = "{\"id\": 7, \"name\" : \"Gr\u00FC\u00DFe \\\"live\\\" \U0001F3B8\"}";
  const auto match = field.firstMatch(reply);
  ASSERT_TRUE(match);
  EXPECT_EQ(field.groupCount(), 1u);
  const RegexGroup& value = *match->groups.at(1);
  EXPECT_EQ(value.text, "Gr\u00FC\u00DFe \\\"live\\\" \U0001F3B8");
  EXPECT_EQ(reply.substr(value.begin, value.end - value.begin), value.text);
  EXPECT_EQ(match->whole().begin, reply.find("\"name\""));
  // The match includes the closing quote, and only the final brace of the reply follows it.
  EXPECT_EQ(match->whole().end, reply.size() - 1);

  // Ranges are bytes even when the text before the match is not ASCII.
  const Regex word(R"((\p{L}+)(\d)?)");
  const auto matches = word.allMatches("\u00E9t\u00E9 na\u00EFve2");
  ASSERT_EQ(matches.size(), 2u);
  // é takes two bytes, so "été" spans 2 + 1 + 2 = 5. After the space at 5, "naïve" runs from 6 to
  // 12.
  EXPECT_EQ(*matches[0].groups[1], (RegexGroup{"\u00E9t\u00E9", 0, 5}));
  EXPECT_EQ(matches[0].groups[2], std::nullopt);  // the optional digit took no part
  EXPECT_EQ(*matches[1].groups[1], (RegexGroup{"na\u00EFve", 6, 12}));
  EXPECT_EQ(matches[1].text(2), "2");
  // An index beyond the last group reads as absent instead of throwing.
  EXPECT_EQ(matches[1].text(7), std::nullopt);
}

TEST(RegexTest, OptionsAnchorsAndTemplates) {
  const Regex tempo("tempo", RegexOptions{.caseInsensitive = true});
  EXPECT_TRUE(tempo.isFound("Edit TEMPO Dialog"));
  EXPECT_FALSE(Regex("tempo").isFound("Edit TEMPO Dialog"));
  // Case folding turns ß into "ss", so the match is one letter longer than the pattern.
  EXPECT_TRUE(Regex("stra\u00DFe", RegexOptions{.caseInsensitive = true}).isFound("STRASSE"));

  const Regex mail(R"(^[^@\s]+@[^@\s]+\.[^@\s]+$)");
  EXPECT_TRUE(mail.isFound("j\u00F6rg@example.de"));
  EXPECT_FALSE(mail.isFound(" jorg@example.de"));
  EXPECT_TRUE(Regex(R"(\d+)").matchesWhole("\u0661\u0662"));  // \d covers every script's digits
  EXPECT_FALSE(Regex(R"(\d+)").matchesWhole("12a"));

  const Regex swap(R"((\w+)-(\w+))");
  EXPECT_EQ(swap.replacingAll("kick-in snare-top", "$2 $1"), "in kick top snare");
  EXPECT_EQ(swap.replacingAll("a-b", Regex::escapedTemplate("$1 \\ $2")), "$1 \\ $2");
  // x* matches emptily before a, before b and at the end, which gives three dashes around the two
  // kept letters.
  EXPECT_EQ(Regex("x*").replacingAll("ab", "-"), "-a-b-");
  EXPECT_EQ(Regex("x*").allMatches("ab").size(), 3u);
}

TEST(RegexTest, ErrorsAreTyped) {
  try {
    Regex broken("(Active|Inactive\\.");
    FAIL() << "compiled";
  } catch (const RegexError& error) {
    EXPECT_EQ(error.kind(), RegexError::Kind::invalidPattern);
    EXPECT_EQ(error.pattern(), "(Active|Inactive\\.");
    EXPECT_NE(error.icuMessage().find("U_REGEX_MISMATCHED_PAREN"), std::string::npos) << error.icuMessage();
    EXPECT_NE(std::string(error.what()).find("(Active|Inactive\\."), std::string::npos);
  }

  const Regex pair("(a)(b)");
  // Group 3 does not exist, a lone $ names no group, and no group is called "missing". The pattern
  // itself is valid, so these errors surface only during replacement.
  for (const char* badTemplate : {"$3", "$", "${missing}"}) {
    try {
      (void)pair.replacingAll("ab", badTemplate);
      FAIL() << badTemplate;
    } catch (const RegexError& error) {
      EXPECT_EQ(error.kind(), RegexError::Kind::invalidTemplate) << badTemplate << ": " << error.icuMessage();
    }
  }
  EXPECT_EQ(pair.replacingAll("xy", "$3"), "xy");  // a template is only read when something matches
}

TEST(RegexTest, CatastrophicBacktrackingHitsTheTimeLimit) {
  // The nested + can split 64 letters in exponentially many ways, and with no b in the subject
  // every split fails.
  const Regex hostile("(a+)+b", RegexOptions{.timeLimit = 20});
  const std::string subject = std::string(64, 'a') + "c";
  try {
    (void)hostile.firstMatch(subject);
    FAIL() << "matched";
  } catch (const RegexError& error) {
    EXPECT_EQ(error.kind(), RegexError::Kind::timeLimitExceeded);
    EXPECT_EQ(error.pattern(), "(a+)+b");
  }
  EXPECT_THROW((void)hostile.replacingAll(subject, "x"), RegexError);
  // The same pattern stays usable on a friendly subject.
  EXPECT_TRUE(hostile.isFound("aaab"));
}

TEST(RegexTest, IllFormedSubjectIsReadWithReplacementCharacters) {
  const auto match = Regex(R"(.(b))").firstMatch("a\xFF" "b");
  ASSERT_TRUE(match);
  // The byte 0xFF is read as U+FFFD, three bytes long, so the range counts bytes of the repaired
  // text: "a" ends at 1, U+FFFD at 4 and "b" at 5.
  EXPECT_EQ(match->whole(), (RegexGroup{"\xEF\xBF\xBD" "b", 1, 5}));
}

TEST(RegexTest, OneRegexServesSeveralThreads) {
  const Regex word(R"(\p{L}+)");
  std::vector<std::size_t> counts(4);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < counts.size(); ++t) {
    threads.emplace_back([&, t] {
      // Each thread adds only to its own element, so the counts need no lock; three words in 200
      // passes make 600.
      for (int i = 0; i < 200; ++i) counts[t] += word.allMatches("one tw\u00F6 three").size();
    });
  }
  for (auto& thread : threads) thread.join();
  for (const std::size_t count : counts) EXPECT_EQ(count, 600u);
}

}  // namespace
}  // namespace platform
