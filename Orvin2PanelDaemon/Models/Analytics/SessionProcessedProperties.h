// SessionProcessedProperties: the summary of one finished import, organize or export run, and its
// wire form, the properties of the "session_processed" analytics event.
//
// Filled by SessionProcessedReport at the end of every run the request handlers start, and sent
// through DaemonAnalytics. Only kinds, counts, flags and codes: never a file, path, session or
// track name. A plain value.
#pragma once

#include "Platform/Coding/RawValueEnumeration.h"
#include "Platform/Coding/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvin2 {

struct SessionProcessedProperties {
  enum class RunType { importJob, organize, exportJob };
  static constexpr platform::RawValueTable<RunType, 3> kRunTypeCases{
      "RunType", {{{RunType::importJob, "import"}, {RunType::organize, "organize"}, {RunType::exportJob, "export"}}}};
  friend constexpr const auto& rawValueTable(RunType) { return kRunTypeCases; }

  enum class Outcome { completed, failed, cancelled };
  static constexpr platform::RawValueTable<Outcome, 3> kOutcomeCases{
      "Outcome", {{{Outcome::completed, "completed"}, {Outcome::failed, "failed"}, {Outcome::cancelled, "cancelled"}}}};
  friend constexpr const auto& rawValueTable(Outcome) { return kOutcomeCases; }

  // Facts about an import's or organize's settings.
  struct ImportRun {
    std::int64_t trackCount = 0;
    std::string destination;  // "new_session", "existing_session", "template", ...
    std::string placement;    // the placement's raw value: "Top Session", ...
    std::string mode;         // the import mode's raw value: "routing", ...
    bool stripSilence = false;
    bool bpmMatch = false;
    bool gainStaging = false;

    friend bool operator==(const ImportRun&, const ImportRun&) = default;
  };

  // Facts about an export's settings.
  struct ExportRun {
    std::int64_t printCount = 0;
    std::vector<std::string> formats;  // sorted, each once
    std::string delivery;              // "vezori", "session" or "local"

    friend bool operator==(const ExportRun&, const ExportRun&) = default;
  };

  RunType type = RunType::importJob;
  Outcome outcome = Outcome::completed;
  std::int64_t durationSeconds = 0;
  std::optional<std::string> errorCode;  // absent on success
  std::int64_t itemsFailed = 0;
  std::int64_t itemsWarning = 0;
  std::optional<ImportRun> importRun;  // import and organize runs
  std::optional<ExportRun> exportRun;  // export runs

  // The event's properties: "type", "outcome", "duration_s", "items_failed", "items_warning"
  // always; "error_code" when there is one; "track_count", "destination", "placement", "mode",
  // "strip_silence", "bpm_match", "gain_staging" with importRun; "print_count", "formats",
  // "delivery" with exportRun. Absent values are left out, never null.
  platform::Dictionary wireProperties() const;

  friend bool operator==(const SessionProcessedProperties&, const SessionProcessedProperties&) = default;
};

}  // namespace orvin2
