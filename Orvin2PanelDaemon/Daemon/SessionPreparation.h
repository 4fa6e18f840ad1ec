// SessionPreparation: the session work the import, organize and export handlers ask of the
// helper's session manager: planning an import's phases, putting the job's session in front of
// Pro Tools, and running an organize.
//
// The session manager implements it once it exists; until then the helper runs without one and
// refuses import, organize and export as commands it does not implement. Tests give fakes.
//
// Every operation runs on the calling request's thread and may block for as long as Pro Tools
// takes. Stops are cooperative: once `stop` is requested an operation ends as soon as it can by
// throwing platform::CancellationError, unchanged. Any other failure is an exception whose
// user-facing text (a CoreError's localized description, otherwise what()) the panel shows.
// Only one job runs at a time (the router's run slot), but phasePlan may be called at any time.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

#include "Orvin2Shared/Models/Import/ImportDestination.h"
#include "Orvin2Shared/Models/Import/MultiTrackImportData.h"
#include "Orvin2Shared/Models/Jobs/AutomationOutcome.h"
#include "Orvin2Shared/Models/Import/ImportPhase.h"
#include "Orvin2Shared/Models/Import/ImportProgress.h"
#include "Orvin2Shared/Models/Session/PlannedSession.h"

namespace orvin2 {

class SessionPreparation {
 public:
  using ImportProgressFunction = std::function<void(const ImportProgress&)>;

  virtual ~SessionPreparation() = default;

  // The phases an import (`isOrganize` false) or organize of `data` passes through, in order,
  // beginning with preparingSession. Pure: the same arguments give the same plan, so every stage
  // of one job reports against the same list.
  virtual std::vector<ImportPhase> phasePlan(const MultiTrackImportData& data, bool isOrganize) const = 0;

  // Makes the session `destination` names the open session in Pro Tools (reusing the current one,
  // opening a file or creating a session, from a template where asked). Reports its phases against
  // `plan` (the job's phasePlan) through `progress`, on this thread, before it returns.
  virtual void prepareDestination(const ImportDestination& destination, const std::vector<ImportPhase>& plan,
                                  const ImportProgressFunction& progress, std::stop_token stop) = 0;

  // Opens the session file at `session` in Pro Tools (launching it when needed) and waits until
  // the session can be read.
  virtual void openSession(const std::filesystem::path& session, std::stop_token stop) = 0;

  // Runs an organize of `data` on the open session with its own phase plan, reporting through
  // `progress` on this thread, and returns its outcome. `planned` is the session the job was made
  // for, when the panel names one: the organize runs in that session only (opened first when no
  // session is open) and is refused before anything changes when another one is open.
  virtual AutomationOutcome runOrganize(const MultiTrackImportData& data,
                                        const std::optional<PlannedSession>& planned,
                                        const ImportProgressFunction& progress, std::stop_token stop) = 0;
};

}  // namespace orvin2
