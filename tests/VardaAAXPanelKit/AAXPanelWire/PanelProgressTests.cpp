// The progress body and its defaults for keys an older side leaves out.
#include <gtest/gtest.h>

#include <optional>

#include "Platform/Coding/BinaryPropertyList.h"
#include "Platform/Coding/Encoder.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodec.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodecError.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelProgress.h"

namespace varda::panelkit {
namespace {

using platform::Data;

TEST(PanelProgressTests, RoundTripsAndFramesAsPropertyList) {
  // The largest 64-bit total has to come back unchanged, so the encoder must not narrow it or
  // store it as a signed number.
  const PanelProgress progress{.completed = 2, .total = 0xFFFFFFFFFFFFFFFFull, .detail = Data{1, 2, 3}};
  EXPECT_EQ(PanelCodec::decode<PanelProgress>(PanelCodec::encode(progress)), progress);

  const PanelFrame frame = PanelCodec::frame(PanelOpcode::progress, 7, progress);
  EXPECT_EQ(frame.flags.rawValue, 0x03);
  EXPECT_EQ(PanelCodec::decode<PanelProgress>(frame.payload), progress);
}

TEST(PanelProgressTests, AlwaysWritesAllThreeKeys) {
  // Encodes a default progress, so a key skipped because its value is still the default would be
  // caught here.
  const auto value = platform::BinaryPropertyList::decode(PanelCodec::encode(PanelProgress{}));
  const auto* dictionary = value.dictionaryIf();
  ASSERT_NE(dictionary, nullptr);
  EXPECT_TRUE(dictionary->contains("completed"));
  EXPECT_TRUE(dictionary->contains("total"));
  EXPECT_TRUE(dictionary->contains("detail"));
}

TEST(PanelProgressTests, MissingKeysDefaultAndWrongTypesFail) {
  // Encodes a hand-built dictionary so keys can be left out or given wrong types. Only
  // PanelCodecError becomes nullopt; another exception would fail the test.
  const auto decode = [](platform::Value value) -> std::optional<PanelProgress> {
    try {
      return PanelCodec::decode<PanelProgress>(platform::BinaryPropertyList::encode(value));
    } catch (const PanelCodecError&) {
      return std::nullopt;
    }
  };
  EXPECT_EQ(decode(platform::Value(platform::Dictionary())), PanelProgress{});
  // A key that is present is read while the absent ones keep their defaults, so {total: 4} equals
  // PanelProgress{.total = 4}.
  EXPECT_EQ(decode(platform::KeyedEncoder().encode("total", 4).value()), (PanelProgress{.total = 4}));
  EXPECT_EQ(decode(platform::KeyedEncoder().encode("completed", "1").value()), std::nullopt);
  // The type is right but the range is not: -1 must be refused rather than wrapped to
  // 0xFFFFFFFFFFFFFFFF.
  EXPECT_EQ(decode(platform::KeyedEncoder().encode("completed", -1).value()), std::nullopt);
  EXPECT_EQ(decode(platform::KeyedEncoder().encode("detail", 3).value()), std::nullopt);
}

}  // namespace
}  // namespace varda::panelkit
