// RecognitionLabels: the sound classifier's ten instrument labels and the fixed tables that go
// with them.
//
// The labels are what the helper's classify command can answer, in the order of the sound model's
// outputs; the class weights undo the class balance a generic model was trained with; the AudioSet
// groups say which classes of an AudioSet model count towards each label. Built into the helper:
// no label file is read. Read-only; safe from any thread.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace orvin2 {

class RecognitionLabels {
 public:
  RecognitionLabels() = delete;

  // "bass", "brass", "drums", "guitar", "keys", "sfx", "strings", "synth", "vocal", "woodwinds".
  static const std::vector<std::string>& all();
  // The training class weight of each label, in label order.
  static const std::vector<float>& trainingClassWeights();
  // For each label, in label order, the AudioSet class indexes that count towards it.
  static const std::vector<std::vector<int>>& audioSetGroups();
};

}  // namespace orvin2
