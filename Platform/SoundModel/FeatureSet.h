// FeatureSet: the named values of one prediction, fed to a sound model or answered by it.
//
// The sound classifier builds one per window ({"waveform": window}) and reads the model's output
// from the one answered for it. Keyed by feature name.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "Platform/SoundModel/MultiArray.h"

namespace platform {

using FeatureSet = std::map<std::string, MultiArray, std::less<>>;

}  // namespace platform
