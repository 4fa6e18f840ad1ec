// Opcodes, the reserved set and build versions.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "VardaAAXPanelKit/AAXPanelWire/PanelOpcode.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelWire.h"

namespace varda::panelkit {
namespace {

TEST(PanelOpcodeTests, DirectionAndDescription) {
  // The top bit gives the direction, so 0x7F and 0x80 are the two sides of the boundary.
  EXPECT_FALSE(PanelOpcode(0x7F).isFromDaemon());
  EXPECT_TRUE(PanelOpcode(0x80).isFromDaemon());
  EXPECT_FALSE(PanelOpcode::hello.isFromDaemon());
  EXPECT_TRUE(PanelOpcode::error.isFromDaemon());

  // The text is lower-case hex without padding, so 0x05 gives "0x5", not "0x05".
  EXPECT_EQ(PanelOpcode(0x00).description(), "0x0");
  EXPECT_EQ(PanelOpcode(0x05).description(), "0x5");
  EXPECT_EQ(PanelOpcode(0x0E).description(), "0xe");
  EXPECT_EQ(PanelOpcode(0x85).description(), "0x85");
  EXPECT_EQ(PanelOpcode(0xFF).description(), "0xff");
}

TEST(PanelOpcodeTests, ReservedSetIsExactlyTheKitsElevenOpcodes) {
  const auto& reserved = PanelOpcode::reservedByKit();
  EXPECT_EQ(reserved.size(), 11u);
  int count = 0;
  // The counter is an int because a uint8_t would wrap from 0xFF to 0 and the loop would never
  // end. Walking all 256 values catches an extra reserved opcode as well as a missing one.
  for (int value = 0; value <= 0xFF; ++value) {
    const PanelOpcode opcode(static_cast<std::uint8_t>(value));
    const bool expected = value == 0x01 || value == 0x02 || value == 0x05 || value == 0x06 || value == 0x08 ||
                          value == 0x81 || value == 0x82 || value == 0x83 || value == 0x84 || value == 0x85 ||
                          value == 0x88;
    EXPECT_EQ(PanelOpcode::isReservedByKit(opcode), expected) << opcode.description();
    count += expected ? 1 : 0;
  }
  EXPECT_EQ(count, 11);
  EXPECT_EQ(&PanelOpcode::reservedByKit(), &reserved);  // built once, shared
}

struct ParseCase {
  std::string text;
  // nullopt means the whole text is refused; the parts read before a bad one are not returned.
  std::optional<std::vector<std::uint64_t>> expected;
};

TEST(PanelWireTests, ParseBuild) {
  // Parts are decimal even with leading zeros, so "007.010" gives 7 and 10. 18446744073709551615
  // is the largest value 64 bits hold; one more must be refused, not wrapped to 0.
  const std::vector<ParseCase> cases = {
      {"0.8.0", std::vector<std::uint64_t>{0, 8, 0}},
      {"7", std::vector<std::uint64_t>{7}},
      {"1.2.3.4.5", std::vector<std::uint64_t>{1, 2, 3, 4, 5}},
      {"007.010", std::vector<std::uint64_t>{7, 10}},
      {"18446744073709551615", std::vector<std::uint64_t>{18446744073709551615ull}},
      {"18446744073709551616", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"1.2.", std::nullopt},
      {".1", std::nullopt},
      {"1..2", std::nullopt},
      {"v1.2", std::nullopt},
      {"1.-2", std::nullopt},
      {"+1", std::nullopt},
      {"1. 2", std::nullopt},
      {"0.1.0-beta", std::nullopt},
      {"", std::nullopt},
      {".", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(PanelWire::parseBuild(c.text), c.expected) << "\"" << c.text << "\"";
}

TEST(PanelWireTests, BuildIsAtLeast) {
  struct Case {
    std::string build;
    std::string minimum;
    bool expected;
  };
  // Parts compare as numbers, so 1.10 is above 1.9, and a missing part counts as 0, so 0.7 meets
  // 0.7.0. If either side does not parse the answer is false, even for "dev" against "dev".
  const std::vector<Case> cases = {
      {"0.8.0", "0.7.0", true},  {"0.7", "0.7.0", true},   {"0.7.0", "0.7", true},
      {"0.7.0", "0.7.1", false}, {"1.0", "0.99.99", true}, {"1.10", "1.9", true},
      {"1.9", "1.10", false},    {"", "", false},          {"2", "1.x", false},
      {"dev", "dev", false},     {"1.2.0.0.1", "1.2", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PanelWire::buildIsAtLeast(c.build, c.minimum), c.expected) << c.build << " >= " << c.minimum;
  }
}

TEST(PanelWireTests, ConstantsMatchTheWire) {
  // Compared with literals, so changing a constant shared with the other side fails here.
  EXPECT_EQ(PanelWire::helloMagic, "AXP1");
  EXPECT_EQ(PanelWire::protocolVersion, 1);
  EXPECT_EQ(PanelWire::kitVersion, "0.1.0");
  EXPECT_EQ(PanelWire::maxPayloadLength, 0x2000000u);
  // The kit's own version must parse, since buildIsAtLeast answers false for text that does not.
  EXPECT_TRUE(PanelWire::parseBuild(PanelWire::kitVersion).has_value());
}

}  // namespace
}  // namespace varda::panelkit
