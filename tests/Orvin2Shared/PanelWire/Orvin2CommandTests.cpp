/*
 * Pins the table of panel commands: which opcode byte stands for which command, which helper build
 * a command needs at least, and which phrase opens the refusal of a body that can't be decoded.
 * The opcode test walks all 256 byte values, so a byte that wrongly maps to a command is found as
 * well as one that is missing.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "Orvin2Shared/PanelWire/Orvin2Command.h"

namespace orvin2 {
namespace {

TEST(Orvin2CommandTest, OpcodesMapBothWaysAndNothingElseIsACommand) {
  std::vector<std::uint8_t> commandBytes;
  // An int counter, since a std::uint8_t would wrap from 255 to 0 and the loop would never end.
  for (int byte = 0; byte <= 0xFF; ++byte) {
    const auto command = commandForOpcode(static_cast<std::uint8_t>(byte));
    if (!command) continue;
    EXPECT_EQ(opcodeByte(*command), byte);
    commandBytes.push_back(static_cast<std::uint8_t>(byte));
  }
  // The bytes were gathered in rising order, so this is an exact list; 0x05, 0x06 and 0x08 lie
  // inside the span and must map to nothing.
  EXPECT_EQ(commandBytes, (std::vector<std::uint8_t>{0x03, 0x04, 0x07, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10}));
  EXPECT_EQ(platform::rawValue(Orvin2Command::runOrganize), "runOrganize");
}

TEST(Orvin2CommandTest, CatalogueOfMinimumBuildsAndRefusalPhrases) {
  struct Row {
    Orvin2Command command;
    // No value means the command isn't tied to a helper build.
    std::optional<std::string_view> minimumBuild;
    std::optional<std::string_view> undecodablePhrase;
  };
  const Row rows[] = {
      {Orvin2Command::runImport, std::nullopt, "undecodable run request: "},
      {Orvin2Command::runOrganize, std::nullopt, "undecodable run request: "},
      {Orvin2Command::discoverRoutes, std::nullopt, std::nullopt},
      {Orvin2Command::runExport, "0.2.0", "undecodable export request: "},
      {Orvin2Command::readTemplate, "0.3.0", "undecodable template request: "},
      {Orvin2Command::readState, std::nullopt, std::nullopt},
      {Orvin2Command::classify, "0.5.0", "undecodable classify request: "},
      {Orvin2Command::retryRouting, "0.6.0", "undecodable retry-routing request: "},
      {Orvin2Command::account, "0.7.0", "undecodable account request: "},
      {Orvin2Command::analytics, "0.8.0", std::nullopt},
      // Only asked of a helper whose state counts finished jobs.
      {Orvin2Command::claimFinishedJobs, std::nullopt, "undecodable finished-jobs claim: "},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(minimumHelperBuild(row.command), row.minimumBuild) << platform::rawValue(row.command);
    EXPECT_EQ(undecodableBodyPhrase(row.command), row.undecodablePhrase) << platform::rawValue(row.command);
  }
}

}  // namespace
}  // namespace orvin2
