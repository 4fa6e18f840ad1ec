/*
 * Builds the frames that need no template and holds the size check the header's encode runs on
 * each body before it becomes a payload.
 */
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodec.h"

#include <string>

#include "VardaAAXPanelKit/AAXPanelWire/PanelErrorFrame.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelWire.h"

namespace varda::panelkit {

platform::Data PanelCodec::checkedPayload(platform::Data payload) {
  if (payload.size() > PanelWire::maxPayloadLength) {
    throw PanelCodecError::payloadTooLarge(static_cast<std::int64_t>(payload.size()));
  }
  return payload;
}

PanelFrame PanelCodec::frame(PanelOpcode opcode, std::uint64_t requestId) {
  return PanelFrame(opcode, requestId, platform::Data(), PanelFrameFlags());
}

PanelFrame PanelCodec::errorFrame(std::uint64_t requestId, std::string_view code, std::string_view message) {
  const PanelErrorFrame body(std::string(code), message);
  try {
    return frame(PanelOpcode::error, requestId, body, PanelFrameFlags::isError);
  } catch (const PanelCodecError& error) {
    // Only the size failure is renamed, which lets a caller tell an unsendable error reply from an
    // ordinary oversized body; its byte count is dropped.
    if (error.kind() == PanelCodecError::Kind::payloadTooLarge) throw PanelCodecError::errorBodyTooLarge();
    throw;
  }
}

}  // namespace varda::panelkit
