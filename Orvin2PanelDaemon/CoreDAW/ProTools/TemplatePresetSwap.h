// TemplatePresetSwap: one track preset to recall onto one track of a job.
//
// The group import and the organize track pass collect them from the preset reference
// (TemplateAnchors::presetReference); ProToolsTemplateSwaps::applyTemplatePresetSwaps consumes them.
// A plain value.
#pragma once

#include <string>

namespace orvin2 {

struct TemplatePresetSwap {
  // The track's name in the session.
  std::string track;
  // The track preset's name (its file's base name).
  std::string preset;
  friend bool operator==(const TemplatePresetSwap&, const TemplatePresetSwap&) = default;
};

}  // namespace orvin2
