#include "Orvin2PanelDaemon/Models/Analytics/SessionProcessedProperties.h"

namespace orvin2 {

platform::Dictionary SessionProcessedProperties::wireProperties() const {
  platform::Dictionary properties{
      {"type", platform::rawValue(type)},
      {"outcome", platform::rawValue(outcome)},
      {"duration_s", durationSeconds},
      {"items_failed", itemsFailed},
      {"items_warning", itemsWarning},
  };
  if (errorCode) properties.set("error_code", *errorCode);
  if (importRun) {
    properties.set("track_count", importRun->trackCount);
    properties.set("destination", importRun->destination);
    properties.set("placement", importRun->placement);
    properties.set("mode", importRun->mode);
    properties.set("strip_silence", importRun->stripSilence);
    properties.set("bpm_match", importRun->bpmMatch);
    properties.set("gain_staging", importRun->gainStaging);
  }
  if (exportRun) {
    properties.set("print_count", exportRun->printCount);
    platform::Array formats;
    for (const auto& format : exportRun->formats) formats.emplace_back(format);
    properties.set("formats", std::move(formats));
    properties.set("delivery", exportRun->delivery);
  }
  return properties;
}

}  // namespace orvin2
