// PanelClassifyRequest: the body of a classify request: the audio file the panel asks the helper
// to classify by its sound.
//
// The helper refuses a body that does not decode (badPayload, kUndecodableMessagePrefix followed
// by the codec's error name) and one with an empty path (badPayload, kNoPathMessage).
// Key: "path", a file-system path (always written; the empty text when missing). A plain value.
#pragma once

#include <string>
#include <string_view>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct PanelClassifyRequest {
  static constexpr std::string_view kUndecodableMessagePrefix = "undecodable classify request: ";
  static constexpr std::string_view kNoPathMessage = "CLASSIFY carried no path";

  std::string path;

  static PanelClassifyRequest decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const PanelClassifyRequest&, const PanelClassifyRequest&) = default;
};

}  // namespace orvin2
