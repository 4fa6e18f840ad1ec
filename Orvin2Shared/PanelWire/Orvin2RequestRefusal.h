// Orvin2RequestRefusal: the code and message with which the helper's router refuses or fails a
// product request, sent to the panel in the kit's error frame.
//
// The router builds every refusal through these functions so that both processes agree on the
// codes the panel reacts to and the texts the user reads. A plain value; the functions are pure and
// may run on any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Orvin2Shared/PanelWire/Orvin2Command.h"

namespace orvin2 {

struct Orvin2RequestRefusal {
  static constexpr std::string_view kShuttingDownCode = "shuttingDown";
  static constexpr std::string_view kShuttingDownMessage = "the helper is finishing and then exiting";
  static constexpr std::string_view kBusyCode = "busy";
  static constexpr std::string_view kAxNotTrustedCode = "axNotTrusted";
  static constexpr std::string_view kBadPayloadCode = "badPayload";
  static constexpr std::string_view kPayloadMismatchCode = "payloadMismatch";
  static constexpr std::string_view kRunFailedCode = "runFailed";
  static constexpr std::string_view kUnknownCommandCode = "unknownCommand";

  std::string code;
  std::string message;

  // The helper is draining after a shutdown request.
  static Orvin2RequestRefusal shuttingDown();
  // Another run, `runningRequestId`, holds the run slot: "a run is already executing (request 7)".
  static Orvin2RequestRefusal busy(std::uint64_t runningRequestId);
  // The helper lacks Accessibility trust; the message names the helper as the user sees it:
  // "Grant Accessibility to “<displayName>” in System Settings, then retry".
  static Orvin2RequestRefusal axNotTrusted(std::string_view helperDisplayName);
  // The body of `command` did not decode: the command's undecodable-body phrase followed by the
  // decoder's `description`. For a command whose body is never refused, the phrase names the
  // command ("undecodable discoverRoutes request: ").
  static Orvin2RequestRefusal badPayload(Orvin2Command command, std::string_view description);
  // A run request's opcode and its payload's organize flag disagree:
  // "opcode says runImport, payload.isOrganize says true".
  static Orvin2RequestRefusal payloadMismatch(Orvin2Command command, bool payloadIsOrganize);
  // The job failed; `description` is the failure's user-facing text, which also becomes the
  // helper's last error.
  static Orvin2RequestRefusal runFailed(std::string_view description);
  // An opcode the helper does not implement: "this helper does not implement command 16".
  static Orvin2RequestRefusal unknownCommand(std::uint8_t opcodeByte);

  friend bool operator==(const Orvin2RequestRefusal&, const Orvin2RequestRefusal&) = default;
};

}  // namespace orvin2
