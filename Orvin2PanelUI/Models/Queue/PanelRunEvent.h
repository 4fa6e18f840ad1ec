// The events of one job run as the panel's daemon client streams them to the job queue: any number
// of progress events, then one result or one failure, after which the stream ends.
#pragma once

#include "Orvin2Shared/Models/Jobs/AutomationOutcome.h"
#include "Orvin2Shared/Models/Jobs/ExportOutcome.h"
#include "Orvin2Shared/Models/Jobs/ExportProgress.h"
#include "Orvin2Shared/Models/Import/ImportProgress.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelClientChannel.h"

#include <string>
#include <variant>

namespace orvin2 {

// A run that ended without an outcome: the client's own code and message, or the helper's.
struct PanelRunFailure {
  std::string code;
  std::string message;

  friend bool operator==(const PanelRunFailure&, const PanelRunFailure&) = default;
};

// An import or organize run.
using PanelRunEvent = std::variant<ImportProgress, AutomationOutcome, PanelRunFailure>;
// An export run.
using PanelExportEvent = std::variant<ExportProgress, ExportOutcome, PanelRunFailure>;

// The consumer end the caller reads; the client keeps the producer end of the same channel.
using PanelRunStream = varda::panelkit::PanelClientChannel<PanelRunEvent>;
using PanelExportStream = varda::panelkit::PanelClientChannel<PanelExportEvent>;

}  // namespace orvin2
