// PanelRoutesRequest: the body of a route discovery request, sent by the panel to the helper to
// have the open session's routes read in one scope.
//
// The panel's helper client builds it; the helper's router reads it with scopeToServe, which never
// refuses a request: a body that does not decode is served as scope `all`, the scope a request
// without "scope" names too. Key: "scope" (always written; `all` when missing).
//
// A plain value: build it with designated initializers; copy it between threads freely.
#pragma once

#include <cstdint>
#include <span>

#include "Orvin2Shared/PanelWire/PanelRouteScope.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct PanelRoutesRequest {
  PanelRouteScope scope = PanelRouteScope::all;

  // Helper side: the scope to serve for the request whose payload is `payload` (binary property
  // list bytes): its scope when the payload decodes, `all` when it does not (empty, malformed, not
  // a dictionary, an unknown scope text). Never throws for bad input.
  static PanelRouteScope scopeToServe(std::span<const std::uint8_t> payload);

  // A missing "scope" is `all`; an unknown scope text or a value of the wrong kind fails.
  static PanelRoutesRequest decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const PanelRoutesRequest&, const PanelRoutesRequest&) = default;
};

}  // namespace orvin2
