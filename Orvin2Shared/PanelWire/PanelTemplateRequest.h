// PanelTemplateRequest: the body of a template read request, sent by the panel to the helper.
//
// An empty path asks the helper for the session open in Pro Tools (what the panel's own reads send,
// with useCache false); a path names a template or session file for the helper to read, from its
// read cache when useCache is true. Keys: "path" (empty text when missing) and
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
