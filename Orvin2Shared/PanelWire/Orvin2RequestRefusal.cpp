/*
 * Builds the refusals the helper answers with, each pairing a fixed code with a message. The
 * factories compose the message and pass it through the local refusal(), which copies the code
 * into a string. Only badPayload() looks beyond its arguments for wording, to
 * undecodableBodyPhrase().
 */
#include "Orvin2Shared/PanelWire/Orvin2RequestRefusal.h"

#include <utility>

namespace orvin2 {
namespace {

Orvin2RequestRefusal refusal(std::string_view code, std::string message) {
  return Orvin2RequestRefusal{std::string(code), std::move(message)};
}

}  // namespace

Orvin2RequestRefusal Orvin2RequestRefusal::shuttingDown() {
  return refusal(kShuttingDownCode, std::string(kShuttingDownMessage));
}

Orvin2RequestRefusal Orvin2RequestRefusal::busy(std::uint64_t runningRequestId) {
  return refusal(kBusyCode, "a run is already executing (request " + std::to_string(runningRequestId) + ")");
}

Orvin2RequestRefusal Orvin2RequestRefusal::axNotTrusted(std::string_view helperDisplayName) {
  return refusal(kAxNotTrustedCode,
                 "Grant Accessibility to \u201C" + std::string(helperDisplayName) + "\u201D in System Settings, then retry");
}

Orvin2RequestRefusal Orvin2RequestRefusal::badPayload(Orvin2Command command, std::string_view description) {
  const auto phrase = undecodableBodyPhrase(command);
  // A runExport body with the description "missing key" gives "undecodable export request: missing
  // key". Commands without a phrase fall back on their case name, as in "undecodable readState
  // request: ".
  std::string message =
      phrase ? std::string(*phrase) : "undecodable " + std::string(platform::rawValue(command)) + " request: ";
  message += description;
  return refusal(kBadPayloadCode, std::move(message));
}

Orvin2RequestRefusal Orvin2RequestRefusal::payloadMismatch(Orvin2Command command, bool payloadIsOrganize) {
  // Names both sides of the disagreement: runImport with true reads "opcode says runImport,
  // payload.isOrganize says true".
  return refusal(kPayloadMismatchCode, "opcode says " + std::string(platform::rawValue(command)) +
                                           ", payload.isOrganize says " + (payloadIsOrganize ? "true" : "false"));
}

Orvin2RequestRefusal Orvin2RequestRefusal::runFailed(std::string_view description) {
  return refusal(kRunFailedCode, std::string(description));
}

Orvin2RequestRefusal Orvin2RequestRefusal::unknownCommand(std::uint8_t opcodeByte) {
  // The byte is written in decimal, so opcode 0x1F appears as "command 31".
  return refusal(kUnknownCommandCode,
                 "this helper does not implement command " + std::to_string(static_cast<unsigned>(opcodeByte)));
}

}  // namespace orvin2
