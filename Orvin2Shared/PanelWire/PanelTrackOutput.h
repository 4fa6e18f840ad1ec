// PanelTrackOutput: one track of the session with the names on its output and input selectors, as
// a route discovery reply of scope `trackOutputs` carries it.
//
// The wire has no absent text: a selector with nothing read travels as the empty text, and the
// panel turns an empty text back into an absent one (PanelRoutesReply::trackIOReading).
// Keys: "track", "output", "input", always written, the empty text when missing; a value of the
// wrong kind fails the body. A plain value.
#pragma once

#include <string>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct PanelTrackOutput {
  // The track's name.
  std::string track;
  // The track's output; empty when it has none.
  std::string output;
  // The track's input; empty when it has none.
  std::string input;

  static PanelTrackOutput decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const PanelTrackOutput&, const PanelTrackOutput&) = default;
};

}  // namespace orvin2
