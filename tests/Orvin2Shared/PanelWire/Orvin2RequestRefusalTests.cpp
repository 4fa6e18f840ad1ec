/*
 * Checks that the factories of Orvin2RequestRefusal yield the expected code and the exact message
 * text. Some messages are fixed, and others are built from the arguments: a request number, a
 * display name, a command's phrase plus a detail, or a raw opcode byte. Rows that share a code
 * differ only in those arguments.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "Orvin2Shared/PanelWire/Orvin2RequestRefusal.h"
#include "Orvin2Shared/PanelWire/Orvin2Wire.h"

namespace orvin2 {
namespace {

TEST(Orvin2RequestRefusalTest, CodesAndMessagesAreTheHelpersTexts) {
  struct Case {
    Orvin2RequestRefusal refusal;
    std::string code;
    std::string message;
  };
  // Numbers are written in decimal: opcode 0x10 shows as 16, and the largest 64-bit request number
  // shows all twenty digits, so it must not pass through a signed or narrower type. badPayload
  // puts the command's phrase in front of the detail, and an empty detail leaves the phrase
  // standing alone.
  const Case cases[] = {
      {Orvin2RequestRefusal::shuttingDown(), "shuttingDown", "the helper is finishing and then exiting"},
      {Orvin2RequestRefusal::busy(7), "busy", "a run is already executing (request 7)"},
      {Orvin2RequestRefusal::busy(std::numeric_limits<std::uint64_t>::max()), "busy",
       "a run is already executing (request 18446744073709551615)"},
      {Orvin2RequestRefusal::axNotTrusted(Orvin2Wire::kHelperDisplayName), "axNotTrusted",
       "Grant Accessibility to \u201COrvin Extension\u201D in System Settings, then retry"},
      {Orvin2RequestRefusal::badPayload(Orvin2Command::runOrganize, "no payload"), "badPayload",
       "undecodable run request: no payload"},
      {Orvin2RequestRefusal::badPayload(Orvin2Command::runExport, "x"), "badPayload",
       "undecodable export request: x"},
      {Orvin2RequestRefusal::badPayload(Orvin2Command::retryRouting, ""), "badPayload",
       "undecodable retry-routing request: "},
      {Orvin2RequestRefusal::payloadMismatch(Orvin2Command::runImport, true), "payloadMismatch",
       "opcode says runImport, payload.isOrganize says true"},
      {Orvin2RequestRefusal::payloadMismatch(Orvin2Command::runOrganize, false), "payloadMismatch",
       "opcode says runOrganize, payload.isOrganize says false"},
      {Orvin2RequestRefusal::runFailed("Pro Tools quit"), "runFailed", "Pro Tools quit"},
      {Orvin2RequestRefusal::unknownCommand(0x10), "unknownCommand", "this helper does not implement command 16"},
      {Orvin2RequestRefusal::unknownCommand(0xFF), "unknownCommand", "this helper does not implement command 255"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.refusal.code, c.code);
    EXPECT_EQ(c.refusal.message, c.message);
  }
}

}  // namespace
}  // namespace orvin2
