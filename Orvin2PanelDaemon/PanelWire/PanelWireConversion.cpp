/*
 * Offers one set of overloads that turn model values into wire frames and progress bodies. Each
 * frame() hands over to the from() builder of its frame type, so field mapping is changed there
 * and not here. panelProgress() builds the frame first and then wraps it in the kit's body.
 */
#include "Orvin2PanelDaemon/PanelWire/PanelWireConversion.h"

#include "Orvin2Shared/PanelWire/PanelProgressDetail.h"

namespace orvin2 {

// The frames' own helper-side builders already follow the wire conventions; this type is where
// the helper reaches them, so a handler never assembles a frame field by field.

PanelOutcomeFrame PanelWireConversion::frame(const AutomationOutcome& outcome) {
  return PanelOutcomeFrame::from(outcome);
}

PanelExportOutcomeFrame PanelWireConversion::frame(const ExportOutcome& outcome) {
  return PanelExportOutcomeFrame::from(outcome);
}

PanelTemplateContentFrame PanelWireConversion::frame(const ProToolsTemplateContent& content) {
  return PanelTemplateContentFrame::from(content);
}

PanelTemplateErrorFrame PanelWireConversion::frame(const SessionTemplateReadError& error) {
  return PanelTemplateErrorFrame::from(error);
}

PanelClassificationFrame PanelWireConversion::frame(const AudioClassification& classification) {
  return PanelClassificationFrame::from(classification);
}

PanelRoutingPassReply PanelWireConversion::frame(const RoutingPassResult& result) {
  return PanelRoutingPassReply::from(result);
}

PanelProgressFrame PanelWireConversion::frame(const ImportProgress& progress) {
  return PanelProgressFrame::from(progress);
}

PanelExportProgressFrame PanelWireConversion::frame(const ExportProgress& progress) {
  return PanelExportProgressFrame::from(progress);
}

PanelTemplateProgressFrame PanelWireConversion::frame(SessionTemplateReadPhase phase) {
  return PanelTemplateProgressFrame::from(phase);
}

// PanelProgressSink's shared template calls panelProgress by this one name for its three value
// types, so the overloads have to keep the same name.
varda::panelkit::PanelProgress PanelWireConversion::panelProgress(const ImportProgress& progress) {
  // The body is made from the finished frame alone, so a value that frame() leaves out cannot
  // reach it.
  return frame(progress).panelProgress();
}

varda::panelkit::PanelProgress PanelWireConversion::panelProgress(const ExportProgress& progress) {
  return frame(progress).panelProgress();
}

varda::panelkit::PanelProgress PanelWireConversion::panelProgress(SessionTemplateReadPhase phase) {
  // Here the counts are passed in beside the frame. Frame and position must come from the same
  // phase, or the bar would disagree with the detail.
  return wrapInPanelProgress(frame(phase), PanelTemplateProgressFrame::position(phase),
                             PanelTemplateProgressFrame::kTotalPhases);
}

}  // namespace orvin2
