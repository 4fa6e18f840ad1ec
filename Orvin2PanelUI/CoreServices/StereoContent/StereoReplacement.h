// StereoReplacement: a dropped file the stereo rules converted, and the files that stand in for it
// (one mono copy, or the two halves of a split). The stereo-content service answers them; the home
// screen's loader gives a landed track's clips the copy.
#pragma once

#include <filesystem>
#include <vector>

namespace orvin2 {

struct StereoReplacement {
  std::filesystem::path input;
  std::vector<std::filesystem::path> outputs;
};

}  // namespace orvin2
