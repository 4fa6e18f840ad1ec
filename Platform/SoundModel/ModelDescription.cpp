/*
 * Looks a declared feature up by exact name, scanning in file order, so the first of two with one
 * name wins.
 */
#include "Platform/SoundModel/ModelDescription.h"

#include <algorithm>

namespace platform {

namespace {

const FeatureDescription* find(const std::vector<FeatureDescription>& features, std::string_view name) {
  const auto found =
      std::find_if(features.begin(), features.end(), [&](const FeatureDescription& f) { return f.name == name; });
  // The pointer leads into the vector itself, so changing that vector can leave it dangling.
  return found == features.end() ? nullptr : &*found;
}

}  // namespace

const FeatureDescription* ModelDescription::input(std::string_view name) const { return find(inputs, name); }

const FeatureDescription* ModelDescription::output(std::string_view name) const { return find(outputs, name); }

}  // namespace platform
