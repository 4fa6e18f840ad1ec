/*
 * Converts a track between the model, where the folder is optional and the kind an enum, and a
 * frame of plain texts and a number. from() and encode() serve the sending side, decode() and
 * toTemplateTrack() the receiving one. An unknown kind passes through decode() unchanged and is
 * replaced only in toTemplateTrack().
 */
#include "Orvin2Shared/PanelWire/PanelTemplateTrackFrame.h"

#include <optional>

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

PanelTemplateTrackFrame PanelTemplateTrackFrame::from(const ProToolsTemplateContent::TemplateTrack& track) {
  PanelTemplateTrackFrame frame;
  frame.name = track.name;
  frame.colorArgb = track.colorArgb;
  // An absent folder and an empty folder name become the same text, and toTemplateTrack() reads
  // both as no folder.
  frame.folder = track.folder.value_or(std::string{});
  frame.kind = std::string(platform::rawValue(track.kind));
  return frame;
}

ProToolsTemplateContent::TemplateTrack PanelTemplateTrackFrame::toTemplateTrack() const {
  ProToolsTemplateContent::TemplateTrack track;
  track.name = name;
  track.colorArgb = colorArgb;
  track.folder = folder.empty() ? std::nullopt : std::optional<std::string>(folder);
  // Exact texts only; fromRawValue compares case-sensitively and "audio" is the fallback.
  track.kind = platform::fromRawValue<TemplateTrackKind>(kind).value_or(TemplateTrackKind::audio);
  return track;
}

PanelTemplateTrackFrame PanelTemplateTrackFrame::decode(const platform::Decoder& decoder) {
  decoder.container();
  PanelTemplateTrackFrame frame;
  frame.name = decoder.decode("name", std::string{});
  frame.colorArgb = decoder.decode<std::uint32_t>("colorArgb", 0);
  frame.folder = decoder.decode("folder", std::string{});
  // A missing key keeps the kind the new frame started with, so the default lives only in the
  // member's initialiser.
  frame.kind = decoder.decode("kind", frame.kind);
  return frame;
}

platform::Value PanelTemplateTrackFrame::encode() const {
  return platform::KeyedEncoder()
      .encode("name", name)
      .encode("colorArgb", colorArgb)
      .encode("folder", folder)
      .encode("kind", kind)
      .value();
}

}  // namespace orvin2
