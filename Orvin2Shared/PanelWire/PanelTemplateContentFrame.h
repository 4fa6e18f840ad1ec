// PanelTemplateContentFrame: a template's content as the helper's template reply carries it: the
// two session paths as file-system paths, the folder and track frames, and the routes in their
// own keyed form.
//
// The helper builds it from the reader's ProToolsTemplateContent (from); the panel rebuilds the
// content (toTemplateContent), which never fails. Keys: "sourcePath", "sessionPath" (empty text),
// "folders", "tracks", "routes" (empty lists), all always written; a frame with no keys at all
// reads as empty texts and empty lists. A value of the wrong kind fails the body. A plain value.
#pragma once

#include <string>
#include <vector>

#include "Orvin2Shared/Models/Import/ProToolsTemplateContent.h"
#include "Orvin2Shared/Models/Routes/RouteOutput.h"
#include "Orvin2Shared/PanelWire/PanelTemplateFolderFrame.h"
#include "Orvin2Shared/PanelWire/PanelTemplateTrackFrame.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct PanelTemplateContentFrame {
  // File-system paths, not URLs.
  std::string sourcePath;
  std::string sessionPath;
  std::vector<PanelTemplateFolderFrame> folders;
  std::vector<PanelTemplateTrackFrame> tracks;
  std::vector<RouteOutput> routes;

  static PanelTemplateContentFrame from(const ProToolsTemplateContent& content);
  // The paths become file URLs (a relative path is taken from the current folder, as platform::FileUrl
  // does); folders, tracks and routes keep their order.
  ProToolsTemplateContent toTemplateContent() const;

  static PanelTemplateContentFrame decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const PanelTemplateContentFrame&, const PanelTemplateContentFrame&) = default;
};

}  // namespace orvin2
