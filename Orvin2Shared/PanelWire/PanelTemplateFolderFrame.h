// PanelTemplateFolderFrame: one folder track of a template, as the helper's template content
// carries it.
//
// The wire has no absent text: a folder without an input bus travels with an empty "inputBus",
// and the panel reads an empty one as none (a text of spaces is kept). The kind travels as its
// text and is matched exactly on the panel: "basic" is a basic folder, every other text ("Basic"
// included) a routing folder. Keys: "name", "inputBus" (empty text), "colorArgb" (0; an unsigned
// 32-bit value, anything outside that range fails the body) and "kind" ("routing"), all always
// written. A plain value.
#pragma once

#include <cstdint>
#include <string>

#include "Orvin2Shared/Models/Import/ProToolsTemplateContent.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct PanelTemplateFolderFrame {
  std::string name;
  // The bus that feeds the folder; empty for none.
  std::string inputBus;
  std::uint32_t colorArgb = 0;
  // "routing" or "basic".
  std::string kind = "routing";

  static PanelTemplateFolderFrame from(const ProToolsTemplateContent::Folder& folder);
  // Never fails.
  ProToolsTemplateContent::Folder toFolder() const;

  static PanelTemplateFolderFrame decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const PanelTemplateFolderFrame&, const PanelTemplateFolderFrame&) = default;
};

}  // namespace orvin2
