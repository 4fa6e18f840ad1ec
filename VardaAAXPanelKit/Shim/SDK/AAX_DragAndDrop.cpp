/*
 * Turns a drop record into the JSON text for the drag clipboard. Both overloads take the same
 * path: give up on a record without a file path or clip name, start from the shared header, add
 * the record's fields and serialise. An ordered_json keeps insertion order, so the order of the
 * assignments is the key order of the payload.
 */
#include "VardaAAXPanelKit/Shim/SDK/AAX_DragAndDrop.h"

#include <nlohmann/json.hpp>

namespace {

// Both records share these three keys; `type` tells a reader whether to expect `tempo` and
// `durationUnit`.
nlohmann::ordered_json AAXDropDataHeader(std::uint32_t type) {
  nlohmann::ordered_json payload;
  payload["format"] = kAAX_DropDataFormat;
  payload["version"] = 1;
  payload["type"] = type;
  return payload;
}

// Indent -1 gives one compact line, and `false` leaves non-ASCII characters as UTF-8 instead of
// escaping them.
std::string AAXDropDataText(const nlohmann::ordered_json& payload) {
  // Texts are checked UTF-8 by the caller; anything else is replaced rather than thrown.
  return payload.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

namespace AAX {

std::string GetDragAndDropPayload(const AAX_SDropDataAudio& data) {
  if (data.filePath.empty() || data.clipName.empty()) return {};
  nlohmann::ordered_json payload = AAXDropDataHeader(AAX_SDropDataAudio::kType);
  payload["stemFormat"] = data.stemFormat;
  payload["sampleRate"] = data.sampleRate;
  payload["duration"] = data.duration;
  payload["filePath"] = data.filePath;
  payload["clipName"] = data.clipName;
  payload["instanceID"] = data.instanceID;
  return AAXDropDataText(payload);
}

std::string GetDragAndDropPayload(const AAX_SDropDataAudioWithTempo& data) {
  if (data.filePath.empty() || data.clipName.empty()) return {};
  nlohmann::ordered_json payload = AAXDropDataHeader(AAX_SDropDataAudioWithTempo::kType);
  payload["stemFormat"] = data.stemFormat;
  payload["sampleRate"] = data.sampleRate;
  payload["tempo"] = data.tempo;
  payload["duration"] = data.duration;
  // Written as its number, so a length in beats reads 2.
  payload["durationUnit"] = static_cast<std::uint32_t>(data.durationUnit);
  payload["filePath"] = data.filePath;
  payload["clipName"] = data.clipName;
  payload["instanceID"] = data.instanceID;
  return AAXDropDataText(payload);
}

}  // namespace AAX
