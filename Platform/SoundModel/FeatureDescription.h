// FeatureDescription: one named input or output of a sound model, as its file declares it.
//
// The sound classifier reads the input "waveform"'s element type and the outputs' names and shapes
// to decide how to feed the model and how to read its answer. A feature that is a tensor has a
// multi-array constraint; anything else (sequences, maps, tensors of text or Boolean) has none.
// A plain value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/SoundModel/MultiArrayDataType.h"

namespace platform {

struct MultiArrayConstraint {
  // One entry per dimension; a dimension the file leaves open (symbolic or unset) is -1. May be
  // empty when the file declares no shape.
  std::vector<std::int64_t> shape;
  MultiArrayDataType dataType = MultiArrayDataType::float32;

  friend bool operator==(const MultiArrayConstraint&, const MultiArrayConstraint&) = default;
};

struct FeatureDescription {
  std::string name;
  std::optional<MultiArrayConstraint> multiArray;

  friend bool operator==(const FeatureDescription&, const FeatureDescription&) = default;
};

}  // namespace platform
