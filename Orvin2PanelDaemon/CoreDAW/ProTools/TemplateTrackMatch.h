// TemplateTrackMatch: one track of a job to be put onto a copy of the template track chosen for it.
//
// The group import and the organize track pass collect them from the template reference
// (TemplateAnchors::templateReference); ProToolsTemplateSwaps::matchTemplateTracks consumes them.
// A plain value.
#pragma once

#include <string>

namespace orvin2 {

struct TemplateTrackMatch {
  // The track's name in the session.
  std::string track;
  // The template track's name.
  std::string templateName;
  friend bool operator==(const TemplateTrackMatch&, const TemplateTrackMatch&) = default;
};

}  // namespace orvin2
