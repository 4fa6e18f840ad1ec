#include "Orvin2Shared/PanelWire/PanelCandidateFrame.h"

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

PanelCandidateFrame PanelCandidateFrame::from(const Candidate& candidate) {
  return PanelCandidateFrame{candidate.label, candidate.confidence};
}

Candidate PanelCandidateFrame::toCandidate() const { return Candidate{label, confidence}; }

PanelCandidateFrame PanelCandidateFrame::decode(const platform::Decoder& decoder) {
  decoder.container();
  return PanelCandidateFrame{decoder.decode("label", std::string{}), decoder.decode("confidence", 0.0)};
}

platform::Value PanelCandidateFrame::encode() const {
  return platform::KeyedEncoder().encode("label", label).encode("confidence", confidence).value();
}

}  // namespace orvin2
