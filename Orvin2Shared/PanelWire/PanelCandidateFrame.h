// PanelCandidateFrame: one ranked alternative of a classification verdict, the Candidate model in
// its wire form.
//
// Keys: "label" (empty text) and "confidence" (0.0), always written; a value of the wrong kind
// fails the body. A plain value.
#pragma once

#include <string>

#include "Orvin2Shared/Models/Classification/Candidate.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct PanelCandidateFrame {
  std::string label;
  double confidence = 0.0;

  static PanelCandidateFrame from(const Candidate& candidate);
  Candidate toCandidate() const;

  static PanelCandidateFrame decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const PanelCandidateFrame&, const PanelCandidateFrame&) = default;
};

}  // namespace orvin2
