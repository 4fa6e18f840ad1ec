// PanelClassificationFrame: a classification verdict as the helper's classify reply carries it:
// every field of AudioClassification but the file name.
//
// The helper builds it from its sound classifier's verdict (from); the panel rebuilds the verdict
// (toClassification), which never fails and recomputes nothing: isConfident is taken as sent
// whatever the confidence, and the rebuilt verdict has no file name.
// Keys: "label" (empty text), "confidence" (0.0), "candidates" (empty list), "isConfident" (false),
// "namingCategory" (written only when present; absent when missing) and "instruments" (empty
// list). A value of the wrong kind fails the body. A plain value.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Orvin2Shared/Models/Classification/AudioClassification.h"
#include "Orvin2Shared/PanelWire/PanelCandidateFrame.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct PanelClassificationFrame {
  std::string label;
  double confidence = 0.0;
  // In the classifier's order.
  std::vector<PanelCandidateFrame> candidates;
  bool isConfident = false;
  std::optional<std::string> namingCategory;
  std::vector<std::string> instruments;

  static PanelClassificationFrame from(const AudioClassification& classification);
  AudioClassification toClassification() const;

  static PanelClassificationFrame decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const PanelClassificationFrame&, const PanelClassificationFrame&) = default;
};

}  // namespace orvin2
