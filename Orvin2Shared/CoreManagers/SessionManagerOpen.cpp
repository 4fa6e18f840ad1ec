// Opening a session for a job (single-flight, joined or superseded) and the readiness poll that
// decides when an opened or created session has become the open, readable one.
#include <chrono>
#include <exception>
#include <utility>

#include "Orvin2Shared/CoreManagers/SessionManager.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/CancellableWait.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Paths/FileUrl.h"
#include "VardaProToolsKit/Errors/PTSLError.h"
#include "VardaProToolsKit/Errors/SessionContentError.h"
#include "VardaProToolsKit/Envelope/ProToolsImportErrors.h"

namespace orvin2 {

namespace {

using varda::protools::PTSLError;
using varda::protools::SessionInfo;

// What the failure of an open or create request says about the session it asked for.
enum class Refusal {
  none,        // no failure, or Pro Tools was not reached: only the poll can tell
  indefinite,  // refused, but Pro Tools often carries such a request out all the same ("timed out", "busy")
  definitive,  // rejected as asked (a bad path or name): it will not be carried out
};

Refusal refusalOf(const std::exception_ptr& error) {
  if (!error) return Refusal::none;
  try {
    std::rethrow_exception(error);
  } catch (const PTSLError& failure) {
    if (failure.kind() != PTSLError::Kind::commandFailed) return Refusal::none;
    return varda::protools::ProToolsImportErrors::isRejectedParameter(failure.message()) ? Refusal::definitive
                                                                                        : Refusal::indefinite;
  } catch (...) {
    return Refusal::none;
  }
}

}  // namespace

SessionLoadFailure SessionManager::loadFailureFor(const std::exception& error) {
  SessionLoadFailure failure;
  if (dynamic_cast<const varda::protools::SessionContentError*>(&error) != nullptr) {
    failure.kind = SessionLoadFailure::Kind::aafUnsupported;
    failure.message = std::string(kAafUnsupportedMessage);
  } else {
    failure.kind = SessionLoadFailure::Kind::generic;
    failure.message = userMessage(error);
  }
  return failure;
}

void SessionManager::waitForOpen(std::unique_lock<std::mutex>& lock, const std::shared_ptr<OpenInFlight>& flight,
                                 std::stop_token stop) {
  platform::waitCancellable(lock, openEnded_, stop, [&flight] { return flight->done; });
}

void SessionManager::openSession(const std::filesystem::path& sessionFile, std::stop_token stop) {
  const std::filesystem::path target = normalizedPath(sessionFile);
  std::unique_lock lock(mutex_);
  ++openRequesters_;
  // Leaves under the lock on every path, as the last touch of the manager (see ~SessionManager).
  struct Leave {
    SessionManager& manager;
    std::unique_lock<std::mutex>& lock;
    ~Leave() {
      if (!lock.owns_lock()) lock.lock();
      --manager.openRequesters_;
      manager.openEnded_.notify_all();
    }
  } leave{*this, lock};
  while (openInFlight_) {
    const std::shared_ptr<OpenInFlight> flight = openInFlight_;
    if (flight->url == target) {
      Log::ptsl().notice("openSession: '{}' is already opening — joining that open", sessionFile.filename().string());
      waitForOpen(lock, flight, stop);
      if (flight->error) std::rethrow_exception(flight->error);
      return;
    }
    Log::ptsl().notice("openSession: superseding the open of '{}' with '{}'", flight->url.filename().string(),
                       sessionFile.filename().string());
    flight->stop.request_stop();
    waitForOpen(lock, flight, stop);
    if (openInFlight_ == flight) openInFlight_.reset();
  }

  auto flight = std::make_shared<OpenInFlight>();
  flight->url = target;
  openInFlight_ = flight;
  lock.unlock();

  // The open runs on a thread of its own, so a requester that stops waiting leaves it running for
  // the others; only a superseding request (its stop source) or the manager's end cancels it.
  const bool started = tasks_.spawn([this, flight, sessionFile](std::stop_token managerStop) {
    std::stop_callback endWithManager(managerStop, [flight] { flight->stop.request_stop(); });
    std::exception_ptr error;
    try {
      performOpen(sessionFile, flight->stop.get_token());
    } catch (...) {
      error = std::current_exception();
    }
    {
      std::lock_guard done(mutex_);
      flight->done = true;
      flight->error = error;
      if (openInFlight_ == flight) openInFlight_.reset();
    }
    openEnded_.notify_all();
  });

  lock.lock();
  if (!started) {
    flight->done = true;
    flight->error = std::make_exception_ptr(platform::CancellationError());
    if (openInFlight_ == flight) openInFlight_.reset();
    openEnded_.notify_all();
  }
  waitForOpen(lock, flight, stop);
  if (openInFlight_ == flight) openInFlight_.reset();
  if (flight->error) std::rethrow_exception(flight->error);
}

void SessionManager::performOpen(const std::filesystem::path& url, std::stop_token stop) {
  platform::checkCancellation(stop);
  const std::filesystem::path normalized = normalizedPath(url);
  std::int64_t attempt;
  {
    std::lock_guard lock(mutex_);
    attempt = ++loadAttempt_;
    lastAttemptedSessionURL_ = url;
    loadPhase_ = LoadPhase::opening();
    if (loadedTracksSessionPath_ != normalized) {
      loadedAudioTrackNames_.clear();
      loadedStereoPairs_.clear();
      loadedEditorOrder_.clear();
      loadedTracksSessionPath_.reset();
      loadedSession_.reset();
    }
  }
  notifyObserver();

  try {
    std::exception_ptr refusal;
    if (proToolsRuns()) {
      try {
        repository_.openSession(url, stop);
      } catch (const platform::CancellationError&) {
        throw;
      } catch (const std::exception& error) {
        Log::ptsl().notice("openSession: open returned '{}' — deferring to the readiness poll",
                           varda::protools::describeFailure(error));
        // A refusal goes to the readiness poll, which may end early when Pro Tools stays idle without it.
        if (refusalOf(std::current_exception()) != Refusal::none) refusal = std::current_exception();
      }
    } else {
      Log::ptsl().notice("openSession: Pro Tools isn't running — launching it with '{}'", url.filename().string());
      if (!launchProTools(url, stop)) throw CoreError::automationFailed(std::string(kLaunchFailedForOpenMessage));
    }
    waitForSession(url, refusal, std::nullopt, std::nullopt, stop);
    publish(LoadPhase::idle(), attempt);
  } catch (const platform::CancellationError&) {
    throw platform::CancellationError();
  } catch (const std::exception& error) {
    SessionLoadFailure failure = loadFailureFor(error);
    failure.sessionURL = platform::FileUrl(url);
    publish(LoadPhase::failed(std::move(failure)), attempt);
    throw;
  }
}

void SessionManager::publish(const LoadPhase& phase, std::int64_t attempt) {
  {
    std::lock_guard lock(mutex_);
    if (attempt != loadAttempt_) {
      Log::ptsl().debug("openSession: dropping a stale phase from attempt {} (current: {})", attempt, loadAttempt_);
      return;
    }
    loadPhase_ = phase;
  }
  notifyObserver();
}

void SessionManager::waitForSession(const std::filesystem::path& url, const std::exception_ptr& pendingError,
                                    const std::optional<std::string>& describing,
                                    const std::optional<ImportProgressReporter>& reporter, std::stop_token stop) {
  using std::chrono::duration_cast;
  const std::filesystem::path target = normalizedPath(url);
  const std::string fileName = url.filename().string();
  const platform::Clock::TimePoint start = sleeper_.now();
  const platform::Clock::TimePoint deadline =
      start + duration_cast<platform::Clock::Duration>(settings_.sessionWaitTimeout);
  const auto modalProbeInterval = duration_cast<platform::Clock::Duration>(settings_.modalProbeInterval);
  std::uint64_t pollIntervalMs = settings_.sessionWaitInitialPollMs;
  std::optional<platform::Clock::TimePoint> lastDialogProbe;
  std::optional<std::string> lastDialog;
  bool proToolsGone = false;
  const Refusal refusal = refusalOf(pendingError);
  // Dialog probes in a row that found Pro Tools idle: no dialog, nothing loading.
  int idleProbes = 0;

  const auto elapsedSeconds = [&] {
    return static_cast<long>(duration_cast<std::chrono::seconds>(sleeper_.now() - start).count());
  };
  const auto report = [&](const std::optional<std::string>& dialog) {
    if (!describing || !reporter) return;
    std::string detail = *describing + "… " + std::to_string(elapsedSeconds()) + "s";
    if (dialog) detail += " — Pro Tools is asking: “" + *dialog + "”";
    reporter->update(ImportPhase::preparingSession, detail, 0, 0);
  };

  for (bool first = true; sleeper_.now() < deadline; first = false) {
    if (!first) pollIntervalMs = std::min(pollIntervalMs * 2, settings_.sessionWaitMaxPollMs);
    platform::checkCancellation(stop);
    if (processIsAlive_()) {
      if (repository_.hasOpenSession(stop)) {
        const std::uint64_t ticket = takeReadTicket();
        const std::optional<SessionInfo> session = repository_.currentSessionInfo(stop);
        if (session && session->path && normalizedPath(*session->path) == target) {
          publishSession(session, ticket);
          Log::ptsl().info("waitForSession: '{}' became readable after {}s", fileName, elapsedSeconds());
          return;
        }
      }
      std::optional<std::string> dialog = lastDialog;
      const bool probing = !lastDialogProbe || sleeper_.now() - *lastDialogProbe >= modalProbeInterval;
      if (probing) {
        lastDialogProbe = sleeper_.now();
        dialog = blockingModalDescription_();
        if (dialog && lastDialog && *dialog == *lastDialog) {
          Log::ptsl().error("waitForSession: Pro Tools is stuck on a dialog while opening '{}' — '{}' (after {}s)",
                            fileName, *dialog, elapsedSeconds());
          throw CoreError::automationFailed("Pro Tools is showing a dialog — “" + *dialog +
                                            "”. Answer it in Pro Tools, then try again.");
        }
      }
      // A refused request may still be carried out, so the poll decides. It ends early only when
      // Pro Tools is idle without the session and either rejected the request as asked, or has
      // stayed idle at consecutive dialog probes.
      if (refusal != Refusal::none) {
        const bool idle = !dialog && !proToolsIsLoading_();
        if (probing) idleProbes = idle ? idleProbes + 1 : 0;
        if (idle && (refusal == Refusal::definitive || idleProbes >= kRefusedIdleProbes)) {
          const std::string message = userMessage(pendingError);
          Log::ptsl().error("waitForSession: Pro Tools refused '{}' and is idle — '{}' (after {}s)", fileName,
                            message, elapsedSeconds());
          throw CoreError::automationFailed(message);
        }
      }
      report(dialog);
      lastDialog = dialog;
      proToolsGone = false;
    } else {
      if (proToolsGone) {
        Log::ptsl().error("waitForSession: Pro Tools quit while waiting for '{}' (after {}s)", fileName,
                          elapsedSeconds());
        throw CoreError::automationFailed("Pro Tools quit before “" + url.stem().string() +
                                          "” was ready. Reopen Pro Tools and try again.");
      }
      report(lastDialog);
      proToolsGone = true;
    }
    sleeper_.sleepFor(std::chrono::milliseconds(pollIntervalMs), stop);
  }

  const long timeoutSeconds = static_cast<long>(settings_.sessionWaitTimeout.count());
  Log::ptsl().error("waitForSession: '{}' didn't become readable within {}s (PTSL listening at give-up: {})", fileName,
                    timeoutSeconds, ptslIsListening_() ? 1 : 0);
  throw timeoutError(fileName, settings_.sessionWaitTimeout, pendingError, ptslIsListening_());
}

}  // namespace orvin2
