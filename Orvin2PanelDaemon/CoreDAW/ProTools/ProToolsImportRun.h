// ProToolsImportRun: the order of an import job's work once the automation object has registered
// with the scripting interface: template rows, route preflight, the instrument import (normalising,
// placement, group imports with naming, colour and clip names, template matching, preset recall),
// the routing pass, pan, then track height, Strip Silence, session meter and session tempo behind
// one focus gate. It decides which steps run, begins the job's progress phases around them and
// folds what went wrong without ending the job into the outcome.
//
// What ends the job (the error passes up unchanged, for the automation object to wrap): an error
// of the template rows, of the route preflight (routes that do not exist) or of the instrument
// import, and a cancellation, looked for before the template rows, before the preflight, before
// the instrument import, before routing, after routing (a pass stopped before its last bus), and
// before each step that drives the workstation after routing (pan, height, Strip Silence, meter,
// tempo), so that a stopped job never goes on clicking and typing. Tracks made before the end
// stay in the session.
//
// What does not end it: the preflight's doubts (a warning), routing failures (the outcome's routing
// fields; only tracks really routed count as routed), tracks that could not be panned (a warning),
// the gated steps' failures and skips (notApplied) and Strip Silence's problems (warnings).
//
// Warnings in the order they arose: template rows, preflight, instrument import, pan, Strip
// Silence.
//
// Threads: made per job over the job's steps; runs on the job's thread and blocks it.
#pragma once

#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2Shared/CoreDAW/ImportProgressReporter.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ImportRunSteps.h"
#include "Orvin2Shared/Models/Import/MultiTrackImportData.h"
#include "Orvin2Shared/Models/Jobs/AutomationOutcome.h"

namespace orvin2 {

class ProToolsImportRun {
 public:
  // Followed by the names joined with ", " and kPanWarningSuffix.
  static constexpr std::string_view kPanWarningPrefix = "Pan: ";
  static constexpr std::string_view kPanWarningSuffix =
      " could not be panned to the side the stereo file came from — set it by hand in Pro Tools.";
  static constexpr std::string_view kStripSilenceLabel = "Strip silence";

  explicit ProToolsImportRun(ImportRunSteps& steps) : steps_(steps) {}

  // The focus gate's names of the meter and tempo steps (the steps' own stepName): "Meter 6/8",
  // "Tempo 120 BPM".
  static std::string meterLabel(const SessionMeter& meter);
  static std::string tempoLabel(double bpm);

  // The routing phase both runs have: begun with the assignments as its units, each bus the pass
  // tries reported as "Routing tracks (<tracks> of <total>)…" (a long pass shows it is moving).
  static ProToolsRoutingPass::Outcome routeWithProgress(ImportRunSteps& steps,
                                                        const std::vector<RouteAssignment>& assignments,
                                                        const ImportProgressReporter& reporter, std::stop_token stop);

  // The keyboard-driven steps both the import and the organize run end with, in order: track
  // height over every name in `lists.usedNames`, Strip Silence over `lists.stripTracks` (noted as
  // skipped when the gate has closed), the session's meter and tempo. Each looks at the stop first:
  // a stopped job types nothing more. Strip Silence's warnings go to `warnings`; the gate keeps the
  // steps it could not apply.
  static void runKeyboardSteps(ImportRunSteps& steps, const MultiTrackImportData& data,
                               const ImportRunSteps::WorkingLists& lists, const ImportProgressReporter& reporter,
                               FocusGatedSteps& gate, std::vector<std::string>& warnings, std::stop_token stop);

  // Runs the import of `data` (see the type comment), reporting through `reporter`.
  AutomationOutcome runImport(const MultiTrackImportData& data, const ImportProgressReporter& reporter,
                              std::stop_token stop);

 private:
  ImportRunSteps& steps_;
};

}  // namespace orvin2
