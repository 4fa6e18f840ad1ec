// AAX_DragAndDrop: the drop data a plug-in puts on the host's drag clipboard for audio dragged out of
// its view, under the clipboard type "com.avid.custom-aax.dawproject". The payload text is a JSON
// object of this layer's own format, which the plug-in host stand-in parses:
//     {"format":"aax-drop-data","version":1,"type":1|2,"stemFormat":u32,"sampleRate":u32,
//      ["tempo":f64,]"duration":f64,["durationUnit":1|2,]"filePath":text,"clipName":text,
//      "instanceID":u32}
// (the bracketed keys for type 2 only; keys in this order). A record without a file path or clip
// name gives an empty payload.
#pragma once

#include <cstdint>
#include <string>

#include "VardaAAXPanelKit/Shim/SDK/AAX.h"

inline constexpr const char* kAAX_DragAndDropMimeType = "com.avid.custom-aax.dawproject";
inline constexpr const char* kAAX_DropDataFormat = "aax-drop-data";

enum AAX_EDurationUnit : std::uint32_t {
  AAX_eDurationUnit_Seconds = 1,
  AAX_eDurationUnit_Beats = 2,
};

struct AAX_SDropDataAudio {
  static constexpr std::uint32_t kType = 1;
  AAX_EStemFormat stemFormat;
  std::uint32_t sampleRate;
  double duration;
  std::string filePath;
  std::string clipName;
  std::uint32_t instanceID;
};

struct AAX_SDropDataAudioWithTempo {
  static constexpr std::uint32_t kType = 2;
  AAX_EStemFormat stemFormat;
  std::uint32_t sampleRate;
  double tempo;
  double duration;
  AAX_EDurationUnit durationUnit;
  std::string filePath;
  std::string clipName;
  std::uint32_t instanceID;
};

namespace AAX {

// The payload text of a record, or an empty text when the record cannot be written.
std::string GetDragAndDropPayload(const AAX_SDropDataAudio& data);
std::string GetDragAndDropPayload(const AAX_SDropDataAudioWithTempo& data);

}  // namespace AAX
