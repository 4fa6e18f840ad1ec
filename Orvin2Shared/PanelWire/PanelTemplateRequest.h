// PanelTemplateRequest: the body of a template read request, sent by the panel to the helper.
//
// The helper reads the session open in Pro Tools whatever the body says and never decodes it; the
// panel sends an empty path and useCache false. Keys: "path" (empty text when missing) and
// "useCache" (false when missing), both always written. A plain value.
#pragma once

#include <string>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct PanelTemplateRequest {
  std::string path;
  bool useCache = false;

  static PanelTemplateRequest decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const PanelTemplateRequest&, const PanelTemplateRequest&) = default;
};

}  // namespace orvin2
