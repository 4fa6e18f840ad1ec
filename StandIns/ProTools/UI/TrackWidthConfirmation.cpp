/*
 * Carries a width change from the menu press through its confirmations to the conversion.
 * menuPressed fixes the track names in a Request, which ask passes along from one delayed dialog
 * to the next, so later changes of selection do not alter what is converted. The session is
 * fetched anew for each conversion, as time passes between press and answer.
 */
#include "StandIns/ProTools/UI/TrackWidthConfirmation.h"

#include <memory>

#include "StandIns/ProTools/UI/BusyWindow.h"
#include "StandIns/ProTools/UI/DialogWindow.h"
#include "StandIns/ProTools/UI/TrackWidthChange.h"
#include "StandIns/ProTools/UI/UiModel.h"

namespace standin::ui {

using platform::ax::AxError;

AxError TrackWidthConfirmation::menuPressed(UiModel& model, const std::string& format) {
  const SessionDocument* session = model.session();
  if (!session) return AxError::cannotComplete;
  const TrackEditSwitches& switches = model.switches().trackEdits;
  Request request{TrackWidthChange::candidates(*session, format), {}, format};
  if (request.names.empty()) return AxError::success;
  // With widthConvertsFirst at 2 and three tracks, all three stay in names and are asked about,
  // but only the first two become convertible; convert skips the third.
  for (std::size_t i = 0; i < request.names.size(); ++i) {
    if (switches.widthConvertsFirst < 0 || static_cast<std::int64_t>(i) < switches.widthConvertsFirst) {
      request.convertible.insert(request.names[i]);
    }
  }
  if (switches.widthConfirmation == "none") {
    convert(model, request, request.names);
    return AxError::success;
  }
  ask(model, std::move(request), switches.widthConfirmation == "perTrack", 0);
  return AxError::success;
}

void TrackWidthConfirmation::ask(UiModel& model, Request request, bool perTrack, std::size_t index) {
  // The delay is read at each call, so in a perTrack chain it applies before every dialog.
  model.after(UiModel::milliseconds(model.switches().trackEdits.widthConfirmationDelayMs),
              [request = std::move(request), perTrack, index](UiModel& m) {
                DialogWindow::Spec spec;
                spec.title = std::string(kTitle);
                spec.text = perTrack ? "Changing the channel width of \u201C" + request.names[index] +
                                           "\u201D will remove its inserts and sends. Continue?"
                                     : std::string(kText);
                spec.buttons = {"Cancel", "OK"};
                spec.defaultButton = "OK";
                spec.cancelButton = "Cancel";
                m.open(std::make_unique<DialogWindow>(
                    std::move(spec), [request, perTrack, index](UiModel& later, const std::string& button) {
                      // Any other answer ends a perTrack chain here; tracks converted by earlier
                      // answers stay converted.
                      if (button != "OK") return;
                      if (!later.switches().trackEdits.widthOkIgnored) {
                        convert(later, request,
                                perTrack ? std::vector<std::string>{request.names[index]} : request.names);
                      }
                      // The next question follows even when widthOkIgnored skipped the conversion.
                      // The index check ends the chain after the last name.
                      if (perTrack && index + 1 < request.names.size()) ask(later, request, true, index + 1);
                    }));
              });
}

void TrackWidthConfirmation::convert(UiModel& model, const Request& request, const std::vector<std::string>& names) {
  SessionDocument* session = model.session();
  if (!session) return;
  bool changed = false;
  for (const auto& name : names) {
    // The conversion stands left of the || so that it runs for every name, even after one has
    // succeeded. It returns false for a track that has gone or already has the format.
    if (request.convertible.contains(name)) changed = TrackWidthChange::convert(*session, name, request.format) || changed;
  }
  if (changed) model.sessionChanged();
  BusyWindow::show(model, model.switches().trackEdits.widthBusyMs, "Changing Track Width");
}

}  // namespace standin::ui
