/*
 * Checks a 16-byte identifier: random creation, conversion to and from its 36-character text,
 * comparison and hashing. text() writes upper case, while parse() takes either case but no other
 * layout and answers nullopt for the rest.
 */
#include "Platform/Uuid/Uuid.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>

namespace platform {
namespace {

// The same identifier as kSampleText, byte for byte, so the two must be changed together.
constexpr Uuid::Bytes kSampleBytes = {0xE6, 0x21, 0xE1, 0xF8, 0xC3, 0x6C, 0x49, 0x5A,
                                      0x93, 0xFC, 0x0C, 0x24, 0x7A, 0x3E, 0x6E, 0x5F};
const std::string kSampleText = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";

TEST(UuidTest, RandomIdentifiersAreVersion4WithTheStandardVariant) {
  for (int i = 0; i < 100; ++i) {
    const Uuid uuid = Uuid::random();
    // The high half of byte 6 holds the version and the top two bits of byte 8 the variant. In the
    // sample, 0x49 >> 4 is 4 and 0x93 & 0xC0 is 0x80.
    EXPECT_EQ(uuid.bytes()[6] >> 4, 4) << uuid;
    EXPECT_EQ(uuid.bytes()[8] & 0xC0, 0x80) << uuid;
  }
}

TEST(UuidTest, TextIsCanonicalUpperCase) {
  EXPECT_EQ(Uuid(kSampleBytes).text(), kSampleText);
  EXPECT_EQ(Uuid().text(), "00000000-0000-0000-0000-000000000000");

  const Uuid uuid = Uuid::random();
  const std::string text = uuid.text();
  // 32 digits and four hyphens; the loop below relies on those fixed positions.
  ASSERT_EQ(text.size(), 36u);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      EXPECT_EQ(text[i], '-') << text;
    } else {
      // The cast is needed because std::isdigit is undefined for negative char values.
      EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(text[i])) || (text[i] >= 'A' && text[i] <= 'F')) << text;
    }
  }
  EXPECT_EQ(Uuid::parse(text), uuid);
}

TEST(UuidTest, ParsesOnlyTheCanonicalForm) {
  struct Case {
    std::string text;
    std::optional<Uuid> expected;
  };
  // The last entry is built with an explicit length, so its NUL counts as the 36th character and
  // the length alone cannot refuse it.
  const Case cases[] = {
      {kSampleText, Uuid(kSampleBytes)},
      {"e621e1f8-c36c-495a-93fc-0c247a3e6e5f", Uuid(kSampleBytes)},  // lower case
      {"e621E1F8-c36C-495a-93Fc-0C247a3e6E5f", Uuid(kSampleBytes)},  // mixed case
      {"00000000-0000-0000-0000-000000000000", Uuid()},
      {"", std::nullopt},
      {"E621E1F8-C36C-495A-93FC-0C247A3E6E5", std::nullopt},     // one digit short
      {"E621E1F8-C36C-495A-93FC-0C247A3E6E5F0", std::nullopt},   // one digit long
      {"E621E1F8-C36C-495A-93FC-0C247A3E6E5G", std::nullopt},    // not hexadecimal
      {"E621E1F8-C36C-495A-93FC-0C247A3E6E5 ", std::nullopt},    // space for a digit
      {"E621E1F8C-36C-495A-93FC-0C247A3E6E5F", std::nullopt},    // hyphen out of place
      {"E621E1F8-C36C+495A-93FC-0C247A3E6E5F", std::nullopt},    // wrong separator
      {"E621E1F8C36C495A93FC0C247A3E6E5F", std::nullopt},        // no hyphens
      {"{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}", std::nullopt},  // braces
      {" E621E1F8-C36C-495A-93FC-0C247A3E6E5F", std::nullopt},   // surrounding space
      {std::string("E621E1F8-C36C-495A-93FC-0C247A3E6E5\0", 36), std::nullopt},  // embedded NUL
  };
  for (const auto& c : cases) EXPECT_EQ(Uuid::parse(c.text), c.expected) << '"' << c.text << '"';
}

TEST(UuidTest, ComparesAndHashesByBytes) {
  EXPECT_TRUE(Uuid().isNil());
  EXPECT_FALSE(Uuid(kSampleBytes).isNil());
  EXPECT_EQ(Uuid(kSampleBytes), *Uuid::parse(kSampleText));
  // The nil value starts with 0x00 and the sample with 0xE6, so nil sorts first.
  EXPECT_LT(Uuid(), Uuid(kSampleBytes));
  EXPECT_EQ(std::hash<Uuid>{}(Uuid(kSampleBytes)), std::hash<Uuid>{}(*Uuid::parse(kSampleText)));
}

TEST(UuidTest, RandomIdentifiersAreUnique) {
  constexpr std::size_t kCount = 5000;
  std::unordered_set<Uuid> hashed;
  std::set<Uuid> ordered;
  // insert() drops a duplicate silently, which would leave a size below 5000. The unordered set
  // relies on hash and equality, the ordered one on operator<, so both are put to work.
  for (std::size_t i = 0; i < kCount; ++i) {
    const Uuid uuid = Uuid::random();
    hashed.insert(uuid);
    ordered.insert(uuid);
  }
  EXPECT_EQ(hashed.size(), kCount);
  EXPECT_EQ(ordered.size(), kCount);
}

}  // namespace
}  // namespace platform
