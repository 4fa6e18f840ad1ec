/*
 * Reads and writes the waveform detail under one defaults key, and maps it to the editor's render
 * mode. Stored text that is missing or unknown is no error: read() gives kDefault, renderMode()
 * gives full.
 */
#include "Orvin2PanelUI/Navigation/WaveformDetail.h"

#include <string>

#include "Platform/Defaults/Defaults.h"

namespace orvin2 {

using orvin::editor::WaveformRenderMode;

WaveformRenderMode WaveformDetailSetting::renderMode(const std::optional<std::string_view>& stored) {
  const auto detail = stored ? platform::fromRawValue<WaveformDetail>(*stored) : std::nullopt;
  // An empty optional equals no value, so only a stored "simplified" case selects minMax.
  return detail == WaveformDetail::simplified ? WaveformRenderMode::minMax : WaveformRenderMode::full;
}

WaveformRenderMode WaveformDetailSetting::renderMode(const platform::Defaults& defaults) {
  const std::optional<std::string> stored = defaults.string(kDefaultsKey);
  // The view points into the local `stored`, which outlives the call.
  return renderMode(stored ? std::optional<std::string_view>(*stored) : std::nullopt);
}

WaveformDetail WaveformDetailSetting::read(const platform::Defaults& defaults) {
  const std::optional<std::string> stored = defaults.string(kDefaultsKey);
  const auto detail = stored ? platform::fromRawValue<WaveformDetail>(*stored) : std::nullopt;
  return detail.value_or(kDefault);
}

void WaveformDetailSetting::write(platform::Defaults& defaults, WaveformDetail detail) {
  defaults.set(kDefaultsKey, platform::Value(std::string(platform::rawValue(detail))));
}

}  // namespace orvin2
