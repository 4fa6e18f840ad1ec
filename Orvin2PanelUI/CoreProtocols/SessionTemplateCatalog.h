// SessionTemplateCatalog: lists the user's session templates, group by group, for the import
// screen's template picker. It only lists names; reading a template's contents is the template
// reader's work.
//
// The panel's service container holds one implementation (ProToolsTemplateCatalog) under this
// interface for the life of the panel graph; the import session model asks it again each time it
// loads templates, so templates added or removed on disk show on the next load.
#pragma once

#include <vector>

#include "Orvin2PanelUI/CoreProtocols/SessionTemplateGroup.h"

namespace orvin2 {

class SessionTemplateCatalog {
 public:
  virtual ~SessionTemplateCatalog() = default;

  // The template groups as they are on disk now, possibly none. Never fails.
  virtual std::vector<SessionTemplateGroup> templateGroups() const = 0;
};

}  // namespace orvin2
