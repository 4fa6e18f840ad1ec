// PanelProgressSink: the progress functions the helper's jobs report through, each turning a
// worker's progress value into the product's progress frame and handing it, as the detail of the
// kit's progress body, to the progress function the command router gave the request's handler.
//
// Three sinks: import/organize progress (ImportProgress -> PanelProgressFrame), export progress
// (ExportProgress -> PanelExportProgressFrame) and template read progress (SessionTemplateReadPhase
// -> PanelTemplateProgressFrame); the bodies and their counts are PanelWireConversion::panelProgress.
// A frame that cannot be encoded still moves the bar: its counts are posted with empty detail,
// nothing is logged and the worker is not told.
//
// Posting is synchronous: the returned function builds, encodes and forwards each report on the
// caller's thread and returns when the router's function has returned. It never starts a task or
// thread of its own. The router's function feeds the server's ordered per-request queue and is
// closed when the handler returns, after which it drops every report; forwarding in the caller
// keeps the reports in the order the worker made them and guarantees none is posted after the
// request's reply. A detached poster could overtake an earlier report or arrive after the close
// (and be lost, or, were the function not closed, follow the reply). The worker is not held up by
// the socket either way: the server's function returns once the report is queued or discarded.
// The sink neither queues, coalesces nor throttles reports.
//
// Threads: the returned functions may be called from any thread, also concurrently (the router's
// function serialises the reports it is given; the sink adds no lock of its own). They keep a copy
// of the router's function; an empty router function makes a sink that drops every report.
#pragma once

#include <functional>

#include "Orvin2Shared/Models/Jobs/ExportProgress.h"
#include "Orvin2Shared/Models/Templates/SessionTemplateReadPhase.h"
#include "Orvin2Shared/Models/Import/ImportProgress.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelDaemonRouter.h"

namespace orvin2 {

struct PanelProgressSink {
  using Progress = varda::panelkit::PanelDaemonRouter::Progress;
  using ImportProgressFunction = std::function<void(const ImportProgress&)>;
  using ExportProgressFunction = std::function<void(const ExportProgress&)>;
  using TemplateProgressFunction = std::function<void(SessionTemplateReadPhase)>;

  // Each returned function may be called any number of times; what `progress` throws passes to
  // the caller unchanged (the server's function does not throw).
  static ImportProgressFunction importSink(Progress progress);
  static ExportProgressFunction exportSink(Progress progress);
  static TemplateProgressFunction templateSink(Progress progress);
};

}  // namespace orvin2
