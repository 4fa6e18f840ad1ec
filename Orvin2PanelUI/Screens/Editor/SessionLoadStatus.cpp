/*
 * Reduces the load phase and the recognition's counts to one status value. The phase comes first:
 * an opening session or a failure with details hides the analysis progress, which shows only while
 * files are in progress. Anything else gives the default, hidden status.
 */
#include "Orvin2PanelUI/Screens/Editor/SessionLoadStatus.h"

#include <algorithm>

namespace orvin2 {

namespace {

SessionLoadStatus analyzing(const SessionLoadStatus::Recognition& recognition) {
  SessionLoadStatus status;
  status.kind = SessionLoadStatus::Kind::analyzing;
  // The total is raised to 0 first because std::clamp needs an upper bound no lower than 0. With 2
  // of 8 done the text says track 3 of 8 and the fraction is 0.25; with 8 done it stays at track
  // 8.
  const int total = std::max(recognition.batchTotal, 0);
  const int done = std::clamp(recognition.batchCompleted, 0, total);
  status.phase = "Analyzing track " + std::to_string(std::min(done + 1, total)) + " of " + std::to_string(total) + "…";
  // Without a total the fraction stays unset, which also avoids a division by zero.
  if (total > 0) status.fraction = static_cast<double>(done) / total;
  status.elaboration = SessionLoadStatus::kAnalyzingElaboration;
  return status;
}

SessionLoadStatus failed(const SessionLoadFailure& failure) {
  const bool aaf = failure.kind == SessionLoadFailure::Kind::aafUnsupported;
  SessionLoadStatus status;
  status.kind = SessionLoadStatus::Kind::failed;
  status.symbol = aaf ? SessionLoadStatus::kAafSymbol : SessionLoadStatus::kFailedSymbol;
  status.title = aaf ? SessionLoadStatus::kAafTitle : SessionLoadStatus::kFailedTitle;
  status.message = failure.message;
  status.canRetry = failure.isRecoverable();
  return status;
}

}  // namespace

SessionLoadStatus SessionLoadStatus::of(const LoadPhase& phase, bool openInFlight, Recognition recognition) {
  switch (phase.kind()) {
    case LoadPhase::Kind::failed:
      if (const SessionLoadFailure* failure = phase.failure()) return failed(*failure);
      break;
    case LoadPhase::Kind::opening: {
      SessionLoadStatus status;
      status.kind = Kind::opening;
      status.phase = kOpeningPhase;
      status.elaboration = kOpeningElaboration;
      status.canCancel = openInFlight;
      return status;
    }
    case LoadPhase::Kind::idle:
      break;
  }
  if (recognition.inProgress > 0) return analyzing(recognition);
  return {};
}

}  // namespace orvin2
