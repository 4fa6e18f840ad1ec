// PanelWireConversion: the helper's one way from its model values to the product's wire frames.
//
// The command router's handlers and the progress sinks hold outcomes, template contents and read
// errors, classifications, routing-pass results and progress values; what the panel receives are
// the wire frames of the shared message catalogue. Every conversion the helper makes goes through
// here, so the three wire conventions hold in one place:
//   - an absent optional text or file location travels as the empty text where the frame's field
//     is a plain text (the panel reads the empty text back as absent); where the frame's field is
//     itself optional (a bounce result's error, a classification's naming category) absence stays
//     absence;
//   - a file location travels as its file-system path;
//   - an enumeration travels as the text of its case name (ImportPhase, SessionTemplateReadPhase,
//     the template folder and track kinds, the read error's case as the error frame's code).
// Model fields with no frame field are dropped: a bounce result's identifier, a classification's
// file name.
//
// The kit progress body of a progress value (panelProgress) carries the encoded frame as its
// detail, with the counts the kit's bar shows; a frame that cannot be encoded travels with empty
// detail and the same counts.
//
// Pure functions of their argument; none fails; callable from any thread.
#pragma once

#include "Orvin2Shared/Models/Classification/AudioClassification.h"
#include "Orvin2Shared/Models/Import/ProToolsTemplateContent.h"
#include "Orvin2Shared/Models/Jobs/AutomationOutcome.h"
#include "Orvin2Shared/Models/Jobs/ExportOutcome.h"
#include "Orvin2Shared/Models/Jobs/ExportProgress.h"
#include "Orvin2Shared/Models/Jobs/RoutingPassResult.h"
#include "Orvin2Shared/Models/Templates/SessionTemplateReadError.h"
#include "Orvin2Shared/Models/Templates/SessionTemplateReadPhase.h"
#include "Orvin2Shared/PanelWire/PanelClassificationFrame.h"
#include "Orvin2Shared/PanelWire/PanelExportOutcomeFrame.h"
#include "Orvin2Shared/PanelWire/PanelExportProgressFrame.h"
#include "Orvin2Shared/PanelWire/PanelOutcomeFrame.h"
#include "Orvin2Shared/PanelWire/PanelProgressFrame.h"
#include "Orvin2Shared/PanelWire/PanelRoutingPassReply.h"
#include "Orvin2Shared/PanelWire/PanelTemplateContentFrame.h"
#include "Orvin2Shared/PanelWire/PanelTemplateErrorFrame.h"
#include "Orvin2Shared/PanelWire/PanelTemplateProgressFrame.h"
#include "Orvin2Shared/Models/Import/ImportProgress.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelProgress.h"

namespace orvin2 {

struct PanelWireConversion {
  // Reply bodies.

  // Import and organize result: every field of the outcome copied (the routed-track count, failed
  // route assignments and settings not applied included, which the panel's summary and routing
  // retry need).
  static PanelOutcomeFrame frame(const AutomationOutcome& outcome);
  // Export result: counts and lists copied; each bounce result without its identifier, its error
  // kept absent when absent; the output folder as its path, the empty text when there is none.
  static PanelExportOutcomeFrame frame(const ExportOutcome& outcome);
  // Template content: both session locations as paths; a folder without an input bus and a
  // top-level track with the empty text; kinds by case name ("routing"/"basic",
  // "audio"/"aux"/"vca"); colours as they are; routes unchanged; order kept.
  static PanelTemplateContentFrame frame(const ProToolsTemplateContent& content);
  // Template read error: the case name as the code; the carried text as the detail (readIncomplete:
  // its texts joined with one line feed, the empty text for none; proToolsUnavailable: empty).
  static PanelTemplateErrorFrame frame(const SessionTemplateReadError& error);
  // Classification: every field but the file name; the naming category stays absent when absent.
  static PanelClassificationFrame frame(const AudioClassification& classification);
  // Routing pass: the failed buses and the failed assignments, in order.
  static PanelRoutingPassReply frame(const RoutingPassResult& result);

  // Progress frames.

  // Import/organize progress: the plan by phase case names in order; index, detail and units as
  // given (a negative index is kept).
  static PanelProgressFrame frame(const ImportProgress& progress);
  // Export progress: the six values copied unchanged.
  static PanelExportProgressFrame frame(const ExportProgress& progress);
  // Template read progress: the phase's case name.
  static PanelTemplateProgressFrame frame(SessionTemplateReadPhase phase);

  // Kit progress bodies carrying the frames above as their detail.

  // completed: the phase index, 0 when it is negative; total: the number of phases, 1 for none.
  static varda::panelkit::PanelProgress panelProgress(const ImportProgress& progress);
  // completed: completedBounces, 0 when negative; total: totalBounces, 1 when below 2.
  static varda::panelkit::PanelProgress panelProgress(const ExportProgress& progress);
  // completed: the phase's position in the read order (0 to 6); total: 7.
  static varda::panelkit::PanelProgress panelProgress(SessionTemplateReadPhase phase);
};

}  // namespace orvin2
