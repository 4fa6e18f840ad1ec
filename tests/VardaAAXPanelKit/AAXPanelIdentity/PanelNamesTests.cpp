/*
 * Tests the two ways to build PanelNames, and how the names are written and read. named() applies
 * byte limits that depend on the full name's length, while fromList() applies the looser rules for
 * a list. Both return an empty optional on refusal instead of throwing. Decoding follows the list
 * rules and turns a refusal into a decoding error at the record's own path.
 */
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelNames.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Coding/JsonCoding.h"

namespace varda::panelkit {
namespace {

// One-byte letters make the count equal to the UTF-8 length, which is what the limits measure.
std::string bytes(std::size_t count) { return std::string(count, 'n'); }

using List = std::vector<std::string>;

TEST(PanelNamesTest, NamedPartsFollowTheLengthRules) {
  struct Case {
    std::string full;
    std::string shortName;
    std::optional<std::string> medium;
    bool accepted;
  };
  // A full name of up to 8 bytes takes no medium name, one of 9 to 31 bytes needs one, the medium
  // holds at most 8 bytes and the short name at most 4. The accented row shows that bytes count
  // and not characters: 2 + 2 + 1 = 5 is over 4.
  const Case cases[] = {
      {bytes(8), "abc", std::nullopt, true},    // short full name: two names
      {bytes(8), "abc", "Med", false},          // ... and no medium allowed
      {bytes(9), "abc", std::nullopt, false},   // long full name needs a medium
      {bytes(9), "abc", bytes(8), true},        // three names
      {bytes(9), "abc", bytes(9), false},       // medium too long
      {bytes(31), "abc", "Med", true},          // longest full name
      {bytes(32), "abc", "Med", false},         // one byte too many
      {bytes(8), "abcd", std::nullopt, true},   // longest short name
      {bytes(8), "abcde", std::nullopt, false}, // one byte too many
      {bytes(8), "\xC3\xA9\xC3\xA9x", std::nullopt, false},  // three characters, five bytes
      {"", "abc", std::nullopt, false},
      {bytes(8), "", std::nullopt, false},
      {"Mixer", "Mixer", std::nullopt, false},  // no two equal neighbours
      {bytes(10), "Med", "Med", false},
      {std::string("Mix\0er", 6), "Mx", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.full + " / " + c.shortName + " / " + c.medium.value_or("-"));
    const std::optional<PanelNames> names = PanelNames::named(c.full, c.shortName, c.medium);
    // An ASSERT, because the lines below dereference the optional; a wrong outcome ends the whole
    // test and leaves the later rows unrun.
    ASSERT_EQ(names.has_value(), c.accepted);
    if (!names) continue;
    EXPECT_EQ(names->full(), c.full);
    EXPECT_EQ(names->shortName(), c.shortName);
    EXPECT_EQ(names->medium(), c.medium);
    // The medium name, when given, is the only thing that adds a third entry.
    EXPECT_EQ(names->ordered().size(), c.medium ? 3u : 2u);
  }
}

TEST(PanelNamesTest, ListsFollowTheNameListRules) {
  struct Case {
    List list;
    bool accepted;
  };
  // The 4-byte limit on the last name applies once there are several names: a single name of 20
  // bytes passes, but 5 bytes at the end of a pair fail. Only direct neighbours are compared, so
  // "A", "B", "A" passes.
  const Case cases[] = {
      {{bytes(20)}, true},                        // one name may be long; it is also the short name
      {{bytes(31)}, true},
      {{bytes(32)}, false},
      {{}, false},
      {{"A", "B", "A"}, true},                    // repeats further apart are fine
      {{"Full", "Mid", "Mid"}, false},
      {{"Caf\xC3\xA9", "Cafe\xCC\x81"}, false},   // precomposed and decomposed spellings are equal
      {{"Long name", "a", "bb", "ccc"}, true},    // four names, medium shorter than short
      {{"Long name", bytes(5)}, false},           // last name too long
      {{std::string("a\0b", 3), "ab"}, false},
      {{"Name", ""}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(PanelNames::listText(c.list));
    const std::optional<PanelNames> names = PanelNames::fromList(c.list);
    ASSERT_EQ(names.has_value(), c.accepted);
    if (names) {
      // An accepted list comes back in its given order.
      EXPECT_EQ(names->ordered(), c.list);
    }
  }
  // A sole name serves as both full and short name, and there is no medium.
  const PanelNames one = *PanelNames::fromList({bytes(20)});
  EXPECT_EQ(one.shortName(), bytes(20));
  EXPECT_EQ(one.medium(), std::nullopt);
  // Equality treats a precomposed letter and the same letter with a combining accent as one, in
  // line with the neighbour rule above.
  EXPECT_EQ(*PanelNames::fromList({"Café", "C"}), *PanelNames::fromList({"Cafe\xCC\x81", "C"}));
}

TEST(PanelNamesTest, EncodingWritesTheListAndTheNamedParts) {
  EXPECT_EQ(platform::JsonCoding::write(platform::encodeValue(*PanelNames::named("Mixer", "Mx")),
                                        {.escapeSlashes = false, .sortedKeys = true}),
            R"({"full":"Mixer","ordered":["Mixer","Mx"],"short":"Mx"})");
  // The arguments run full, short, medium, but the stored and written order is full, medium,
  // short.
  const PanelNames three = *PanelNames::named("Grand Mixer", "GM", "Mixer");
  EXPECT_EQ(platform::JsonCoding::write(platform::encodeValue(three), {.escapeSlashes = false, .sortedKeys = true}),
            R"({"full":"Grand Mixer","medium":"Mixer","ordered":["Grand Mixer","Mixer","GM"],"short":"GM"})");
  EXPECT_EQ(platform::decodeValue<PanelNames>(platform::encodeValue(three)), three);
}

TEST(PanelNamesTest, DecodingReadsOrderedFirstAndChecksOnlyTheListRules) {
  const auto decode = [](std::string_view json) {
    return platform::decodeValue<PanelNames>(platform::JsonCoding::read(json));
  };
  // "ordered" wins over the named keys.
  EXPECT_EQ(decode(R"({"ordered": ["A", "B"], "full": "X", "short": "Y"})").ordered(), (List{"A", "B"}));
  // Named keys without the named constructor's length rules.
  EXPECT_EQ(decode(R"({"full": "twenty bytes of name", "short": "tw"})").ordered(),
            (List{"twenty bytes of name", "tw"}));
  // The medium name is found again from its own key although the document has no "ordered" list.
  EXPECT_EQ(decode(R"({"full": "Grand Mixer", "medium": "Mixer", "short": "GM"})").medium(), "Mixer");

  struct Case {
    const char* json;
    const char* description;  // null: not a name-list breach
  };
  const Case cases[] = {
      {R"({"ordered": []})",
       "[] is not a valid name list: it must hold at least one name, no empty or NUL-bearing name, and no two "
       "identical adjacent names."},
      {R"({"ordered": ["A\u0000B", "C"]})",
       "[\"A\\0B\", \"C\"] is not a valid name list: it must hold at least one name, no empty or NUL-bearing name, "
       "and no two identical adjacent names."},
      {R"({"full": "Mixer", "short": "Mixer"})",
       "[\"Mixer\", \"Mixer\"] is not a valid name list: it must hold at least one name, no empty or NUL-bearing "
       "name, and no two identical adjacent names."},
      {R"({"full": "Mixer"})", nullptr},
      {R"({"ordered": "Mixer"})", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // The outer "names" key gives the error a path to report.
    const platform::Value document = platform::JsonCoding::read(R"({"names": )" + std::string(c.json) + "}");
    try {
      platform::Decoder(document).decode<PanelNames>("names");
      ADD_FAILURE() << "decoded";
    } catch (const platform::DecodingError& error) {
      if (c.description != nullptr) {
        EXPECT_EQ(error.kind(), platform::DecodingError::Kind::dataCorrupted);
        EXPECT_EQ(error.debugDescription(), c.description);
        // The path stops at the record and does not go on to "ordered", so both document forms
        // report a bad list alike.
        EXPECT_EQ(error.codingPath(), platform::CodingPath{"names"});
      } else {
        // Only the difference from a rule breach matters here; the exact kind is left open.
        EXPECT_NE(error.kind(), platform::DecodingError::Kind::dataCorrupted);
      }
    }
  }
}

}  // namespace
}  // namespace varda::panelkit
