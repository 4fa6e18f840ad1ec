// standin-defaults, the desktop's reader of preferences: what it prints for each kind of value,
// and how it answers for a missing key, a missing domain and wrong arguments.
#include "StandIns/ProTools/Defaults/DefaultsTool.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace standin {
namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

// Covers the text alone, with no domain or key involved. The results have no trailing newline,
// whereas the output expected from run in the next test ends in one.
TEST(DefaultsToolTests, ValuesArePrintedAsTheSystemToolPrintsThem) {
  struct Case {
    Value value;
    std::string printed;
  };
  // Inside a container a string stays bare when it is plain, like fr, and is quoted when it is
  // empty or holds a hyphen, dot, quote or backslash; dictionary keys follow suit, so com.x is
  // quoted. Booleans print as 1 and 0. A nested array carries its own four-space indent after the
  // equals sign, hence the five spaces before its parenthesis, and its elements sit at eight.
  const std::vector<Case> cases = {
      {Array{Value("en-GB"), Value("fr")}, "(\n    \"en-GB\",\n    fr\n)"},
      {Array{}, "(\n)"},
      {Value("en_US"), "en_US"},
      {Array{Value("say \"hi\"\\"), Value(""), Value(7), Value(true), Value(2.5)},
       "(\n    \"say \\\"hi\\\"\\\\\",\n    \"\",\n    7,\n    1,\n    2.5\n)"},
      {Dictionary{{"AppleLanguages", Value(Array{Value("de")})}, {"com.x", Value(false)}},
       "{\n    AppleLanguages =     (\n        de\n    );\n    \"com.x\" = 0;\n}"},
      {Value(platform::Data{0x01, 0xab}), "{length = 2, bytes = 0x01ab}"},
      {Value(platform::Date::fromUnixTime(0)), "1970-01-01 00:00:00 +0000"},
  };
  for (const Case& c : cases) EXPECT_EQ(DefaultsTool::describe(c.value), c.printed) << c.printed;
}

TEST(DefaultsToolTests, ReadsAKeyOfADomainOrOfTheGlobalDomain) {
  const std::map<std::string, Dictionary> domains = {
      {"com.avid.ProTools", Dictionary{{"AppleLanguages", Value(Array{Value("fr")})}}},
      {"NSGlobalDomain", Dictionary{{"AppleLanguages", Value(Array{Value("en-GB"), Value("fr")})}}},
  };
  // Stands in for the preference files. An unknown domain gives an empty dictionary instead of an
  // error, so the tool has to report a missing domain from that emptiness.
  const DefaultsTool::DomainReader read = [&](const std::string& domain) {
    // The exception's text must come back at the end of the tool's error message, with status 1.
    if (domain == "bad/name") throw std::invalid_argument("not a plain file name");
    const auto found = domains.find(domain);
    return found == domains.end() ? Dictionary{} : found->second;
  };
  struct Case {
    std::vector<std::string> arguments;
    DefaultsTool::Result expected;
  };
  // The map has no "-g" entry, so that case passes only if the tool asks the reader for
  // NSGlobalDomain.
  const std::vector<Case> cases = {
      {{"read", "com.avid.ProTools", "AppleLanguages"}, {0, "(\n    fr\n)\n", ""}},
      {{"read", "-g", "AppleLanguages"}, {0, "(\n    \"en-GB\",\n    fr\n)\n", ""}},
      {{"read", "com.avid.ProToolsDeveloper", "AppleLanguages"},
       {1, "", "The domain/default pair of (com.avid.ProToolsDeveloper, AppleLanguages) does not exist\n"}},
      {{"read", "com.avid.ProTools"}, {0, "{\n    AppleLanguages =     (\n        fr\n    );\n}\n", ""}},
      {{"read", "com.avid.ProToolsDeveloper"}, {1, "", "Domain com.avid.ProToolsDeveloper does not exist\n"}},
      {{"read", "bad/name", "AppleLanguages"}, {1, "", "Domain bad/name cannot be read: not a plain file name\n"}},
  };
  for (const Case& c : cases) {
    const DefaultsTool::Result result = DefaultsTool::run(c.arguments, read);
    // Indexing the second argument for the label is fine here because each case has at least two.
    EXPECT_EQ(result.status, c.expected.status) << c.arguments[1];
    EXPECT_EQ(result.out, c.expected.out) << c.arguments[1];
    EXPECT_EQ(result.err, c.expected.err) << c.arguments[1];
  }
  // Too few arguments, an unsupported verb and one argument too many. The first list is empty, so
  // these checks must not label themselves with an argument.
  for (const std::vector<std::string>& wrong : std::vector<std::vector<std::string>>{
           {}, {"read"}, {"write", "com.avid.ProTools", "AppleLanguages"}, {"read", "a", "b", "c"}}) {
    const DefaultsTool::Result result = DefaultsTool::run(wrong, read);
    EXPECT_EQ(result.status, DefaultsTool::kUsageStatus);
    EXPECT_TRUE(result.err.starts_with("usage: standin-defaults read"));
  }
}

}  // namespace
}  // namespace standin
