#include "Orvin2Shared/PanelWire/PanelProgressFrame.h"

#include <algorithm>

#include "Orvin2Shared/PanelWire/PanelProgressDetail.h"
#include "Platform/Coding/CodingError.h"
#include "Platform/Coding/Encoder.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodec.h"

namespace orvin2 {

PanelProgressFrame PanelProgressFrame::from(const ImportProgress& progress) {
  PanelProgressFrame frame;
  frame.phases.reserve(progress.phases.size());
  for (const ImportPhase phase : progress.phases) frame.phases.emplace_back(platform::rawValue(phase));
  frame.phaseIndex = progress.phaseIndex;
  frame.detail = progress.detail;
  frame.unitsDone = progress.unitsDone;
  frame.unitsTotal = progress.unitsTotal;
  return frame;
}

ImportProgress PanelProgressFrame::toImportProgress() const {
  ImportProgress progress;
  for (const std::string& name : phases) {
    if (const auto phase = platform::fromRawValue<ImportPhase>(name)) progress.phases.push_back(*phase);
  }
  // Clamped against the kept phases, not the list as sent: an unknown name before the current
  // phase moves the current phase down by one.
  const auto lastKept = std::max<std::int64_t>(static_cast<std::int64_t>(progress.phases.size()) - 1, 0);
  progress.phaseIndex = std::min(std::max<std::int64_t>(phaseIndex, 0), lastKept);
  progress.detail = detail;
  progress.unitsDone = unitsDone;
  progress.unitsTotal = unitsTotal;
  return progress;
}

std::uint64_t PanelProgressFrame::progressCompleted() const {
  return phaseIndex < 0 ? 0 : static_cast<std::uint64_t>(phaseIndex);
}

std::uint64_t PanelProgressFrame::progressTotal() const { return phases.empty() ? 1 : phases.size(); }

varda::panelkit::PanelProgress PanelProgressFrame::panelProgress() const {
  return wrapInPanelProgress(*this, progressCompleted(), progressTotal());
}

std::optional<PanelProgressFrame> PanelProgressFrame::fromProgressPayload(std::span<const std::uint8_t> payload) {
  return unwrapPanelProgress<PanelProgressFrame>(payload);
}

PanelProgressFrame PanelProgressFrame::decode(const platform::Decoder& decoder) {
  decoder.container();
  PanelProgressFrame frame;
  frame.phases = decoder.decode("phases", std::vector<std::string>{});
  frame.phaseIndex = decoder.decode<std::int64_t>("phaseIndex", 0);
  frame.detail = decoder.decode<std::string>("detail", {});
  frame.unitsDone = decoder.decode<std::int64_t>("unitsDone", 0);
  frame.unitsTotal = decoder.decode<std::int64_t>("unitsTotal", 0);
  return frame;
}

platform::Value PanelProgressFrame::encode() const {
  return platform::KeyedEncoder()
      .encode("phases", phases)
      .encode("phaseIndex", phaseIndex)
      .encode("detail", detail)
      .encode("unitsDone", unitsDone)
      .encode("unitsTotal", unitsTotal)
      .value();
}

}  // namespace orvin2
