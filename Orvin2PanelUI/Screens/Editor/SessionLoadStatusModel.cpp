/*
 * Pulls the load state through the service callbacks, works out a status from it and signals only
 * when that differs from the one held. Each action first calls the service that changes the load
 * state, then refreshes, and only then leaves the editor or reopens the session, so the status is
 * up to date by the time control moves on.
 */
#include "Orvin2PanelUI/Screens/Editor/SessionLoadStatusModel.h"

#include <utility>

namespace orvin2 {

SessionLoadStatusModel::SessionLoadStatusModel(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  refresh();
}

QString SessionLoadStatusModel::kindName() const {
  switch (status_.kind) {
    case SessionLoadStatus::Kind::hidden:
      return "hidden";
    case SessionLoadStatus::Kind::opening:
      return "opening";
    case SessionLoadStatus::Kind::analyzing:
      return "analyzing";
    case SessionLoadStatus::Kind::failed:
      return "failed";
  }
  return "hidden";
}

void SessionLoadStatusModel::refresh() {
  const LoadPhase phase = services_.loadPhase ? services_.loadPhase() : LoadPhase::idle();
  const bool inFlight = services_.isOpenInFlight && services_.isOpenInFlight();
  const SessionLoadStatus::Recognition recognition =
      services_.recognition ? services_.recognition() : SessionLoadStatus::Recognition{};
  SessionLoadStatus next = SessionLoadStatus::of(phase, inFlight, recognition);
  // All the changing properties share one signal, so without this check each refresh would make
  // every binding read again.
  if (next == status_) return;
  status_ = std::move(next);
  emit statusChanged();
}

void SessionLoadStatusModel::cancel() {
  if (services_.cancelLoad) services_.cancelLoad();
  refresh();
  if (services_.leave) services_.leave();
}

void SessionLoadStatusModel::tryAgain() {
  const std::optional<std::filesystem::path> session = services_.beginRetry ? services_.beginRetry() : std::nullopt;
  refresh();
  // No session from beginRetry means nothing is reopened, though the status has been refreshed.
  if (session && services_.reopen) services_.reopen(*session);
}

void SessionLoadStatusModel::back() {
  if (services_.acknowledgeFailure) services_.acknowledgeFailure();
  refresh();
  if (services_.leave) services_.leave();
}

void SessionLoadStatusModel::endFailure() {
  const LoadPhase phase = services_.loadPhase ? services_.loadPhase() : LoadPhase::idle();
  // Entering or leaving during an open that has not failed acknowledges nothing, unlike back(),
  // which does so without looking at the phase.
  if (phase.failure() != nullptr && services_.acknowledgeFailure) services_.acknowledgeFailure();
  refresh();
}

void SessionLoadStatusModel::workspaceEntered() { endFailure(); }

void SessionLoadStatusModel::workspaceLeft() { endFailure(); }

}  // namespace orvin2
