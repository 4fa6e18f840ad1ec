/*
 * Maps each template read phase to the fixed text shown for it.
 */
#include "Orvin2Shared/Models/Templates/SessionTemplateReadPhase.h"

namespace orvin2 {

std::string_view title(SessionTemplateReadPhase phase) {
  // The titles are string literals, so the returned views stay valid for the whole run. Each
  // enumerator needs its own case here; a value without one falls through to the empty title
  // below.
  switch (phase) {
    case SessionTemplateReadPhase::readingCache: return "Reading the template\u2026";
    case SessionTemplateReadPhase::waitingForProTools: return "Waiting for Pro Tools\u2026";
    case SessionTemplateReadPhase::closingSession: return "Closing your session\u2026";
    case SessionTemplateReadPhase::creatingSession: return "Creating a session from the template\u2026";
    case SessionTemplateReadPhase::readingTracks: return "Reading the template's tracks\u2026";
    case SessionTemplateReadPhase::readingRouting: return "Reading the template's routing\u2026";
    case SessionTemplateReadPhase::restoringSession: return "Restoring your session\u2026";
  }
  return {};
}

}  // namespace orvin2
