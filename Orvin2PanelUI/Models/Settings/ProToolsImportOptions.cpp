#include "Orvin2PanelUI/Models/Settings/ProToolsImportOptions.h"

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

ProToolsImportOptions ProToolsImportOptions::decode(const platform::Decoder& decoder) {
  decoder.container();
  return ProToolsImportOptions{decoder.decode<ImportAudioMode>("importAudio"),
                               decoder.decode<ClipRenaming>("clipRenaming"),
                               decoder.decode<TrackHeight>("trackHeight")};
}

platform::Value ProToolsImportOptions::encode() const {
  return platform::KeyedEncoder()
      .encode("importAudio", importAudio)
      .encode("clipRenaming", clipRenaming)
      .encode("trackHeight", trackHeight)
      .value();
}

}  // namespace orvin2
