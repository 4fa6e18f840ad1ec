// The session-name rule: which characters of a name Pro Tools refuses, and the message that
// refuses the name.
#include "Orvin2Shared/ProTools/ProToolsSessionName.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace orvin2 {
namespace {

// The illegal characters and the refusal are kept apart because they don't imply each other: a
// blank name or a dot name contains no illegal character and is refused all the same. An empty
// refusal means that the name is accepted.
struct NameCase {
  const char* description;
  std::string name;
  std::vector<std::string> illegal;
  std::optional<std::string> refusal;
};

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of NameCase.
// It makes a row appear by its description and not as a dump of the struct's bytes.
void PrintTo(const NameCase& row, std::ostream* out) { *out << row.description; }

class ProToolsSessionNameTable : public ::testing::TestWithParam<NameCase> {};

// Puts the same name through both functions, since the list keeps each occurrence in order while
// the message is sorted and free of repeats.
TEST_P(ProToolsSessionNameTable, FindsTheIllegalCharactersAndRefusesTheName) {
  const NameCase& row = GetParam();
  EXPECT_EQ(ProToolsSessionName::illegalCharacters(row.name), row.illegal) << row.description;
  EXPECT_EQ(sessionNameRefusal(row.name), row.refusal) << row.description;
}

// Trace of "Mix/Stems:Final/2": the scan finds "/", ":" and "/" again, and the message reduces
// these to "/ :", ascending by code point (0x2F before 0x3A). For "../" the slash decides the
// message, because the dot rule wants the whole name to be "." or "..".
INSTANTIATE_TEST_SUITE_P(
    Names, ProToolsSessionNameTable,
    ::testing::Values(
        NameCase{"an ordinary name", "Film Mix 2025 (v3) - final_A.B", {}, std::nullopt},
        // The name is a folder and a file name: none that names no folder of its own, or the one above.
        NameCase{"the empty name", "", {}, std::string(kBlankSessionNameRefusal)},
        NameCase{"spaces, a tab and line breaks only", " \t\n\u00A0\u2028 ", {}, std::string(kBlankSessionNameRefusal)},
        NameCase{"one dot", ".", {}, std::string(kDotSessionNameRefusal)},
        NameCase{"two dots", "..", {}, std::string(kDotSessionNameRefusal)},
        NameCase{"three dots are an ordinary name", "...", {}, std::nullopt},
        NameCase{"a name beginning with two dots", "..Mix", {}, std::nullopt},
        NameCase{"dots among spaces are no dot name", " .. ", {}, std::nullopt},
        NameCase{"a dot name holding a slash is refused as such", "../", {"/"},
                 "The session name can\u2019t contain: /"},
        NameCase{"in order, duplicates kept; the message lists each once, ascending",
                 "Mix/Stems:Final/2",
                 {"/", ":", "/"},
                 "The session name can\u2019t contain: / :"},
        NameCase{"all nine, sorted by code point",
                 "a|b>c<d\"e?f*g:h\\i/j",
                 {"|", ">", "<", "\"", "?", "*", ":", "\\", "/"},
                 "The session name can\u2019t contain: \" * / : < > ? \\ |"},
        NameCase{"letters beyond ASCII are accepted, the ones around them still found",
                 "Caf\u00e9 \u2215 \uFF0F\u00ab?\u00bb",
                 {"?"},
                 "The session name can\u2019t contain: ?"},
        NameCase{"ill-formed bytes are no illegal character", std::string("Mix\xC0\xAF", 5), {}, std::nullopt},
        NameCase{"a full-width colon and a division slash look alike but are accepted",
                 "Mix\uFF1AA\u2215B", {}, std::nullopt}));

TEST(ProToolsSessionNameTest, TheSetIsExactlyTheNineCharacters) {
  int count = 0;
  for (char32_t codePoint = 0; codePoint < 0x11000; ++codePoint) {
    if (ProToolsSessionName::isIllegal(codePoint)) ++count;
  }
  // The table above shows nine characters that are found; the count shows that there is no tenth
  // among the code points scanned.
  EXPECT_EQ(count, 9);
  EXPECT_TRUE(ProToolsSessionName::isIllegal(U'\\'));
  EXPECT_FALSE(ProToolsSessionName::isIllegal(U'\0'));
}

}  // namespace
}  // namespace orvin2
