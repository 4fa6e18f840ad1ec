// PanelShutdownRequest: the body of the kit's shutdown frame, which the panel sends when it no
// longer needs the helper (the panel graph closes with no run in flight, or the helper launcher's
// shutdown hook runs). No answer comes back.
//
// The panel always sends `force` false, and the helper's server acts on the shutdown frame without
// reading the body, so `force` changes nothing today. Key: "force" (always written; false when
// missing). A key of the wrong kind fails the body.
//
// A plain value; copy it between threads freely.
#pragma once

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct PanelShutdownRequest {
  bool force = false;

  static PanelShutdownRequest decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const PanelShutdownRequest&, const PanelShutdownRequest&) = default;
};

}  // namespace orvin2
