/*
 * Runs session reads one at a time on a worker thread and turns whatever the client does,
 * exceptions included, into a reading. A caller queues an entry and waits; the worker takes the
 * oldest entry, talks to the client without holding the lock, stores the reading and wakes the
 * waiters. One mutex guards the queue and the entries, and one condition variable serves callers,
 * worker and diagnostics alike. A caller's stop token ends only its waiting, while the worker's
 * own token is the one handed to the client.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/PTSLSessionProbe.h"

#include <algorithm>
#include <string>
#include <utility>

#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/CancellationError.h"
#include "VardaProToolsKit/Envelope/ProToolsImportErrors.h"
#include "VardaProToolsKit/Errors/PTSLError.h"
#include "VardaProToolsKit/Session/SessionReadFailure.h"

namespace orvin2 {

namespace {

using varda::protools::PTSLError;

std::string_view sessionProbeReadingName(SessionReading::Kind kind) {
  switch (kind) {
    case SessionReading::Kind::open: return "open";
    case SessionReading::Kind::noSession: return "noSession";
    case SessionReading::Kind::proToolsUnreachable: return "proToolsUnreachable";
    case SessionReading::Kind::unreadable: return "unreadable";
  }
  return "unreadable";
}

// Ends the exchange's use of the client. The client's close never fails; should one throw all the
// same, the reading already stands and the probe must not throw.
void sessionProbeClose(varda::protools::PTSLClient& client) noexcept {
  try {
    client.close();
  } catch (...) {
  }
}

}  // namespace

// Caller and worker share ownership, so a caller that leaves early does not take away the entry
// the worker is about to fill. Both fields are read and written under the probe's mutex.
struct PTSLSessionProbe::PendingRead {
  bool finished = false;
  SessionReading reading = SessionReading::unreadable();
};

// The thread may run before this constructor returns. It is the last member, so the client, mutex,
// condition variable and queue it uses already exist.
PTSLSessionProbe::PTSLSessionProbe(std::shared_ptr<varda::protools::PTSLClient> client)
    : client_(std::move(client)), worker_([this](std::stop_token stop) { work(stop); }) {}

PTSLSessionProbe::~PTSLSessionProbe() = default;

SessionReading PTSLSessionProbe::read(std::stop_token stop) {
  if (stop.stop_requested()) return SessionReading::unreadable();
  const auto pending = std::make_shared<PendingRead>();
  std::unique_lock lock(mutex_);
  queue_.push_back(pending);
  // Waiters with different conditions share this variable, so all are woken; waking a single one
  // could pick another caller and leave the worker asleep.
  changed_.notify_all();
  // The wait releases the mutex and returns the condition's own value, so a reading that is
  // finished when the stop arrives is still delivered.
  if (changed_.wait(lock, stop, [&] { return pending->finished; })) return pending->reading;
  // Stopped: a read still waiting its turn leaves the queue, so its exchange never runs; one whose
  // exchange is under way lets it finish on the worker, and later reads still wait for it.
  const auto queued = std::find(queue_.begin(), queue_.end(), pending);
  // The entry is missing from the queue if the worker has already taken it; then there is nothing
  // to remove.
  if (queued != queue_.end()) queue_.erase(queued);
  changed_.notify_all();
  return SessionReading::unreadable();
}

void PTSLSessionProbe::waitForWaitingReads(std::size_t count) const {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return queue_.size() >= count; });
}

void PTSLSessionProbe::work(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  // After a stop request the wait returns whether the queue still holds entries, so the loop ends
  // only when it is empty. Entries left at that point are still answered, with a token that is
  // already stopped.
  while (changed_.wait(lock, stop, [&] { return !queue_.empty(); })) {
    const auto next = std::move(queue_.front());
    // Taken out before the exchange starts, so the entry no longer counts as waiting and a leaving
    // caller cannot withdraw it.
    queue_.pop_front();
    changed_.notify_all();
    // The client's calls may last long; with the lock held, no caller could queue a read or leave
    // on a stop meanwhile.
    lock.unlock();
    SessionReading reading = readOnce(*client_, stop);
    lock.lock();
    // Set under the lock together with the flag, so a caller that sees the flag also sees the
    // reading.
    next->reading = std::move(reading);
    next->finished = true;
    changed_.notify_all();
  }
}

SessionReading PTSLSessionProbe::readOnce(varda::protools::PTSLClient& client, std::stop_token stop) {
  try {
    client.connect(std::string(kCompanyName), std::string(kApplicationName), stop);
    varda::protools::SessionInfo session = client.sessionInfo(stop);
    // The helper cannot throw, so this close never leads into a handler below that would close a
    // second time.
    sessionProbeClose(client);
    return SessionReading::open(std::move(session));
  } catch (const platform::CancellationError&) {
    // Only the probe's own end stops an exchange; nobody is left to read what it says.
    sessionProbeClose(client);
    return SessionReading::unreadable();
  } catch (...) {
    sessionProbeClose(client);
    const std::exception_ptr error = std::current_exception();
    SessionReading reading = classify(error);
    if (reading.kind() == SessionReading::Kind::unreadable) {
      Log::ptsl().notice("session probe: Pro Tools did not answer — {}", varda::protools::describeError(error));
    } else {
      Log::ptsl().debug("session probe: {}", sessionProbeReadingName(reading.kind()));
    }
    return reading;
  }
}

SessionReading PTSLSessionProbe::classify(const std::exception_ptr& error) {
  // Rethrowing a null exception pointer is undefined behaviour, so null must be answered first.
  if (!error) return SessionReading::unreadable();
  try {
    std::rethrow_exception(error);
  } catch (const PTSLError& failure) {
    switch (failure.kind()) {
      case PTSLError::Kind::connectionFailed:
      case PTSLError::Kind::notConnected:
        return SessionReading::proToolsUnreachable();
      case PTSLError::Kind::noOpenSession:
        return SessionReading::noSession();
      case PTSLError::Kind::commandFailed:
        return varda::protools::ProToolsImportErrors::isNoOpenSession(failure.message()) ? SessionReading::noSession()
                                                                                         : SessionReading::unreadable();
      case PTSLError::Kind::timeout:
      case PTSLError::Kind::protocolVersionMismatch:
        return SessionReading::unreadable();
    }
    // Reached only by a kind value outside the cases above.
    return SessionReading::unreadable();
  } catch (...) {
    return SessionReading::unreadable();
  }
}

}  // namespace orvin2
