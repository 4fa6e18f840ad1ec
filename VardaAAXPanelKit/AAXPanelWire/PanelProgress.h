// PanelProgress: the body of a progress frame (opcode 0x83) the helper sends while a request runs.
//
// Two counters the kit understands and an opaque `detail` in which the product carries its own
// encoded progress record (the panel decodes this body first, then `detail`). The helper's server
// builds it from what the router reports and sends only sendable values: `total` above 0,
// `completed` at most `total` and never below the last value sent for the request; a client that
// tracks its requests checks the same on arrival. The body itself accepts any values.
//
// Coded under "completed", "total" and "detail", all three always written; a missing key decodes
// as 0 or empty bytes, a key of another type fails. A plain value with field-wise equality.
#pragma once

#include <cstdint>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace varda::panelkit {

struct PanelProgress {
  std::uint64_t completed = 0;  // units done so far
  std::uint64_t total = 0;      // units in all
  platform::Data detail;        // the product's own encoded progress record, opaque here

  static PanelProgress decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const PanelProgress&, const PanelProgress&) = default;
};

}  // namespace varda::panelkit
