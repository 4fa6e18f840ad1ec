// ModelDescription: the inputs and outputs a sound model declares, in the order its file lists
// them.
//
// SoundModel::description() answers it; the sound classifier looks features up by name. A plain
// value.
#pragma once

#include <string_view>
#include <vector>

#include "Platform/SoundModel/FeatureDescription.h"

namespace platform {

struct ModelDescription {
  std::vector<FeatureDescription> inputs;
  std::vector<FeatureDescription> outputs;

  // The input or output of that name, or null.
  const FeatureDescription* input(std::string_view name) const;
  const FeatureDescription* output(std::string_view name) const;

  friend bool operator==(const ModelDescription&, const ModelDescription&) = default;
};

}  // namespace platform
