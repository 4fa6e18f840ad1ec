// The panel's control of session loads: cancelling the open in flight, acknowledging and retrying a
// failed load, and reporting the failures of the panel's own loads.
#include <exception>
#include <utility>

#include "Orvin2Shared/CoreManagers/SessionManager.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Paths/FileUrl.h"

namespace orvin2 {

bool SessionManager::cancelLoad() {
  std::shared_ptr<OpenInFlight> flight;
  {
    std::lock_guard lock(mutex_);
    flight = openInFlight_;
    if (!flight) return false;
    Log::ptsl().notice("cancelLoad: user cancelled the open of '{}'", flight->url.filename().string());
    loadPhase_ = LoadPhase::idle();
  }
  // Outside the lock: stopping runs the open's stop callbacks on this thread. The open ends with
  // CancellationError, publishes nothing and clears itself.
  flight->stop.request_stop();
  notifyObserver();
  return true;
}

bool SessionManager::isOpenInFlight() const {
  std::lock_guard lock(mutex_);
  return openInFlight_ != nullptr;
}

void SessionManager::acknowledgeLoadFailure() {
  {
    std::lock_guard lock(mutex_);
    if (loadPhase_.kind() != LoadPhase::Kind::failed) return;
    loadPhase_ = LoadPhase::idle();
  }
  notifyObserver();
}

std::optional<std::filesystem::path> SessionManager::retryableSession() const {
  std::lock_guard lock(mutex_);
  return retryableSessionLocked();
}

std::optional<std::filesystem::path> SessionManager::retryableSessionLocked() const {
  const SessionLoadFailure* failure = loadPhase_.failure();
  if (failure == nullptr || !failure->isRecoverable()) return std::nullopt;
  return failure->sessionURL->path();
}

std::optional<std::filesystem::path> SessionManager::beginRetry() {
  std::optional<std::filesystem::path> session;
  {
    std::lock_guard lock(mutex_);
    session = retryableSessionLocked();
    if (!session) return std::nullopt;
    loadPhase_ = LoadPhase::idle();
  }
  notifyObserver();
  return session;
}

bool SessionManager::retryLoad() {
  const std::optional<std::filesystem::path> session = beginRetry();
  if (!session) return false;
  // The open publishes its own phases; its failure shows there, so its error goes nowhere else.
  return tasks_.spawn([this, file = *session](std::stop_token stop) {
    try {
      openSession(file, stop);
    } catch (...) {
    }
  });
}

void SessionManager::reportLoadFailure(const std::exception_ptr& error,
                                       const std::optional<std::filesystem::path>& session) {
  if (!error) return;
  SessionLoadFailure failure;
  try {
    std::rethrow_exception(error);
  } catch (const platform::CancellationError&) {
    Log::ptsl().debug("reportLoadFailure: ignoring a cancelled (superseded) load");
    return;
  } catch (const std::exception& thrown) {
    failure = loadFailureFor(thrown);
  } catch (...) {
    failure = SessionLoadFailure{.kind = SessionLoadFailure::Kind::generic, .message = userMessage(error)};
  }
  {
    std::lock_guard lock(mutex_);
    const std::optional<std::filesystem::path> url = session ? session : lastAttemptedSessionURL_;
    if (url) failure.sessionURL = platform::FileUrl(*url);
    loadPhase_ = LoadPhase::failed(std::move(failure));
  }
  notifyObserver();
}

}  // namespace orvin2
