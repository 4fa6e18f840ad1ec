// The published update and the version numbers: which entry of the web application's answer is
// offered, which answers fail to read, and how versions order.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelUI/Screens/Updates/PanelUpdate.h"
#include "Orvin2PanelUI/Screens/Updates/PanelVersionNumber.h"
#include "Platform/Coding/CodingError.h"

namespace orvin2 {
namespace {

// Keeps a text that does not parse (nullopt) apart from one that does, so that a single table can
// hold both outcomes.
std::optional<std::vector<std::int64_t>> parts(const char* text) {
  const auto version = PanelVersionNumber::parse(text);
  if (!version) return std::nullopt;
  return version->components();
}

TEST(PanelVersionNumber, ReadsTheLeadingNumericRunAfterAnyV) {
  using V = std::vector<std::int64_t>;
  struct Row {
    const char* text;
    std::optional<V> components;
  };
  // The first position needs digits that fit 64 bits, or the whole text is rejected. After a dot,
  // a position that is empty or too large counts as 0: "2..1" gives 2, 0, 1. Reading stops at the
  // first character that is neither digit nor dot, so "1.x.3" gives 1, 0 and never reaches the 3.
  const Row rows[] = {
      {" v2.10.3 ", V{2, 10, 3}},
      {"V1.4-beta2", V{1, 4}},
      {"vV3", V{3}},
      {"2..1", V{2, 0, 1}},
      {"3.", V{3, 0}},
      {"1.x.3", V{1, 0}},
      {"2.0 (1234)", V{2, 0}},
      {"\t2.4.0", V{2, 4, 0}},
      {"1.99999999999999999999", V{1, 0}},
      {".5", std::nullopt},
      {"beta", std::nullopt},
      {"Unknown", std::nullopt},
      {"", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"\u0663.1", std::nullopt},  // a non-ASCII numeral has no value
  };
  for (const Row& row : rows) EXPECT_EQ(parts(row.text), row.components) << '"' << row.text << '"';
}

TEST(PanelVersionNumber, OrdersPositionByPositionWithMissingPositionsAsZero) {
  // Dereferences without a check, so use it only with texts that parse.
  const auto v = [](const char* text) { return *PanelVersionNumber::parse(text); };
  EXPECT_TRUE(v("1.9") < v("1.10"));
  EXPECT_TRUE(v("2") == v("2.0.0"));
  // Equality and order have to agree: versions equal after filling with zeros must not also be
  // less than one another.
  EXPECT_FALSE(v("2") < v("2.0.0"));
  EXPECT_TRUE(v("1.2") < v("1.2.1"));
  EXPECT_FALSE(v("1.2.1") < v("1.2"));
}

// Passes the Mac keys explicitly, so that the rows give the same result whichever platform the
// tests are built for.
std::optional<PanelUpdate> read(const std::string& body) {
  return PanelUpdate::published("orvin", body, PanelUpdate::macKeys());
}

// `members` goes in as raw JSON after the product, so it must be a list of members without a
// trailing comma.
std::string entry(const std::string& members) {
  return R"({"products": [{"product": "orvin", )" + members + "}]}";
}

TEST(PanelUpdate, TheFirstEntryOfTheProductDecidesAndNeedsAVersionAndAnAddress) {
  const std::string universal = R"("platforms": {"macos_universal": "https://dl.example.com/u.pkg"})";
  struct Row {
    const char* name;
    std::string body;
    std::optional<PanelUpdate> update;
  };
  // Product names match by exact case. The first matching entry is final: without a version it
  // yields nothing, even if a later one is complete. The same goes for addresses, where an empty
  // universal one is not replaced by the Intel one. Trimming differs by field: the version loses
  // spaces and tabs but keeps a line break, while notes lose line breaks too and become nullopt
  // when nothing is left.
  const Row rows[] = {
      {"complete", entry(R"("version": "  2.4.0\t", "notes": " Fixes \n", "mandatory": true, )" + universal),
       PanelUpdate{"2.4.0", "Fixes", true, "https://dl.example.com/u.pkg"}},
      {"no products", R"({"products": []})", std::nullopt},
      {"another product", R"({"products": [{"product": "Orvin", "version": "2", )" + universal + "}]}", std::nullopt},
      {"first entry without a version",
       R"({"products": [{"product": "orvin", )" + universal + R"(}, {"product": "orvin", "version": "3", )" + universal +
           "}]}",
       std::nullopt},
      {"blank version", entry(R"("version": "   ", )" + universal), std::nullopt},
      {"line break kept", entry(R"("version": "2.4.0\n", )" + universal),
       PanelUpdate{"2.4.0\n", std::nullopt, false, "https://dl.example.com/u.pkg"}},
      {"blank notes, null mandatory", entry(R"("version": "2", "notes": " \n ", "mandatory": null, )" + universal),
       PanelUpdate{"2", std::nullopt, false, "https://dl.example.com/u.pkg"}},
      {"empty universal before intel",
       entry(R"("version": "2", "platforms": {"macos_universal": "", "macos_intel": "https://dl.example.com/i.pkg"})"),
       std::nullopt},
      {"intel alone",
       entry(R"("version": "2", "platforms": {"macos_intel": "https://dl.example.com/i.pkg"})"),
       PanelUpdate{"2", std::nullopt, false, "https://dl.example.com/i.pkg"}},
      {"silicon alone", entry(R"("version": "2", "platforms": {"macos_silicon": "https://dl.example.com/s.pkg"})"),
       std::nullopt},
      {"empty platforms", entry(R"("version": "2", "platforms": {})"), std::nullopt},
  };
  for (const Row& row : rows) EXPECT_EQ(read(row.body), row.update) << row.name;
}

TEST(PanelUpdate, AnAnswerOfAnotherShapeFailsToReadAsAWhole) {
  // Entries of other products are checked as well: one for "other" without platforms fails the
  // whole answer. Types are not converted, so 1 or "true" is no boolean, and a number as address
  // fails even under macos_silicon, a key that is never chosen from.
  const char* bodies[] = {
      "not json",
      "[]",
      R"({"products": null})",
      R"({"products": [{"version": "2", "platforms": {}}]})",
      R"({"products": [{"product": "other", "version": "2"}]})",
      R"({"products": [{"product": "other", "version": "2", "platforms": null}]})",
      R"({"products": [{"product": "orvin", "version": "2", "mandatory": 1, "platforms": {}}]})",
      R"({"products": [{"product": "orvin", "version": "2", "mandatory": "true", "platforms": {}}]})",
      R"({"products": [{"product": "orvin", "version": 2, "platforms": {}}]})",
      R"({"products": [{"product": "orvin", "version": "2", "platforms": {"macos_silicon": 3}}]})",
  };
  // Throwing keeps an unreadable answer apart from nullopt, which means a readable answer with
  // nothing to offer.
  for (const char* body : bodies) EXPECT_THROW(read(body), platform::DecodingError) << body;
}

TEST(PanelUpdate, ThisBuildTakesItsOwnPlatformsInstaller) {
  // Leaves out the keys argument, so the default for the platform being built applies; the
  // expected address holds for Linux on x86_64.
  const std::string body = entry(
      R"("version": "2", "platforms": {"macos_universal": "https://dl.example.com/u.pkg", "linux_x86_64": "https://dl.example.com/l.tar.gz"})");
  EXPECT_EQ(PanelUpdate::published("orvin", body)->downloadURL, "https://dl.example.com/l.tar.gz");
  // With only a Mac address there is nothing to offer, rather than another platform's installer.
  EXPECT_EQ(PanelUpdate::published("orvin", entry(R"("version": "2", "platforms": {"macos_universal": "https://x/u"})")),
            std::nullopt);
}

}  // namespace
}  // namespace orvin2
