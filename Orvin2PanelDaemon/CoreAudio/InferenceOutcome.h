// InferenceOutcome: what the recognition engine learned of one file: the model's output averaged
// over the file's windows, the per-window outputs of short material, the model's kind and the
// low-band evidence.
//
// RecognitionEngine::inference answers it; CoreMLAudioAnalysis turns it into a verdict. A plain
// value.
#pragma once

#include <optional>
#include <vector>

#include "Orvin2PanelDaemon/CoreAudio/SoundClassificationModel.h"

namespace orvin2 {

struct InferenceOutcome {
  // The element-wise mean of the windows' outputs.
  std::vector<float> logits;
  // One output per window; present only when the windows were placements of short material.
  std::optional<std::vector<std::vector<float>>> placementLogits;
  SoundClassificationModel::Kind kind = SoundClassificationModel::Kind::generic;
  // Whether the sound is strongly bass-heavy (never measured for an ovs3 model).
  bool lowBandEvidence = false;
};

}  // namespace orvin2
