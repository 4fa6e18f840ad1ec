// WaveformDetail: how much detail the editor's waveforms show, as the user chooses it in the
// visualizer settings and as it is stored in the product's defaults.
//
// Stored as text under kDefaultsKey, the raw value of a WaveformDetail ("detailed" by default). The
// settings pane shows the stored choice (read()) and writes the picked one (write()); the editor
// screen turns the stored text into its render mode (renderMode()): "simplified" alone gives the
// min/max mode, anything else (nothing stored, "detailed", "Simplified", a number) the full mode.
// Reading never writes. Nothing is cached; main thread only.
#pragma once

#include "OrvinEditorEngine/Models/WaveformRenderMode.h"
#include "Platform/Coding/RawValueEnumeration.h"

#include <optional>
#include <string_view>

namespace platform {
class Defaults;
}

namespace orvin2 {

// The choices in the order the settings pane lists them.
enum class WaveformDetail {
  detailed,
  simplified,
};

inline constexpr platform::RawValueTable<WaveformDetail, 2> kWaveformDetailCases{
    "WaveformDetail", {{{WaveformDetail::detailed, "detailed"}, {WaveformDetail::simplified, "simplified"}}}};
constexpr const auto& rawValueTable(WaveformDetail) { return kWaveformDetailCases; }

struct WaveformDetailSetting {
  static constexpr std::string_view kDefaultsKey = "Orvin2.settings.waveformDetail";
  static constexpr WaveformDetail kDefault = WaveformDetail::detailed;

  // The render mode a stored text selects; none stands for nothing stored.
  static orvin::editor::WaveformRenderMode renderMode(const std::optional<std::string_view>& stored);
  // The mode the stored setting selects.
  static orvin::editor::WaveformRenderMode renderMode(const platform::Defaults& defaults);
  // The choice the pane shows: the stored case, else kDefault.
  static WaveformDetail read(const platform::Defaults& defaults);
  // Stores the raw value of `detail`.
  static void write(platform::Defaults& defaults, WaveformDetail detail);
};

}  // namespace orvin2
