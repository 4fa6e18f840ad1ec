// WaveformRenderingBackend: which renderer draws the timeline's waveforms: the one GPU overlay
// that draws every clip card and waveform, or a vector path per lane. The timeline view resolves
// the backend once, when it lays itself out, from what the editor screen asked for, whether the GPU
// overlay could be set up, and the environment (ORVINEDITOR_WAVEFORM_BACKEND), and logs the result.
//
// Case names are the texts the log line shows. Plain values; resolve() is pure.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace orvin::editor {

enum class WaveformRenderingBackend {
  automatic,
  metal,
  shapeLayers,
};

// The backend in force.
enum class ResolvedWaveformBackend {
  metal,
  shapeLayers,
};

namespace WaveformRenderingBackends {

// The environment variable that forces a backend: "metal" (in any letter case) forces the GPU
// overlay where it is available, "shape" forces vector paths; any other value counts as unset.
inline constexpr std::string_view kEnvironmentVariable = "ORVINEDITOR_WAVEFORM_BACKEND";

// Without a forcing variable: the GPU overlay when `automatic` or `metal` is requested and it is
// available, vector paths otherwise. Neither request forces the overlay where it is unavailable.
ResolvedWaveformBackend resolve(WaveformRenderingBackend requested, bool isMetalAvailable,
                                const std::map<std::string, std::string>& environment);

std::string_view name(WaveformRenderingBackend backend);
std::string_view name(ResolvedWaveformBackend backend);

}  // namespace WaveformRenderingBackends
}  // namespace orvin::editor
