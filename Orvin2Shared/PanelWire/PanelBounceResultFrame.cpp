#include "Orvin2Shared/PanelWire/PanelBounceResultFrame.h"

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

PanelBounceResultFrame PanelBounceResultFrame::from(const ExportOutcome::BounceResult& result) {
  return PanelBounceResultFrame{result.printName, result.formatLabel, result.fileName, result.error};
}

ExportOutcome::BounceResult PanelBounceResultFrame::toBounceResult(const platform::Uuid& id) const {
  return ExportOutcome::BounceResult{id, printName, formatLabel, fileName, error};
}

PanelBounceResultFrame PanelBounceResultFrame::decode(const platform::Decoder& decoder) {
  decoder.container();
  PanelBounceResultFrame frame;
  frame.printName = decoder.decode<std::string>("printName", {});
  frame.formatLabel = decoder.decode<std::string>("formatLabel", {});
  frame.fileName = decoder.decode<std::string>("fileName", {});
  frame.error = decoder.decodeIfPresent<std::string>("error");
  return frame;
}

platform::Value PanelBounceResultFrame::encode() const {
  return platform::KeyedEncoder()
      .encode("printName", printName)
      .encode("formatLabel", formatLabel)
      .encode("fileName", fileName)
      .encodeIfPresent("error", error)
      .value();
}

}  // namespace orvin2
