/*
 * Converts a folder between the model, where the input bus is optional and the kind an enum, and a
 * frame of plain texts and a number. from() and encode() serve the sending side, decode() and
 * toFolder() the receiving one. decode() takes over whatever text the kind holds; only toFolder()
 * gives it a meaning.
 */
#include "Orvin2Shared/PanelWire/PanelTemplateFolderFrame.h"

#include <optional>

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

PanelTemplateFolderFrame PanelTemplateFolderFrame::from(const ProToolsTemplateContent::Folder& folder) {
  PanelTemplateFolderFrame frame;
  frame.name = folder.name;
  // An absent bus and a present but empty one look the same from here on; toFolder() gives none
  // for both.
  frame.inputBus = folder.inputBus.value_or(std::string{});
  frame.colorArgb = folder.colorArgb;
  frame.kind = std::string(platform::rawValue(folder.kind));
  return frame;
}

ProToolsTemplateContent::Folder PanelTemplateFolderFrame::toFolder() const {
  ProToolsTemplateContent::Folder folder;
  folder.name = name;
  folder.kind = kind == platform::rawValue(TemplateFolderKind::basic) ? TemplateFolderKind::basic
                                                                      : TemplateFolderKind::routing;
  folder.inputBus = inputBus.empty() ? std::nullopt : std::optional<std::string>(inputBus);
  folder.colorArgb = colorArgb;
  return folder;
}

PanelTemplateFolderFrame PanelTemplateFolderFrame::decode(const platform::Decoder& decoder) {
  decoder.container();
  PanelTemplateFolderFrame frame;
  frame.name = decoder.decode("name", std::string{});
  frame.inputBus = decoder.decode("inputBus", std::string{});
  frame.colorArgb = decoder.decode<std::uint32_t>("colorArgb", 0);
  // The fallback is the new frame's own value, so the default kind is stated once, in the member's
  // initialiser.
  frame.kind = decoder.decode("kind", frame.kind);
  return frame;
}

platform::Value PanelTemplateFolderFrame::encode() const {
  return platform::KeyedEncoder()
      .encode("name", name)
      .encode("inputBus", inputBus)
      .encode("colorArgb", colorArgb)
      .encode("kind", kind)
      .value();
}

}  // namespace orvin2
