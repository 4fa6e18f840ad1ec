// SessionTemplateReadPhase: the steps a template read passes through, in the order it passes them.
//
// A read reports each phase as it enters it; the panel's template status line shows the phase's
// title. Across the panel socket a progress report carries the phase as its raw value (read back
// exactly and case-sensitively: any other text is no phase), and the helper reports a phase's
// progress as its position in this order, from 0, out of the number of phases. A read need not
// pass through every phase (a stored reading skips Pro Tools altogether).
#pragma once

#include <string_view>

#include "Platform/Coding/RawValueEnumeration.h"

namespace orvin2 {

enum class SessionTemplateReadPhase {
  readingCache,        // looking for a stored reading of the template
  waitingForProTools,  // waiting until Pro Tools can take the read
  closingSession,      // closing the user's open session
  creatingSession,     // creating a session from the template
  readingTracks,       // reading the template's tracks and folders
  readingRouting,      // reading the template's routing
  restoringSession,    // reopening the user's session
};
inline constexpr platform::RawValueTable<SessionTemplateReadPhase, 7> kSessionTemplateReadPhaseCases{
    "SessionTemplateReadPhase",
    {{{SessionTemplateReadPhase::readingCache, "readingCache"},
      {SessionTemplateReadPhase::waitingForProTools, "waitingForProTools"},
      {SessionTemplateReadPhase::closingSession, "closingSession"},
      {SessionTemplateReadPhase::creatingSession, "creatingSession"},
      {SessionTemplateReadPhase::readingTracks, "readingTracks"},
      {SessionTemplateReadPhase::readingRouting, "readingRouting"},
      {SessionTemplateReadPhase::restoringSession, "restoringSession"}}}};
constexpr const auto& rawValueTable(SessionTemplateReadPhase) { return kSessionTemplateReadPhaseCases; }

// The text shown while the phase runs ("Reading the template's tracks…"): a plain apostrophe and a
// closing ellipsis character.
std::string_view title(SessionTemplateReadPhase phase);

}  // namespace orvin2
