// Orvin2Command: the product's request opcodes, the requests a panel sends to the helper beside the
// kit's own frames, and what the panel must know about each before it sends it.
//
// The raw value of each case is its opcode byte, in the values the kit leaves free for a product.
// The panel picks the opcode for each call and, for the later requests, first checks that the
// helper's build from the handshake answer is at least minimumHelperBuild; the helper's router
// dispatches on the opcode and refuses a body it cannot decode with "badPayload" and the request's
// undecodable-body phrase followed by the decoder's description.
//
// Which body each request carries, and what comes back:
//   runImport, runOrganize   PanelRunRequest; progress PanelProgressFrame; reply PanelOutcomeFrame
//   discoverRoutes           route request; reply route reading
//   runExport                PanelExportRequest; progress PanelExportProgressFrame;
//                            reply PanelExportOutcomeFrame
//   readTemplate             template request (an empty path reads the open session); progress and
//                            reply of the template read
//   readState                no payload; reply PanelDaemonState
//   claimFinishedJobs        PanelFinishedJobsClaim; reply PanelFinishedJobsReply: the jobs that
//                            ended after their panel closed, kept until a claim names them as
//                            received (no payload: an older panel's claim, which the helper
//                            answers with every job, forgetting them at once)
//   classify, retryRouting, account, analytics   their own request and reply bodies
//
// Constants and pure functions; safe from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "Platform/Coding/RawValueEnumeration.h"

namespace orvin2 {

enum class Orvin2Command : std::uint8_t {
  runImport = 0x03,
  runOrganize = 0x04,
  discoverRoutes = 0x07,
  runExport = 0x09,
  readTemplate = 0x0A,
  readState = 0x0B,
  classify = 0x0C,
  retryRouting = 0x0D,
  account = 0x0E,
  analytics = 0x0F,
  claimFinishedJobs = 0x10,
};

// The case names, as logs and refusal messages spell them ("opcode says runImport").
inline constexpr platform::RawValueTable<Orvin2Command, 11> kOrvin2CommandCases{
    "Orvin2Command",
    {{{Orvin2Command::runImport, "runImport"},
      {Orvin2Command::runOrganize, "runOrganize"},
      {Orvin2Command::discoverRoutes, "discoverRoutes"},
      {Orvin2Command::runExport, "runExport"},
      {Orvin2Command::readTemplate, "readTemplate"},
      {Orvin2Command::readState, "readState"},
      {Orvin2Command::classify, "classify"},
      {Orvin2Command::retryRouting, "retryRouting"},
      {Orvin2Command::account, "account"},
      {Orvin2Command::analytics, "analytics"},
      {Orvin2Command::claimFinishedJobs, "claimFinishedJobs"}}}};
constexpr const auto& rawValueTable(Orvin2Command) { return kOrvin2CommandCases; }

// The opcode byte of `command`.
constexpr std::uint8_t opcodeByte(Orvin2Command command) { return static_cast<std::uint8_t>(command); }

// The command whose opcode is `byte`; nothing for any other byte (the kit's own opcodes included).
std::optional<Orvin2Command> commandForOpcode(std::uint8_t byte);

// The first helper build that understands `command` ("0.2.0" for runExport, ... "0.8.0" for
// analytics); nothing for the requests every helper understands. Orvin2Wire::helperSupports
// compares a helper's build with it.
std::optional<std::string_view> minimumHelperBuild(Orvin2Command command);

// The phrase a helper's refusal of an undecodable body begins with, before the decoder's
// description ("undecodable run request: "); nothing for the requests whose body is never refused
// (discoverRoutes goes on without it, readState has none, analytics ignores it). Orvin2RequestRefusal::badPayload builds the whole refusal.
std::optional<std::string_view> undecodableBodyPhrase(Orvin2Command command);

}  // namespace orvin2
