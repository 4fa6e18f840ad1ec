#include "Orvin2Shared/PanelWire/PanelClassificationFrame.h"

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

PanelClassificationFrame PanelClassificationFrame::from(const AudioClassification& classification) {
  PanelClassificationFrame frame;
  frame.label = classification.label;
  frame.confidence = classification.confidence;
  frame.candidates.reserve(classification.candidates.size());
  for (const Candidate& candidate : classification.candidates) {
    frame.candidates.push_back(PanelCandidateFrame::from(candidate));
  }
  frame.isConfident = classification.isConfident;
  frame.namingCategory = classification.namingCategory;
  frame.instruments = classification.instruments;
  return frame;
}

AudioClassification PanelClassificationFrame::toClassification() const {
  AudioClassification classification;
  classification.label = label;
  classification.confidence = confidence;
  classification.candidates.reserve(candidates.size());
  for (const PanelCandidateFrame& candidate : candidates) classification.candidates.push_back(candidate.toCandidate());
  classification.namingCategory = namingCategory;
  classification.instruments = instruments;
  classification.fileName = std::nullopt;
  classification.isConfident = isConfident;
  return classification;
}

PanelClassificationFrame PanelClassificationFrame::decode(const platform::Decoder& decoder) {
  decoder.container();
  PanelClassificationFrame frame;
  frame.label = decoder.decode("label", std::string{});
  frame.confidence = decoder.decode("confidence", 0.0);
  frame.candidates = decoder.decode("candidates", std::vector<PanelCandidateFrame>{});
  frame.isConfident = decoder.decode("isConfident", false);
  frame.namingCategory = decoder.decodeIfPresent<std::string>("namingCategory");
  frame.instruments = decoder.decode("instruments", std::vector<std::string>{});
  return frame;
}

platform::Value PanelClassificationFrame::encode() const {
  return platform::KeyedEncoder()
      .encode("label", label)
      .encode("confidence", confidence)
      .encode("candidates", candidates)
      .encode("isConfident", isConfident)
      .encodeIfPresent("namingCategory", namingCategory)
      .encode("instruments", instruments)
      .value();
}

}  // namespace orvin2
