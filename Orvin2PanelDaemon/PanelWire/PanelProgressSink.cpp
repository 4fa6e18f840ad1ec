#include "Orvin2PanelDaemon/PanelWire/PanelProgressSink.h"

#include <utility>

#include "Orvin2PanelDaemon/PanelWire/PanelWireConversion.h"

namespace orvin2 {

namespace {

// One sink for every value kind: convert in the caller, forward in the caller (see the header for
// why nothing here may hand the report to another task).
template <class Value>
std::function<void(const Value&)> forwardingSink(PanelProgressSink::Progress progress) {
  if (!progress) return [](const Value&) {};
  return [progress = std::move(progress)](const Value& value) {
    progress(PanelWireConversion::panelProgress(value));
  };
}

}  // namespace

PanelProgressSink::ImportProgressFunction PanelProgressSink::importSink(Progress progress) {
  return forwardingSink<ImportProgress>(std::move(progress));
}

PanelProgressSink::ExportProgressFunction PanelProgressSink::exportSink(Progress progress) {
  return forwardingSink<ExportProgress>(std::move(progress));
}

PanelProgressSink::TemplateProgressFunction PanelProgressSink::templateSink(Progress progress) {
  return forwardingSink<SessionTemplateReadPhase>(std::move(progress));
}

}  // namespace orvin2
