/*
 * Answers three lookups about request opcodes: which command a byte stands for, which helper build
 * a command needs, and how the refusal of its body begins. An empty optional is an ordinary answer
 * in each, so callers must handle it.
 */
#include "Orvin2Shared/PanelWire/Orvin2Command.h"

namespace orvin2 {

std::optional<Orvin2Command> commandForOpcode(std::uint8_t byte) {
  // Searching the case table instead of casting keeps a byte such as 0x05, which no case uses,
  // from becoming a command. A new command must therefore be in the table to be found here.
  for (const auto& entry : platform::casesOf<Orvin2Command>()) {
    if (opcodeByte(entry.value) == byte) return entry.value;
  }
  return std::nullopt;
}

std::optional<std::string_view> minimumHelperBuild(Orvin2Command command) {
  switch (command) {
    case Orvin2Command::runExport:
      return "0.2.0";
    case Orvin2Command::readTemplate:
      return "0.3.0";
    case Orvin2Command::classify:
      return "0.5.0";
    case Orvin2Command::retryRouting:
      return "0.6.0";
    case Orvin2Command::account:
      return "0.7.0";
    case Orvin2Command::analytics:
      return "0.8.0";
    // These commands carry no minimum, so they leave the switch and yield nothing.
    case Orvin2Command::runImport:
    case Orvin2Command::runOrganize:
    case Orvin2Command::discoverRoutes:
    case Orvin2Command::readState:
    // Asked only of a helper whose state says it keeps finished jobs, which no older one does.
    case Orvin2Command::claimFinishedJobs:
      break;
  }
  return std::nullopt;
}

std::optional<std::string_view> undecodableBodyPhrase(Orvin2Command command) {
  switch (command) {
    // Both runs share one phrase, so the text alone does not tell which was refused.
    case Orvin2Command::runImport:
    case Orvin2Command::runOrganize:
      return "undecodable run request: ";
    case Orvin2Command::runExport:
      return "undecodable export request: ";
    case Orvin2Command::classify:
      return "undecodable classify request: ";
    case Orvin2Command::retryRouting:
      return "undecodable retry-routing request: ";
    case Orvin2Command::account:
      return "undecodable account request: ";
    case Orvin2Command::readTemplate:
      return "undecodable template request: ";
    case Orvin2Command::claimFinishedJobs:
      return "undecodable finished-jobs claim: ";
    case Orvin2Command::discoverRoutes:
    case Orvin2Command::readState:
    case Orvin2Command::analytics:
      break;
  }
  return std::nullopt;
}

}  // namespace orvin2
