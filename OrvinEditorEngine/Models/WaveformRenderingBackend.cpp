/*
 * Picks the waveform renderer in a fixed order, first the forcing variable, then a request for
 * vector paths, then the GPU overlay if it is available, and supplies the texts that name each
 * backend.
 */
#include "OrvinEditorEngine/Models/WaveformRenderingBackend.h"

#include "Platform/Text/CaseMapping.h"

namespace orvin::editor::WaveformRenderingBackends {

ResolvedWaveformBackend resolve(WaveformRenderingBackend requested, bool isMetalAvailable,
                                const std::map<std::string, std::string>& environment) {
  const auto gpuWhenAvailable = isMetalAvailable ? ResolvedWaveformBackend::metal : ResolvedWaveformBackend::shapeLayers;
  if (const auto forced = environment.find(std::string(kEnvironmentVariable)); forced != environment.end()) {
    // Spaces are not trimmed: " metal" is not recognised.
    const std::string value = platform::CaseMapping::lowercased(forced->second);
    // Forcing does not override availability: "Metal" with `isMetalAvailable` false is recognised,
    // yet still gives shapeLayers.
    if (value == "metal") return gpuWhenAvailable;
    if (value == "shape") return ResolvedWaveformBackend::shapeLayers;
  }
  if (requested == WaveformRenderingBackend::shapeLayers) return ResolvedWaveformBackend::shapeLayers;
  return gpuWhenAvailable;
}

std::string_view name(WaveformRenderingBackend backend) {
  switch (backend) {
    case WaveformRenderingBackend::automatic:
      return "automatic";
    case WaveformRenderingBackend::metal:
      return "metal";
    case WaveformRenderingBackend::shapeLayers:
      return "shapeLayers";
  }
  // Reached only by a value outside the enumerators, which gets an empty text.
  return {};
}

std::string_view name(ResolvedWaveformBackend backend) {
  return backend == ResolvedWaveformBackend::metal ? "metal" : "shapeLayers";
}

}  // namespace orvin::editor::WaveformRenderingBackends
