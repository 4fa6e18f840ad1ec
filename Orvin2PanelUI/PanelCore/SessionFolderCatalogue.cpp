/*
 * Reads the open session's folder track names over a scripting client and keeps the latest result
 * behind a mutex. refresh() gives the request a number and a stop source, then spawns a worker
 * that connects, lists the tracks, closes the client and filters the list; publish() drops a
 * result whose number has been overtaken. sessionPublished() turns a changed path into a refresh.
 * waitUntilIdle() sleeps on the in-flight count that refresh() raises and readFinished() lowers.
 */
#include "Orvin2PanelUI/PanelCore/SessionFolderCatalogue.h"

#include <exception>
#include <utility>

#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Logging/Logger.h"
#include "VardaProToolsKit/Models/TrackType.h"

namespace orvin2 {
namespace {

const platform::Logger& sessionFolderLog() {
  static const platform::Logger logger("com.varda.Orvin2", "general");
  return logger;
}

std::optional<std::filesystem::path> pathOf(const std::optional<varda::protools::SessionInfo>& session) {
  if (!session) return std::nullopt;
  return session->path;
}

}  // namespace

std::string SessionFolderCatalogue::ReadFailure::message() const {
  const std::string_view lead =
      kind == Kind::proToolsUnreachable ? kProToolsUnreachableMessage : kTrackListFailedMessage;
  return std::string(lead) + detail;
}

SessionFolderCatalogue::SessionFolderCatalogue(std::shared_ptr<varda::protools::PTSLClient> ptsl,
                                               CurrentSession currentSession, Observer observer)
    : ptsl_(std::move(ptsl)), currentSession_(std::move(currentSession)), observer_(std::move(observer)) {
  lastPath_ = pathOf(currentSession_());
}

SessionFolderCatalogue::~SessionFolderCatalogue() { reads_.stopAndJoin(); }

void SessionFolderCatalogue::refresh() {
  // The callback runs before the mutex is taken, so it may itself call into the catalogue without
  // deadlocking.
  const bool sessionOpen = currentSession_().has_value();
  std::uint64_t generation = 0;
  std::stop_source stop;
  {
    // Stopping the old read, numbering the new one and counting it form one step, so concurrent
    // refreshes agree on which is newest. Counting before the spawn keeps waitUntilIdle() from
    // seeing zero before the worker has begun.
    std::lock_guard lock(mutex_);
    currentRead_.request_stop();
    generation = ++generation_;
    currentRead_ = stop;
    if (sessionOpen) ++readsInFlight_;
  }
  if (!sessionOpen) {
    // The empty state takes a number too, so a read still finishing cannot bring the closed
    // session's folders back.
    publish(generation, State{});
    return;
  }
  const bool started = reads_.spawn([this, generation, stop](std::stop_token groupStop) {
    // The read stops for a newer refresh or for the catalogue's end, whichever comes first.
    std::stop_callback forward(groupStop, [stop]() mutable { stop.request_stop(); });
    try {
      ReadResult result = read(stop.get_token());
      // At shutdown the number is still the latest, so this check is what holds the result back;
      // for a newer refresh, publish() decides again under the lock.
      if (!stop.stop_requested()) publish(generation, State{std::move(result.folders), std::move(result.failure)});
    } catch (const platform::CancellationError&) {
      // Superseded or shutting down: nothing to publish.
    }
    // Comes after publish(), so a caller woken by waitUntilIdle() finds the result in place.
    readFinished();
  });
  // The worker will not run, so the count raised above is given back here.
  if (!started) readFinished();
}

void SessionFolderCatalogue::sessionPublished(const std::optional<varda::protools::SessionInfo>& session) {
  std::optional<std::filesystem::path> path = pathOf(session);
  {
    std::lock_guard lock(mutex_);
    if (path == lastPath_) return;
    lastPath_ = std::move(path);
  }
  // refresh() locks the same non-recursive mutex, so it is called after the block has released it.
  refresh();
}

SessionFolderCatalogue::State SessionFolderCatalogue::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

void SessionFolderCatalogue::waitUntilIdle() const {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return readsInFlight_ == 0; });
}

SessionFolderCatalogue::ReadResult SessionFolderCatalogue::read(std::stop_token stop) const {
  using varda::protools::TrackType;
  ReadResult result;
  try {
    ptsl_->connect(std::string(kCompanyName), std::string(kApplicationName), stop);
  } catch (const platform::CancellationError&) {
    ptsl_->close();
    throw;
  } catch (const std::exception& error) {
    ptsl_->close();
    sessionFolderLog().error("session folders: PTSL read failed — {}", error.what());
    result.failure = ReadFailure{ReadFailure::Kind::proToolsUnreachable, error.what()};
    return result;
  }

  std::vector<varda::protools::Track> tracks;
  try {
    tracks = ptsl_->getTrackList(stop);
  } catch (const platform::CancellationError&) {
    ptsl_->close();
    throw;
  } catch (const std::exception& error) {
    ptsl_->close();
    sessionFolderLog().error("session folders: track list read failed — {}", error.what());
    result.failure = ReadFailure{ReadFailure::Kind::trackListFailed, error.what()};
    return result;
  }
  ptsl_->close();

  for (const varda::protools::Track& track : tracks) {
    if (track.type == TrackType::basicFolder || track.type == TrackType::routingFolder) {
      result.folders.push_back(track.name);
    }
  }
  return result;
}

void SessionFolderCatalogue::publish(std::uint64_t generation, State state) {
  {
    std::lock_guard lock(mutex_);
    // With reads 4 and 5 started, generation_ is 5: a late result of read 4 stops here and the
    // observer is not called.
    if (generation != generation_) return;
    state_ = std::move(state);
  }
  if (observer_) observer_();
}

void SessionFolderCatalogue::readFinished() {
  std::lock_guard lock(mutex_);
  if (--readsInFlight_ == 0) idle_.notify_all();
}

}  // namespace orvin2
