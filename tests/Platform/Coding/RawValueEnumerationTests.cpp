/*
 * Checks an enumeration whose texts live in a constexpr table, first through the free functions
 * that look up raw values, labels and cases, then through a struct that encodes and decodes such a
 * field by key. The coding test follows one value out to a dictionary and back, then feeds in a
 * text and a number that must be refused with different error kinds.
 */
#include "Platform/Coding/RawValueEnumeration.h"

#include <gtest/gtest.h>

#include "Platform/Coding/Encoder.h"

namespace sample {

enum class Placement { top, bottomOfList };
// Each row holds the case, its raw value and its label. The first row's two texts differ, so a
// lookup that confused them would fail here; the second row's are equal and would not show it.
inline constexpr platform::RawValueTable<Placement, 2> kPlacementCases{
    "Placement", {{{Placement::top, "Top Session", "Top of Session"}, {Placement::bottomOfList, "Bottom", "Bottom"}}}};
// Found by argument-dependent lookup: the unnamed parameter only selects the overload for this
// enumeration, so the function must stay in the enumeration's own namespace.
constexpr const auto& rawValueTable(Placement) { return kPlacementCases; }

struct Holder {
  Placement placement;
  static Holder decode(const platform::Decoder& d) { return Holder{d.decode<Placement>("placement")}; }
  platform::Value encode() const { return platform::KeyedEncoder().encode("placement", placement).value(); }
};

}  // namespace sample

namespace platform {
namespace {

using sample::Placement;

TEST(RawValueEnumerationTest, RawValuesLabelsAndOrderComeFromTheTable) {
  static_assert(rawValue(Placement::top) == "Top Session");
  EXPECT_EQ(label(Placement::top), "Top of Session");
  EXPECT_EQ(fromRawValue<Placement>("Bottom"), Placement::bottomOfList);
  EXPECT_EQ(fromRawValue<Placement>("top session"), std::nullopt);  // case-sensitive
  EXPECT_EQ(fromRawValue<Placement>("Top of Session"), std::nullopt);  // labels are never read
  EXPECT_EQ(allCases<Placement>(), (std::vector<Placement>{Placement::top, Placement::bottomOfList}));
}

TEST(RawValueEnumerationTest, CodesAsItsRawValueAndRefusesUnknownTexts) {
  const Value written = sample::Holder{Placement::bottomOfList}.encode();
  EXPECT_EQ(written, Value(Dictionary{{"placement", "Bottom"}}));
  EXPECT_EQ(sample::Holder::decode(Decoder(written)).placement, Placement::bottomOfList);

  // Differs from the table's "Bottom" only in the case of its first letter, so it has the right
  // type but matches no row.
  const Value unknown(Dictionary{{"placement", "bottom"}});
  try {
    sample::Holder::decode(Decoder(unknown));
    FAIL() << "an unknown raw value must not decode";
  } catch (const DecodingError& error) {
    EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
    EXPECT_EQ(error.debugDescription(), "Cannot initialize Placement from invalid String value bottom");
    EXPECT_EQ(describeCodingPath(error.codingPath()), "placement");
  }

  const Value number(Dictionary{{"placement", 1}});
  try {
    sample::Holder::decode(Decoder(number));
    FAIL() << "a number must not decode as a raw value";
  } catch (const DecodingError& error) {
    EXPECT_EQ(error.kind(), DecodingError::Kind::typeMismatch);
  }
}

}  // namespace
}  // namespace platform
