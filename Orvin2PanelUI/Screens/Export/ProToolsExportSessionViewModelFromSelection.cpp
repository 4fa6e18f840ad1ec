// ProToolsExportSessionViewModel: prints made from what is selected in Pro Tools, the print
// editor's selection read, and which tracks a print makes audible.
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include "Orvin2PanelUI/CoreExtensions/PanelWorkers.h"
#include "Orvin2PanelUI/Screens/Export/ProToolsExportSessionViewModel.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2Shared/ProTools/ProToolsSoloSources.h"
#include "VardaProToolsKit/Protocols/PTSLClient.h"
#include "VardaProToolsKit/Session/SessionReadFailure.h"

namespace orvin2 {

namespace {

// Turns the current Pro Tools selection into a session print, reads the timeline range for the
// print editor, and answers which tracks a print isolates or lets be heard. The reads run on
// panelWorkers, where a failed one becomes a value, so the coroutines resume with a result to
// branch on. A new print enters sessionPrints_ and the selection before rebuildPrints publishes
// the list. The two track queries work from the trackIO_ and sessionTracks_ already held.
struct SelectedTracksRead {
  std::vector<varda::protools::Track> tracks;
  // Set only when the read threw. Empty tracks without a failure mean that nothing was selected.
  std::optional<std::string> failure;
};

// Any failure counts as having no range, so callers carry on without one and need no error
// handling.
std::optional<varda::protools::TimelineRange> readSelectionQuietly(varda::protools::PTSLClient& ptsl) {
  try {
    return ptsl.getTimelineSelection();
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

QCoro::Task<ShortcutPrintOutcome> ProToolsExportSessionViewModel::createPrintFromSelection(
    std::shared_ptr<varda::protools::PTSLClient> ptsl, bool individualTracks, bool solo, bool wholeMix, AskName askName) {
  // The model can be destroyed while this coroutine is suspended. Until self is checked, the code
  // after each wait uses only parameters and locals; a member read added earlier would need its
  // own check.
  QPointer<ProToolsExportSessionViewModel> self(this);
  std::string requested;
  std::vector<varda::protools::Track> tracks;
  if (wholeMix) {
    requested = std::string(kWholeMixPrintName);
  } else {
    QFuture<SelectedTracksRead> reading = QtConcurrent::run(&panelWorkers(), [ptsl] {
      SelectedTracksRead result;
      try {
        result.tracks = ptsl->getSelectedTracks();
      } catch (...) {
        result.failure = varda::protools::describeError(std::current_exception());
      }
      return result;
    });
    const SelectedTracksRead read = co_await reading;
    if (read.failure) {
      Log::general().error("Shortcut print: reading the Pro Tools selection failed \u2014 {}", *read.failure);
      co_return ShortcutPrintOutcome::failed(std::string(kSelectionReadFailed));
    }
    if (read.tracks.empty()) co_return ShortcutPrintOutcome::nothingSelected();
    tracks = read.tracks;
    if (tracks.size() == 1) {
      requested = tracks.front().name;
    } else {
      std::optional<std::string> name;
      if (askName) {
        QCoro::Task<std::optional<std::string>> asking = askName();
        name = co_await asking;
      }
      // No answer ends the shortcut before anything is changed. A missing askName ends it the same
      // way when several tracks are selected.
      if (!name) co_return ShortcutPrintOutcome::cancelled();
      requested = *name;
    }
  }
  // The range is read after the name prompt, so it reflects the timeline selection once the prompt
  // is closed, while the tracks were read before it opened.
  QFuture<std::optional<varda::protools::TimelineRange>> selecting =
      QtConcurrent::run(&panelWorkers(), [ptsl] { return readSelectionQuietly(*ptsl); });
  const auto selection = co_await selecting;
  if (!self) co_return ShortcutPrintOutcome::cancelled();

  auto print = shortcutPrint(requested, tracks, individualTracks, solo, wholeMix, selection, prints_);
  const auto trackCount = print.tracks.size();
  sessionPrints_.push_back(print);
  // rebuildPrints drops selected ids that the merged list lacks, so the print has to be in
  // sessionPrints_ before that call.
  auto selected = selectedPrintIDs_;
  selected.insert(print.id);
  publishSelection(std::move(selected));
  publishLastCreatedPrintID(print.id);
  rebuildPrints();
  Log::general().notice("Shortcut print '{}': {} tracks, solo={}, individual={}", requested, trackCount, solo,
                        individualTracks);
  co_return ShortcutPrintOutcome::created(requested, trackCount);
}

QCoro::Task<std::optional<varda::protools::TimelineRange>> ProToolsExportSessionViewModel::readTimelineSelection() {
  if (!deps_ || !deps_->ptsl) co_return std::nullopt;
  auto ptsl = deps_->ptsl;
  struct Read {
    std::optional<varda::protools::TimelineRange> range;
    std::optional<std::string> failure;
  };
  QFuture<Read> reading = QtConcurrent::run(&panelWorkers(), [ptsl] {
    Read result;
    try {
      // Opens its own connection and closes it after the read, whereas createPrintFromSelection
      // uses the client as it is given. A failed connect returns before the close.
      ptsl->connect(std::string(kCompanyName), std::string(kApplicationName));
    } catch (...) {
      result.failure = varda::protools::describeError(std::current_exception());
      return result;
    }
    result.range = readSelectionQuietly(*ptsl);
    ptsl->close();
    return result;
  });
  const Read read = co_await reading;
  if (read.failure) {
    Log::general().error("Print editor: reading the Pro Tools selection failed \u2014 {}", *read.failure);
    co_return std::nullopt;
  }
  co_return timelineSelectionRange(read.range);
}

std::optional<ProToolsExportSessionViewModel::PreviewIsolation> ProToolsExportSessionViewModel::previewIsolation(
    const Print& print) const {
  // No value means that no track I/O is held yet, which differs from an isolation with no names.
  if (trackIO_.empty()) return std::nullopt;
  const auto isolation = ProToolsSoloSources::previewIsolation(print, sessionTracks_, trackIO_);
  return PreviewIsolation{isolation.names, isolation.useSolo};
}

std::optional<std::vector<std::string>> ProToolsExportSessionViewModel::heardTrackNames(const Print& print) const {
  // Here too, no value means unknown, while an empty vector means that no track is heard.
  if (trackIO_.empty()) return std::nullopt;
  std::vector<std::string> names;
  for (const auto& track : ProToolsSoloSources::heardTracks(print, sessionTracks_, trackIO_)) names.push_back(track.name);
  return names;
}

}  // namespace orvin2
