// The manager's state, its publication by read tickets, and the watching that keeps the current
// session up to date: the initial refresh, the watcher's events and the safety poll.
#include "Orvin2Shared/CoreManagers/SessionManager.h"

#include <exception>
#include <string_view>
#include <system_error>
#include <utility>

#include "Orvin2Shared/CoreManagers/PTSLPortProbe.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/CancellationError.h"
#include "VardaProToolsKit/Errors/PTSLError.h"
#include "VardaProToolsKit/Models/ProToolsSessionEvent.h"

namespace orvin2 {

namespace {

using varda::protools::ProToolsSessionEvent;
using varda::protools::SessionInfo;

std::string sessionManagerPathText(const SessionInfo& session) {
  return session.path ? session.path->string() : std::string("no path");
}

}  // namespace

SessionManager::SessionManager(Dependencies dependencies, Settings settings)
    : automation_(dependencies.automation),
      repository_(dependencies.sessionInfoRepository),
      watcher_(dependencies.watcher),
      templateStaging_(dependencies.templateStaging),
      launcher_(dependencies.launcher),
      sleeper_(dependencies.sleeper),
      probe_(dependencies.probe),
      processIsAlive_(std::move(dependencies.processIsAlive)),
      ptslIsListening_(std::move(dependencies.ptslIsListening)),
      blockingModalDescription_(std::move(dependencies.blockingModalDescription)),
      proToolsIsLoading_(std::move(dependencies.proToolsIsLoading)),
      settings_(settings) {
  // The defaults are filled in here so that later code can call all four functions without testing
  // them for empty. This one captures the manager itself, which is sound because the class cannot
  // be copied.
  if (!processIsAlive_) processIsAlive_ = [this] { return proToolsRuns(); };
  if (!ptslIsListening_) ptslIsListening_ = [] { return ptslPortAcceptsConnections(); };
  if (!blockingModalDescription_) blockingModalDescription_ = [] { return std::optional<std::string>(); };
  if (!proToolsIsLoading_) proToolsIsLoading_ = [] { return false; };
}

SessionManager::~SessionManager() {
  Log::ptsl().debug("SessionManager: deinit — stopping the watch, the safety poll and any open in flight");
  // Must come before the wait below: a requester leaves once its open has ended, so waiting first
  // could last as long as the open does.
  tasks_.stopAndJoin();
  // Every open has ended now, so its requesters are waking up; let them leave first.
  std::unique_lock lock(mutex_);
  openEnded_.wait(lock, [this] { return openRequesters_ == 0; });
}

// --- Observable state ---

std::optional<SessionInfo> SessionManager::currentSession() const {
  std::lock_guard lock(mutex_);
  return currentSession_;
}

LoadPhase SessionManager::loadPhase() const {
  std::lock_guard lock(mutex_);
  return loadPhase_;
}

std::int64_t SessionManager::loadAttempt() const {
  std::lock_guard lock(mutex_);
  return loadAttempt_;
}

std::optional<std::filesystem::path> SessionManager::lastAttemptedSessionURL() const {
  std::lock_guard lock(mutex_);
  return lastAttemptedSessionURL_;
}

std::vector<std::string> SessionManager::loadedAudioTrackNames() const {
  std::lock_guard lock(mutex_);
  return loadedAudioTrackNames_;
}

std::vector<StereoTrackPair> SessionManager::loadedStereoPairs() const {
  std::lock_guard lock(mutex_);
  return loadedStereoPairs_;
}

void SessionManager::recordLoadedEditorOrder(std::vector<std::string> trackNames) {
  std::lock_guard lock(mutex_);
  loadedEditorOrder_ = std::move(trackNames);
}

std::vector<std::string> SessionManager::loadedEditorOrder() const {
  std::lock_guard lock(mutex_);
  return loadedEditorOrder_;
}

std::optional<std::filesystem::path> SessionManager::loadedTracksSessionPath() const {
  std::lock_guard lock(mutex_);
  return loadedTracksSessionPath_;
}

std::optional<PlannedSession> SessionManager::loadedSession() const {
  std::lock_guard lock(mutex_);
  return loadedSession_;
}

// Rebuilds the loaded session from the path, or leaves none when there is no path. The name is the
// current session's when both are the same file, otherwise the file's stem: /s/Mix.ptx gives
// "Mix".
void SessionManager::rememberLoadedSessionLocked() {
  loadedSession_.reset();
  if (!loadedTracksSessionPath_) return;
  const std::filesystem::path& path = *loadedTracksSessionPath_;
  std::string name = path.stem().string();
  // The stored path is already normalised, so the current one must be too; a session reached
  // through a link would otherwise not match.
  if (currentSession_ && currentSession_->path && normalizedPath(*currentSession_->path) == path) {
    name = currentSession_->name;
  }
  loadedSession_ = PlannedSession{std::move(name), path, SessionFileIdentity::of(path)};
}

void SessionManager::setObserver(std::function<void()> observer) {
  std::lock_guard lock(observerMutex_);
  observer_ = std::move(observer);
}

void SessionManager::notifyObserver() {
  // Held during the call, so setObserver waits for a running observer to return, and an observer
  // that called setObserver would block on its own lock.
  std::lock_guard lock(observerMutex_);
  if (observer_) observer_();
}

void SessionManager::recordLoadedTracks(std::vector<std::string> audioTrackNames,
                                        std::vector<StereoTrackPair> stereoPairs,
                                        const std::filesystem::path& sessionFile) {
  {
    // The lists, the path and the loaded session change under one lock. The scope ends before the
    // observer runs, because the observer may call the accessors, which take the same mutex.
    std::lock_guard lock(mutex_);
    loadedAudioTrackNames_ = std::move(audioTrackNames);
    loadedStereoPairs_ = std::move(stereoPairs);
    // The editor's order describes the previous tracks, so it must not outlive them; a caller
    // records the new order after this call.
    loadedEditorOrder_.clear();
    loadedTracksSessionPath_ = normalizedPath(sessionFile);
    rememberLoadedSessionLocked();
  }
  notifyObserver();
}

void SessionManager::recordLoadedTracks(std::vector<std::string> audioTrackNames,
                                        std::vector<StereoTrackPair> stereoPairs) {
  {
    std::lock_guard lock(mutex_);
    loadedAudioTrackNames_ = std::move(audioTrackNames);
    loadedStereoPairs_ = std::move(stereoPairs);
    loadedEditorOrder_.clear();
    // Reset first, so that a current session without a path leaves no path here instead of the
    // previous tracks' one.
    loadedTracksSessionPath_.reset();
    if (currentSession_ && currentSession_->path) loadedTracksSessionPath_ = normalizedPath(*currentSession_->path);
    rememberLoadedSessionLocked();
  }
  notifyObserver();
}

std::filesystem::path SessionManager::normalizedPath(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
  // When links cannot be resolved, the path as given is still tidied: /a/b/../c.ptx becomes
  // /a/c.ptx.
  if (error) resolved = path;
  return resolved.lexically_normal();
}

bool SessionManager::proToolsRuns() const { return !launcher_.runningBundleIdentifiers().empty(); }

// --- Reads and publication ---

std::uint64_t SessionManager::takeReadTicket() {
  std::lock_guard lock(mutex_);
  // The first ticket is 1 while the published one starts at 0, so the first read can be published.
  // A ticket has to be taken before its read starts, since its number stands for the age of the
  // answer.
  return ++sessionReadTicket_;
}

SessionReading SessionManager::readSession(std::stop_token stop) {
  if (probe_ != nullptr) {
    SessionReading reading = probe_->read(stop);
    // A probe answers what an interrupted read amounts to; a stopped caller discards it.
    platform::checkCancellation(stop);
    return reading;
  }
  // Without a probe an empty answer means that no session is open; a failure of the repository
  // leaves as its exception, not as an unreadable reading.
  std::optional<SessionInfo> session = repository_.currentSessionInfo(stop);
  return session ? SessionReading::open(std::move(*session)) : SessionReading::noSession();
}

bool SessionManager::publishSession(const std::optional<SessionInfo>& session, std::uint64_t ticket) {
  {
    std::lock_guard lock(mutex_);
    // If read 4 starts, read 5 starts and 5 is published first, the late 4 is dropped here.
    // Equality is refused as well, so one ticket publishes at most once.
    if (publishedSessionReadTicket_ >= ticket) {
      Log::ptsl().debug("SessionManager: dropped stale read #{} — #{} is newer", ticket, publishedSessionReadTicket_);
      return false;
    }
    publishedSessionReadTicket_ = ticket;
    currentSession_ = session;
  }
  notifyObserver();
  return true;
}

std::optional<SessionInfo> SessionManager::refreshSession(int readinessRetries, std::uint64_t intervalMs,
                                                          UnreadablePolicy onUnreadable, std::stop_token stop) {
  // The count is of retries, not readings: 6 allows seven readings with six pauses between them.
  // Nothing is published for a failed reading until the last one.
  for (int attempt = 0; attempt <= readinessRetries; ++attempt) {
    const std::uint64_t ticket = takeReadTicket();
    const SessionReading reading = readSession(stop);
    if (const SessionInfo* session = reading.session()) {
      Log::ptsl().debug("SessionManager: refresh result → {}", session->name);
      // The result is ignored: the caller gets the session this call read even when a newer read
      // has already been published.
      publishSession(*session, ticket);
      return *session;
    }
    if (attempt < readinessRetries) {
      try {
        sleeper_.sleepFor(std::chrono::milliseconds(intervalMs), stop);
      } catch (const platform::CancellationError&) {
        // A stop during a pause ends quietly with nothing published, while one raised inside
        // readSession reaches the caller as an exception.
        return std::nullopt;
      }
      continue;
    }
    // keepCurrent spares the session only for an unreadable reading; noSession and
    // proToolsUnreachable clear it under either policy.
    if (reading.kind() == SessionReading::Kind::unreadable && onUnreadable == UnreadablePolicy::keepCurrent) {
      const std::optional<SessionInfo> current = currentSession();
      Log::ptsl().notice("SessionManager: refresh couldn't read Pro Tools — keeping '{}'",
                         current ? current->name : std::string("no session"));
    } else {
      Log::ptsl().debug("SessionManager: refresh result → nil (no session)");
      publishSession(std::nullopt, ticket);
    }
  }
  return std::nullopt;
}

void SessionManager::refreshSession(std::stop_token stop) {
  if (processIsAlive_()) {
    refreshSession(0, 0, UnreadablePolicy::keepCurrent, stop);
    return;
  }
  Log::ptsl().debug("SessionManager: refresh — Pro Tools isn't running → no session");
  // The ticket is taken after the process check, so a slower read that began earlier cannot bring
  // the old session back.
  publishSession(std::nullopt, takeReadTicket());
}

// --- Watching ---

void SessionManager::startWatching() {
  {
    std::lock_guard lock(mutex_);
    // Tested and set under one lock, so two callers at once cannot both start the loop.
    // stopWatching does not reset the flag.
    if (watching_) return;
    watching_ = true;
  }
  templateStaging_.sweepOrphans();
  watcher_.start();
  spawnWatchTask([this](std::stop_token stop) { runWatchLoop(stop); });
  startSafetyPoll();
}

void SessionManager::spawnWatchTask(std::function<void(std::stop_token)> body) {
  const std::stop_token watching = watchStop_.get_token();
  tasks_.spawn([watching, body = std::move(body)](std::stop_token managerStop) {
    // Joins the two stop tokens into one for the body. A callback whose token is already stopped
    // runs at once, so a task spawned late still sees the stop. The callbacks are declared after
    // the source they refer to and are therefore destroyed before it.
    std::stop_source either;
    std::stop_callback onManager(managerStop, [&either] { either.request_stop(); });
    std::stop_callback onWatching(watching, [&either] { either.request_stop(); });
    body(either.get_token());
  });
}

void SessionManager::stopWatching() {
  // Only requests the stop: the tasks may still be running when this returns, and the destructor
  // joins them.
  watchStop_.request_stop();
  watcher_.stop();
}

void SessionManager::runWatchLoop(std::stop_token stop) {
  try {
    Log::ptsl().debug("SessionManager: initial refresh");
    refreshSession(6, 250, UnreadablePolicy::keepCurrent, stop);
    const std::shared_ptr<varda::protools::ProToolsSessionEventStream> events = watcher_.events();
    // An empty result from the stream ends the loop just as a stop does.
    while (const std::optional<ProToolsSessionEvent> event = events->next(stop)) {
      Log::ptsl().debug("SessionManager: watcher event → {}", caseName(*event));
      switch (*event) {
        case ProToolsSessionEvent::opened:
        case ProToolsSessionEvent::created:
        case ProToolsSessionEvent::subscribed:
          // The session may not be readable yet when the event arrives, so up to six readings are
          // made, one second apart.
          refreshSession(5, 1000, UnreadablePolicy::keepCurrent, stop);
          break;
        case ProToolsSessionEvent::closed:
          // After a close, an unreadable answer counts as no session, so the closed one does not
          // stay on display.
          refreshSession(0, 0, UnreadablePolicy::clear, stop);
          break;
        case ProToolsSessionEvent::proToolsQuit:
          // The one-argument overload looks at the process first: if it is gone the session is
          // cleared without a read, otherwise a single reading decides.
          refreshSession(stop);
          break;
      }
    }
  } catch (const platform::CancellationError&) {
    // The manager is going away.
  } catch (const std::exception& error) {
    // The watcher's sequence never fails; a failing collaborator must not end the process.
    Log::ptsl().error("SessionManager: watching ended on an error: {}", varda::protools::describeFailure(error));
  }
}

void SessionManager::startSafetyPoll() {
  // A zero or negative period would make the loop below poll without a pause.
  if (!settings_.safetyPollInterval || settings_.safetyPollInterval->count() <= 0) return;
  {
    std::lock_guard lock(mutex_);
    if (safetyPollStarted_) return;
    safetyPollStarted_ = true;
  }
  const auto interval = std::chrono::duration_cast<platform::Clock::Duration>(*settings_.safetyPollInterval);
  spawnWatchTask([this, interval](std::stop_token stop) {
    try {
      while (!stop.stop_requested()) {
        // Sleeping comes first, so the first poll runs one full interval after the start and
        // leaves the initial refresh time to finish.
        sleeper_.sleepFor(interval, stop);
        pollSessionOnce(stop);
      }
    } catch (const platform::CancellationError&) {
      // The manager is going away.
    } catch (const std::exception& error) {
      Log::ptsl().error("SessionManager: safety poll ended on an error: {}", varda::protools::describeFailure(error));
    }
  });
}

void SessionManager::pollSessionOnce(std::stop_token stop) {
  {
    std::lock_guard lock(mutex_);
    // Leaves before either streak is touched, so polls skipped during an open neither add to a
    // streak nor break it.
    if (openInFlight_) return;
  }
  if (!processIsAlive_()) {
    std::optional<std::uint64_t> clearTicket;
    std::string clearedName;
    {
      std::lock_guard lock(mutex_);
      // Misses of different kinds do not add up: no session, process gone, no session leaves each
      // streak at 1 or 0, and nothing is cleared.
      noSessionMissStreak_ = 0;
      ++processMissStreak_;
      // One miss is not enough; the second in a row clears. The streak keeps growing afterwards,
      // but with no current session there is nothing more to publish.
      if (processMissStreak_ >= 2 && currentSession_) {
        clearedName = currentSession_->name;
        // Incremented directly because takeReadTicket would lock the mutex that is already held
        // here.
        clearTicket = ++sessionReadTicket_;
      }
    }
    if (clearTicket) {
      Log::ptsl().notice("SessionManager: safety poll — Pro Tools is gone, clearing '{}'", clearedName);
      publishSession(std::nullopt, *clearTicket);
    }
    return;
  }
  std::uint64_t ticket;
  {
    std::lock_guard lock(mutex_);
    processMissStreak_ = 0;
    ticket = ++sessionReadTicket_;
  }
  const SessionReading reading = readSession(stop);
  switch (reading.kind()) {
    case SessionReading::Kind::open: {
      const SessionInfo& found = *reading.session();
      std::optional<SessionInfo> current;
      {
        std::lock_guard lock(mutex_);
        noSessionMissStreak_ = 0;
        current = currentSession_;
      }
      // An unchanged session is not published again, which spares the observer a call on every
      // poll.
      if (current && *current == found) return;
      Log::ptsl().notice("SessionManager: safety poll found '{}' [{}] — on screen was '{}'", found.name,
                         sessionManagerPathText(found), current ? current->name : std::string("no session"));
      publishSession(found, ticket);
      return;
    }
    case SessionReading::Kind::noSession: {
      std::optional<std::string> clearedName;
      {
        std::lock_guard lock(mutex_);
        ++noSessionMissStreak_;
        if (noSessionMissStreak_ >= 2 && currentSession_) clearedName = currentSession_->name;
      }
      if (clearedName) {
        Log::ptsl().notice("SessionManager: safety poll — Pro Tools has no session open, clearing '{}'", *clearedName);
        // This ticket dates from before the read, so a session that a newer read published in the
        // meantime is not wiped.
        publishSession(std::nullopt, ticket);
      }
      return;
    }
    case SessionReading::Kind::proToolsUnreachable:
    case SessionReading::Kind::unreadable:
      // These readings say nothing about the session, so the no-session streak stays as it is: no
      // session, unreadable, no session clears on the third poll.
      return;
  }
}

}  // namespace orvin2
