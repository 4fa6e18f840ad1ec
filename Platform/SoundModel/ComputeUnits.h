// ComputeUnits: which processors a sound model may run on, as the helper configures it.
//
// The raw values are the ones the system's configuration has always used (the helper asks for 3,
// CPU and neural engine). This machine runs every model on the CPU whatever is asked; the value is
// kept so that the configuration reads as it always has.
#pragma once

#include <cstdint>

namespace platform {

enum class ComputeUnits : std::int32_t {
  cpuOnly = 0,
  cpuAndGPU = 1,
  all = 2,
  cpuAndNeuralEngine = 3,
};

}  // namespace platform
