/*
 * Checks how RouteOutput cleans a route name, travels as JSON and property list, and compares and
 * hashes. scrubbedName is tested against fixed pairs and then against a second form built from
 * regular expressions, so a slip in the hand-written scanner shows as a difference between the
 * two. The coding tests look at both directions: what is left out when absent, what is tolerated
 * when read, and what fails. The equality tests pin a rule the coding tests must allow for:
 * mappedOutput takes no part in ==.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "Orvin2Shared/Models/Routes/RouteOutput.h"
#include "Platform/Text/CharacterSet.h"
#include "Platform/Text/Regex.h"
#include "tests/Support/RecordCodingSupport.h"

namespace orvin2 {
namespace {

using platform::DecodingError;
using namespace testsupport;

RouteOutput route(std::string name, std::optional<RouteOutputType> type = std::nullopt,
                  std::optional<std::string> mappedOutput = std::nullopt) {
  return RouteOutput{std::move(name), type, std::move(mappedOutput)};
}

// ---- scrubbedName ----

TEST(RouteOutputScrubbedNameTest, RemovesStateNotesAndCollapsesWhiteSpace) {
  // Each note, with the white space around it, becomes one space; then runs of two or more
  // white-space characters become one space; then the ends are trimmed. "Active.Inactive.Bus" goes
  // to two spaces plus "Bus", then one space plus "Bus", then "Bus".
  const struct {
    const char* name;
    const char* scrubbed;
  } cases[] = {
      {"Out 1-2 Inactive.", "Out 1-2"},
      {"Bus 3  Active. ", "Bus 3"},
      {"Inactive.FX", "FX"},
      {"Reactive.", "Reactive."},  // lower-case "active" is no note
      {"A  B", "A B"},
      {"Bus Active. 4", "Bus 4"},           // a note in the middle leaves one space
      {"Active.Inactive.Bus", "Bus"},       // adjacent notes, each replaced
      {"ReActive.Bus", "Re Bus"},           // unanchored: found inside a word
      {"Active", "Active"},                 // no full stop, no note
      {"INACTIVE.", "INACTIVE."},           // case-sensitive
      {"Active.", ""},
      {"  Bus\t1  ", "Bus\t1"},             // a single tab inside is not a run
      {"Bus\t\t1", "Bus 1"},
      {"\nOut 3-4\r\n", "Out 3-4"},
      {"Out\u00A0\u00A01-2\u3000Inactive.", "Out 1-2"},  // Unicode white space counts
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(RouteOutput::scrubbedName(c.name), c.scrubbed) << '"' << c.name << '"';
}

// The hand-written scrubber must agree with the three steps as regular expressions, on texts built
// from fragments where the two could part ways: runs of assorted white space next to notes, almost-
// notes and plain text.
TEST(RouteOutputScrubbedNameTest, AgreesWithTheRegularExpressionForm) {
  const platform::Regex notes("\\s*(?:Active|Inactive)\\.\\s*");
  // A lone white-space character is not matched and keeps its kind, which is why a single tab
  // survives while two tabs turn into a space.
  const platform::Regex runs("\\s{2,}");
  const auto reference = [&](const std::string& name) {
    // Notes go first, because replacing two adjacent ones puts two spaces side by side, which the
    // run step must still see.
    return platform::CharacterSet::whitespacesAndNewlines().trim(
        runs.replacingAll(notes.replacingAll(name, " "), " "));
  };
  // Fragments can join into a note: "Active" followed by "." must be removed just like the
  // ready-made "Active.".
  const std::vector<std::string> fragments{" ",       "\t",   "\n",   "\u00A0",  "\u2028", "Active.", "Inactive.",
                                        "Active",  ".",    "nactive.", "A",   "Bus",    "1-2",     "\u00E9"};
  // The fixed seed repeats the same texts from run to run with a given standard library, so a
  // mismatch can be reproduced.
  std::mt19937 random(20240601);
  std::uniform_int_distribution<std::size_t> fragment(0, fragments.size() - 1);
  std::uniform_int_distribution<int> length(0, 8);
  for (int i = 0; i < 3000; ++i) {
    std::string name;
    for (int n = length(random); n > 0; --n) name += fragments[fragment(random)];
    ASSERT_EQ(RouteOutput::scrubbedName(name), reference(name)) << '"' << name << '"';
  }
}

TEST(RouteOutputScrubbedNameTest, LongRunsOfWhiteSpaceNeverFail) {
  // A regular-expression engine retries the leading \s* at every position of the run; the scrubber
  // must stay linear and never give up.
  const std::string name = std::string(200000, ' ') + "Bus 1" + std::string(200000, '\t') + "x";
  // The leading spaces are trimmed away, and the 200000 tabs between "1" and "x" shrink to one
  // space.
  EXPECT_EQ(RouteOutput::scrubbedName(name), "Bus 1 x");
}

// ---- Coding ----

TEST(RouteOutputCodingTest, GoldenDocumentReadsAndWritesBackUnchanged) {
  const std::string golden = fixture("Routes/RouteOutput.json");
  const RouteOutput bus = fromJson<RouteOutput>(golden);
  EXPECT_EQ(bus.name, "Bus 1");
  EXPECT_EQ(bus.type, RouteOutputType::bus);
  EXPECT_EQ(bus.mappedOutput, "Out 1-2");
  EXPECT_EQ(jsonOf(bus), golden);
  const RouteOutput throughList = throughPropertyList(bus);
  EXPECT_EQ(throughList, bus);
  // The == on RouteOutput ignores mappedOutput, so the line above would pass even if the property
  // list lost it.
  EXPECT_EQ(throughList.mappedOutput, bus.mappedOutput);
}

TEST(RouteOutputCodingTest, AbsentKindAndMappedOutputAreLeftOut) {
  EXPECT_EQ(jsonOf(route("Out 1-2")), R"({"name":"Out 1-2"})");
  EXPECT_EQ(jsonOf(route("F", RouteOutputType::routingFolder)), R"({"name":"F","type":"folder"})");
  EXPECT_EQ(jsonOf(route("M", std::nullopt, "Out 3-4")), R"({"name":"M","mappedOutput":"Out 3-4"})");
  EXPECT_EQ(throughJson(route("Out 1-2", RouteOutputType::output)).type, RouteOutputType::output);
}

TEST(RouteOutputCodingTest, ReadingIsTolerantOfMissingKeysAndUnknownKinds) {
  // A missing key and an explicit null read alike: name falls back to empty text, the other two to
  // absent. Kind texts match by exact letters, so "Bus" is unknown and gives no kind, yet the rest
  // of the record is still read.
  const struct {
    const char* json;
    const char* name;
    std::optional<RouteOutputType> type;
    std::optional<std::string> mappedOutput;
  } cases[] = {
      {R"({})", "", std::nullopt, std::nullopt},
      {R"({"name":"Bus 1"})", "Bus 1", std::nullopt, std::nullopt},
      {R"({"name":null,"type":null,"mappedOutput":null})", "", std::nullopt, std::nullopt},
      {R"({"name":"Out","type":"out"})", "Out", RouteOutputType::output, std::nullopt},
      {R"({"name":"Out","type":"output"})", "Out", std::nullopt, std::nullopt},  // the case name is not stored text
      {R"({"name":"B","type":"Bus","mappedOutput":"Out 1-2"})", "B", std::nullopt, "Out 1-2"},
      {R"({"name":"F","type":"folder","other":1})", "F", RouteOutputType::routingFolder, std::nullopt},
  };
  for (const auto& c : cases) {
    const RouteOutput decoded = fromJson<RouteOutput>(c.json);
    EXPECT_EQ(decoded.name, c.name) << c.json;
    EXPECT_EQ(decoded.type, c.type) << c.json;
    EXPECT_EQ(decoded.mappedOutput, c.mappedOutput) << c.json;
  }
}

TEST(RouteOutputCodingTest, ValuesOfTheWrongKindFailTheRead) {
  // Tolerance ends at the kind of value: "type":"Bus" is read as no kind, but "type":3 throws.
  const struct {
    const char* json;
    const char* path;
  } cases[] = {
      {R"({"name":1})", "name"},
      {R"({"name":"B","type":3})", "type"},
      {R"({"name":"B","mappedOutput":true})", "mappedOutput"},
  };
  for (const auto& c : cases) {
    const DecodingError error = failureOf<RouteOutput>(c.json);
    EXPECT_EQ(error.kind(), DecodingError::Kind::typeMismatch) << c.json;
    EXPECT_EQ(pathOf(error), c.path) << c.json;
  }
  EXPECT_EQ(failureOf<RouteOutput>(R"(["Bus 1"])").kind(), DecodingError::Kind::typeMismatch);
}

TEST(RouteOutputTypeTest, StoredTextsInDeclarationOrderAndStrictOnItsOwn) {
  EXPECT_EQ(platform::allCases<RouteOutputType>(),
            (std::vector<RouteOutputType>{RouteOutputType::bus, RouteOutputType::output, RouteOutputType::routingFolder}));
  EXPECT_EQ(platform::rawValue(RouteOutputType::output), "out");
  EXPECT_EQ(platform::rawValue(RouteOutputType::routingFolder), "folder");
  EXPECT_EQ(jsonOf(RouteOutputType::output), R"("out")");
  // Read by itself, the type throws on an unknown text. The leniency seen for a whole route
  // therefore lies in how RouteOutput reads its field, not in the enum.
  for (const char* text : {R"("output")", R"("Bus")", R"("routingFolder")"}) {
    const DecodingError error = failureOf<RouteOutputType>(text);
    EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted) << text;
  }
}

// ---- Equality and hashing ----

TEST(RouteOutputEqualityTest, NameAndKindDecideMappedOutputDoesNot) {
  const RouteOutput mapped = route("Bus 1", RouteOutputType::bus, "Out 1-2");
  const RouteOutput unmapped = route("Bus 1", RouteOutputType::bus);
  EXPECT_EQ(mapped, unmapped);
  // Equal routes must hash alike, or a hash set could hold both. A hash that mixed in mappedOutput
  // would break this.
  EXPECT_EQ(std::hash<RouteOutput>{}(mapped), std::hash<RouteOutput>{}(unmapped));
  EXPECT_NE(mapped, route("bus 1", RouteOutputType::bus)) << "letter case counts";
  EXPECT_NE(mapped, route("Bus 1")) << "a kind differs from no kind";
  EXPECT_NE(mapped, route("Bus 1", RouteOutputType::output));
  EXPECT_NE(route("Bus 1 "), route("Bus 1")) << "names are not scrubbed for equality";

  // Four routes go in and three stay: mapped and unmapped are one entry, while the missing kind
  // and the lower-case name each make another.
  const std::unordered_set<RouteOutput> set{mapped, unmapped, route("Bus 1"), route("bus 1", RouteOutputType::bus)};
  EXPECT_EQ(set.size(), 3u);
}

TEST(RouteOutputEqualityTest, CanonicallyEquivalentNamesAreTheSameRoute) {
  // The same letter in two spellings: U+00E9 is one code point, bytes C3 A9 in UTF-8, and e plus
  // U+0301 is two, bytes 65 CC 81. A plain byte comparison, or a hash over the raw bytes, would
  // keep them apart.
  const RouteOutput composed = route("R\u00E9verb", RouteOutputType::bus);
  const RouteOutput decomposed = route("Re\u0301verb", RouteOutputType::bus);
  EXPECT_EQ(composed, decomposed);
  EXPECT_EQ(std::hash<RouteOutput>{}(composed), std::hash<RouteOutput>{}(decomposed));
  EXPECT_EQ((std::unordered_set<RouteOutput>{composed, decomposed}.size()), 1u);
}

}  // namespace
}  // namespace orvin2
