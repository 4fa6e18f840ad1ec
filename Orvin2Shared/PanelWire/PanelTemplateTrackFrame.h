// PanelTemplateTrackFrame: one placeable track of a template, as the helper's template content
// carries it.
//
// A track outside any folder travels with an empty "folder", which the panel reads as none. The
// kind travels as its text and is matched exactly on the panel: "aux" and "vca" are those kinds,
// every other text ("VCA" included) an audio track. Keys: "name", "colorArgb" (0; an unsigned
// 32-bit value, anything outside that range fails the body), "folder" (empty text) and "kind"
// ("audio"), all always written. A plain value.
#pragma once

#include <cstdint>
#include <string>

#include "Orvin2Shared/Models/Import/ProToolsTemplateContent.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct PanelTemplateTrackFrame {
  std::string name;
  std::uint32_t colorArgb = 0;
  // The folder that holds the track; empty for none.
  std::string folder;
  // "audio", "aux" or "vca".
  std::string kind = "audio";

  static PanelTemplateTrackFrame from(const ProToolsTemplateContent::TemplateTrack& track);
  // Never fails.
  ProToolsTemplateContent::TemplateTrack toTemplateTrack() const;

  static PanelTemplateTrackFrame decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const PanelTemplateTrackFrame&, const PanelTemplateTrackFrame&) = default;
};

}  // namespace orvin2
