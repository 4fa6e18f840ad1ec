/*
 * Moves one export progress report between the export's own type, a keyed value and the kit's
 * progress body. On the sending side from() copies the values and panelProgress() wraps them with
 * clamped counts; on the receiving side fromProgressPayload() unwraps the frame and
 * toExportProgress() copies the values out.
 */
#include "Orvin2Shared/PanelWire/PanelExportProgressFrame.h"

#include "Orvin2Shared/PanelWire/PanelProgressDetail.h"
#include "Platform/Coding/CodingError.h"
#include "Platform/Coding/Encoder.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodec.h"

namespace orvin2 {

PanelExportProgressFrame PanelExportProgressFrame::from(const ExportProgress& progress) {
  return PanelExportProgressFrame{.totalBounces = progress.totalBounces,
                                  .completedBounces = progress.completedBounces,
                                  .currentPrintName = progress.currentPrintName,
                                  .currentFormat = progress.currentFormat,
                                  .printIndex = progress.printIndex,
                                  .printCount = progress.printCount};
}

ExportProgress PanelExportProgressFrame::toExportProgress() const {
  return ExportProgress{.totalBounces = totalBounces,
                        .completedBounces = completedBounces,
                        .currentPrintName = currentPrintName,
                        .currentFormat = currentFormat,
                        .printIndex = printIndex,
                        .printCount = printCount};
}

// The sign is tested before the cast because a negative value would wrap: -1 would become
// 18446744073709551615. There is no upper limit, so 5 completed of 3 stays 5.
std::uint64_t PanelExportProgressFrame::progressCompleted() const {
  return completedBounces < 0 ? 0 : static_cast<std::uint64_t>(completedBounces);
}

// The floor of 1 keeps the total usable as a divisor: 0 and -2 both give 1, and 12 stays 12. A run
// with no bounces therefore reports 0 of 1.
std::uint64_t PanelExportProgressFrame::progressTotal() const {
  return totalBounces < 1 ? 1 : static_cast<std::uint64_t>(totalBounces);
}

// Only the body's counts are clamped. The frame goes in as it is, so a totalBounces of 0 still
// arrives as 0 inside a body whose total is 1.
varda::panelkit::PanelProgress PanelExportProgressFrame::panelProgress() const {
  return wrapInPanelProgress(*this, progressCompleted(), progressTotal());
}

// The template argument names the type the detail is decoded as, so it must match the type
// panelProgress() wraps.
std::optional<PanelExportProgressFrame> PanelExportProgressFrame::fromProgressPayload(std::span<const std::uint8_t> payload) {
  return unwrapPanelProgress<PanelExportProgressFrame>(payload);
}

PanelExportProgressFrame PanelExportProgressFrame::decode(const platform::Decoder& decoder) {
  decoder.container();
  PanelExportProgressFrame frame;
  frame.totalBounces = decoder.decode<std::int64_t>("totalBounces", 0);
  frame.completedBounces = decoder.decode<std::int64_t>("completedBounces", 0);
  frame.currentPrintName = decoder.decode<std::string>("currentPrintName", {});
  frame.currentFormat = decoder.decode<std::string>("currentFormat", {});
  frame.printIndex = decoder.decode<std::int64_t>("printIndex", 0);
  frame.printCount = decoder.decode<std::int64_t>("printCount", 0);
  return frame;
}

platform::Value PanelExportProgressFrame::encode() const {
  return platform::KeyedEncoder()
      .encode("totalBounces", totalBounces)
      .encode("completedBounces", completedBounces)
      .encode("currentPrintName", currentPrintName)
      .encode("currentFormat", currentFormat)
      .encode("printIndex", printIndex)
      .encode("printCount", printCount)
      .value();
}

}  // namespace orvin2
