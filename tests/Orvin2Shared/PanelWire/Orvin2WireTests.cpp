/*
 * Checks the product's wire contract: which opcodes are let through, how the frame reassembler
 * uses that filter, the names and paths of the helper, and which helper build may be sent which
 * command. recognizes is the shared piece: it is tested by itself and then handed to the kit's
 * reassembler, where an unknown opcode turns into an exception instead of a frame. helperSupports
 * sets a reported build text against a command's minimum.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2Shared/PanelWire/Orvin2Wire.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelFrame.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelFrameError.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelFrameReassembler.h"

namespace orvin2 {
namespace {

using varda::panelkit::PanelOpcode;

TEST(Orvin2WireTest, RecognizesTheKitsOpcodesAndTheElevenProductOpcodesOnly) {
  EXPECT_EQ(Orvin2Wire::knownOpcodes().size(), 22u);
  for (const std::uint8_t byte : {0x03, 0x04, 0x07, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10}) {
    // The int(byte) makes the failure text show a number; a std::uint8_t would be streamed as a
    // character.
    EXPECT_TRUE(Orvin2Wire::recognizes(PanelOpcode(byte))) << int(byte);
  }
  for (const PanelOpcode& kit : PanelOpcode::reservedByKit()) EXPECT_TRUE(Orvin2Wire::recognizes(kit));
  // 0x86 and 0x87 lie between reserved kit values but are not reserved.
  for (const std::uint8_t byte : {0x00, 0x11, 0x86, 0x87, 0xFF}) {
    EXPECT_FALSE(Orvin2Wire::recognizes(PanelOpcode(byte))) << int(byte);
  }
  EXPECT_EQ(Orvin2Wire::opcode(Orvin2Command::readState), PanelOpcode(0x0B));
}

TEST(Orvin2WireTest, PanelReassemblerBuiltWithTheFilterRefusesUnknownOpcodes) {
  varda::panelkit::PanelFrameReassembler reassembler(Orvin2Wire::recognizes);
  const varda::panelkit::PanelFrame known(PanelOpcode(0x84), 7);
  EXPECT_EQ(reassembler.append(known.encoded()), std::vector<varda::panelkit::PanelFrame>{known});

  varda::panelkit::PanelFrameReassembler fresh(Orvin2Wire::recognizes);
  try {
    fresh.append(varda::panelkit::PanelFrame(PanelOpcode(0x11), 8).encoded());
    // Reached only when append did not throw; without it a filter that lets 0x11 through would
    // pass the test unnoticed.
    ADD_FAILURE() << "opcode 0x11 passed the panel's filter";
  } catch (const varda::panelkit::PanelFrameError& error) {
    EXPECT_EQ(error, varda::panelkit::PanelFrameError::unknownOpcode(PanelOpcode(0x11)));
  }
}

TEST(Orvin2WireTest, PackagingIdentifierAndPathsAreTheProductsConstants) {
  const auto& packaging = Orvin2Wire::packaging();
  EXPECT_EQ(packaging.productName(), "orvin2-panel-daemon");
  EXPECT_EQ(packaging.displayName(), "Orvin Extension");
  EXPECT_EQ(packaging.executableName(), "orvin2-panel-daemon");
  EXPECT_EQ(packaging.fallbackSocketFileName(), "orvin2-panel.sock");
  EXPECT_EQ(packaging.bundleIdentifier(), "com.varda-co.orvin2.panel-helper");
  EXPECT_EQ(packaging.applicationSupportContainerName(), "com.varda-co.orvin2");
  EXPECT_EQ(Orvin2Wire::bundleIdentifier().rawValue(), "com.varda-co.aax.orvin2panel")
      << "the hello names the plug-in's own identifier";
  EXPECT_NE(packaging.bundleIdentifier(), Orvin2Wire::bundleIdentifier().rawValue())
      << "the helper app carries an identifier of its own";

  const auto& paths = Orvin2Wire::paths();
  // Paths and packaging must agree on the container, executable and socket names; a change on one
  // side alone fails here.
  EXPECT_EQ(paths.containerName(), packaging.applicationSupportContainerName());
  EXPECT_EQ(paths.helperAppName(), "Orvin Extension.app");
  EXPECT_EQ(paths.helperExecutableName(), "orvin2-panel-daemon");
  EXPECT_EQ(paths.fallbackSocketFileName(), "orvin2-panel.sock");
  EXPECT_EQ(paths.daemonFolderName(), "PanelDaemon");
  EXPECT_EQ(paths.socketFileName(), "panel.sock");
}

TEST(Orvin2WireTest, HelperBuildGatesEachLaterCommand) {
  struct Case {
    std::string_view build;
    Orvin2Command command;
    bool supported;
  };
  // Builds compare number by number: 0.10.0 passes the 0.6.0 minimum of retryRouting, though as
  // text "0.10.0" sorts first, and 0.8 counts as 0.8.0. A text that is no build number fails the
  // commands shown that have a minimum, while runImport and readState have none and pass even with
  // an empty or garbage text.
  const Case cases[] = {
      {"0.7.0", Orvin2Command::account, true},      {"0.7.0", Orvin2Command::analytics, false},
      {"0.7.9", Orvin2Command::analytics, false},   {"0.8.0", Orvin2Command::analytics, true},
      {"0.8", Orvin2Command::analytics, true},      {"0.1.0", Orvin2Command::runExport, false},
      {"0.2.0", Orvin2Command::runExport, true},    {"0.10.0", Orvin2Command::retryRouting, true},
      {"unknown", Orvin2Command::runExport, false}, {"", Orvin2Command::classify, false},
      {"", Orvin2Command::runImport, true},         {"garbage", Orvin2Command::readState, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Orvin2Wire::helperSupports(c.build, c.command), c.supported)
        << c.build << " " << platform::rawValue(c.command);
  }
  // The analytics command has the highest minimum in the catalogue, 0.8.0, so a build that
  // supports it meets the others too.
  EXPECT_TRUE(Orvin2Wire::helperSupports(Orvin2Wire::kHelperBuild, Orvin2Command::analytics))
      << "this helper understands every command";
}

}  // namespace
}  // namespace orvin2
