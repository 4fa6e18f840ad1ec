// SessionTemplateReadOutcome: what a successful template read returns: the template's content and,
// possibly, a problem that did not stop the read but is shown to the user beside the result (for
// instance that the user's session could not be reopened).
//
// Returned by SessionTemplateReading; the settings apply or attach the content and show the
// warning's message. Not coded by itself: the panel's adapter rebuilds it from the helper's reply.
// A plain value, equal when both fields are equal; safe to pass between threads.
#pragma once

#include <optional>

#include "Orvin2Shared/Models/Import/ProToolsTemplateContent.h"
#include "Orvin2Shared/Models/Templates/SessionTemplateReadError.h"

namespace orvin2 {

struct SessionTemplateReadOutcome {
  ProToolsTemplateContent content;
  std::optional<SessionTemplateReadError> warning;

  friend bool operator==(const SessionTemplateReadOutcome&, const SessionTemplateReadOutcome&) = default;
};

}  // namespace orvin2
