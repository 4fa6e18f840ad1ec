/*
 * Puts a session check in front of each import step and then forwards the arguments unchanged to
 * the wrapped steps. A check that throws leaves the method at once, so the wrapped step is not
 * called and the caller sees the exception instead of a result. No outcome is remembered: each
 * call checks afresh, and a session switched while a step is running is noticed here only at the
 * next call.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/SessionCheckedImportSteps.h"

namespace orvin2 {

std::vector<std::string> SessionCheckedImportSteps::importTemplateSessionData(const MultiTrackImportData& data,
                                                                              std::stop_token stop) {
  // The check gets the same stop token as the step, so one cancellation request covers both.
  check_.check(stop);
  return steps_.importTemplateSessionData(data, stop);
}

RoutePreflightVerdict SessionCheckedImportSteps::preflightRoutes(const MultiTrackImportData& data,
                                                                 std::stop_token stop) {
  check_.check(stop);
  return steps_.preflightRoutes(data, stop);
}

// `lists` and `warnings` go through by reference and are untouched when the check throws.
void SessionCheckedImportSteps::importInstruments(const std::vector<Instrument>& instruments,
                                                  const MultiTrackImportData& data,
                                                  const ImportProgressReporter& reporter, WorkingLists& lists,
                                                  std::vector<std::string>& warnings, std::stop_token stop) {
  check_.check(stop);
  steps_.importInstruments(instruments, data, reporter, lists, warnings, stop);
}

// Checked once for the whole batch of assignments, not again for each bus.
ProToolsRoutingPass::Outcome SessionCheckedImportSteps::routeGroupedByBus(
    const std::vector<RouteAssignment>& assignments, std::stop_token stop,
    const ProToolsRoutingPass::BusTried& busTried) {
  check_.check(stop);
  return steps_.routeGroupedByBus(assignments, stop, busTried);
}

std::vector<std::string> SessionCheckedImportSteps::applyPan(const std::vector<PanTarget>& tracks,
                                                             std::stop_token stop) {
  check_.check(stop);
  return steps_.applyPan(tracks, stop);
}

// A failed check arrives as an exception, not as a Result.
FocusGatedSteps::Result SessionCheckedImportSteps::applyTrackHeight(TrackHeight height,
                                                                    const std::vector<std::string>& names,
                                                                    std::stop_token stop) {
  check_.check(stop);
  return steps_.applyTrackHeight(height, names, stop);
}

std::vector<std::string> SessionCheckedImportSteps::stripSilenceInProTools(
    const std::vector<ProToolsStripSilence::TrackParams>& tracks, const MultiTrackImportData& data,
    std::stop_token stop) {
  check_.check(stop);
  return steps_.stripSilenceInProTools(tracks, data, stop);
}

FocusGatedSteps::Result SessionCheckedImportSteps::applySessionMeter(const SessionMeter& meter, std::stop_token stop) {
  check_.check(stop);
  return steps_.applySessionMeter(meter, stop);
}

FocusGatedSteps::Result SessionCheckedImportSteps::applySessionTempo(double bpm, std::stop_token stop) {
  check_.check(stop);
  return steps_.applySessionTempo(bpm, stop);
}

}  // namespace orvin2
