// SessionProcessedReport: derives the "session_processed" summary of a finished run from the job's
// payload, the run's outcome and its error. Pure functions, no state; every one is total and never
// throws, so the report can never fail a run.
//
// The import and export request handlers call properties() once a run has ended (returned its
// outcome or failed) and send the result with DaemonAnalytics::sessionProcessed:
//
//     const auto started = std::chrono::steady_clock::now();
//     try {
//       QueueJobOutcome outcome = run(...);
//       DaemonAnalytics::sessionProcessed(SessionProcessedReport::properties(
//           kind, std::chrono::steady_clock::now() - started, &outcome, nullptr));
//     } catch (...) {
//       DaemonAnalytics::sessionProcessed(SessionProcessedReport::properties(
//           kind, std::chrono::steady_clock::now() - started, nullptr, std::current_exception()));
//       throw;
//     }
#pragma once

#include "Orvin2PanelDaemon/Models/Analytics/SessionProcessedProperties.h"
#include "Orvin2Shared/Models/Export/ExportData.h"
#include "Orvin2Shared/Models/Import/ImportDestination.h"
#include "Orvin2Shared/Models/Jobs/QueueJobKind.h"
#include "Orvin2Shared/Models/Jobs/QueueJobOutcome.h"

#include <chrono>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace orvin2 {

class SessionProcessedReport {
 public:
  SessionProcessedReport() = delete;

  // The summary of a run of `kind` that took `elapsed` (monotonic clock; whole seconds, negative
  // counts as 0). With no `failure` the run completed: its counts come from `outcome` (none counts
  // nothing). With a `failure` the run was cancelled (a platform::CancellationError) or failed,
  // carries the failure's code and counts nothing; `outcome` is then ignored.
  static SessionProcessedProperties properties(const QueueJobKind& kind, std::chrono::steady_clock::duration elapsed,
                                               const QueueJobOutcome* outcome, std::exception_ptr failure);

  // The failure's code: "ptsl.<case>" for a scripting error (a version mismatch gives "ptsl.other"),
  // "core.<case>" for a CoreError, "cancelled" for a cancellation, otherwise "other." followed by
  // the error's type name without its namespaces, lower-cased. No error gives no code.
  static std::optional<std::string> errorCode(std::exception_ptr error);
  static std::optional<std::string> errorCode(const std::exception* error);

  // Items that did not make it: an import's skipped items, routing and deletion failures; an
  // export's failed bounces and skipped prints. No outcome counts 0.
  static std::int64_t failedItems(const QueueJobOutcome* outcome);

  // "new_session", "existing_session", "template", "template_file" or "current_session".
  static std::string destinationKind(const ImportDestination& destination);

  // The import facts of an import or organize job; nothing for an export job.
  static std::optional<SessionProcessedProperties::ImportRun> importRun(const QueueJobKind& kind);

  // The audio format names an export writes ("aiff", "wav", "mp3"), sorted, each once.
  static std::vector<std::string> formats(const ExportData& exportData);

  // The export facts of an export job; nothing for an import job.
  static std::optional<SessionProcessedProperties::ExportRun> exportRun(const QueueJobKind& kind);
};

}  // namespace orvin2
