#include "VardaAAXPanelKit/AAXPanelWire/PanelRequestRegistry.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

#include "Platform/Concurrency/CancellationError.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodec.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelErrorFrame.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelFrameFlags.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelOpcode.h"

namespace varda::panelkit {

namespace {

std::int64_t checkedMaximumPending(std::int64_t maximumPending) {
  if (maximumPending < 1) {
    std::fprintf(stderr, "PanelRequestRegistry: maximumPending must be at least 1, got %lld\n",
                 static_cast<long long>(maximumPending));
    std::abort();
  }
  return maximumPending;
}

}  // namespace

PanelRequestRegistry::PanelRequestRegistry(std::int64_t maximumPending, platform::Sleeper& sleeper,
                                           std::uint64_t firstRequestId)
    : maximumPending_(checkedMaximumPending(maximumPending)),
      sleeper_(sleeper),
      nextRequestId_(firstRequestId),
      timeoutWorker_([this](std::stop_token stop) { runTimeouts(std::move(stop)); }) {}

PanelRequestRegistry::~PanelRequestRegistry() {
  timeoutWorker_.request_stop();
  if (timeoutWorker_.joinable()) timeoutWorker_.join();
}

std::size_t PanelRequestRegistry::pendingCount() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

std::size_t PanelRequestRegistry::waitingCount() const {
  std::lock_guard lock(mutex_);
  std::size_t count = 0;
  for (const auto& [id, request] : requests_) {
    if (request.waiter) ++count;
  }
  return count;
}

std::uint64_t PanelRequestRegistry::begin(platform::Clock::Duration timeout) { return begin(timeout, nullptr); }

std::uint64_t PanelRequestRegistry::begin(platform::Clock::Duration timeout, Completion completion) {
  std::lock_guard lock(mutex_);
  if (requests_.size() >= static_cast<std::size_t>(maximumPending_)) {
    throw PanelRequestRegistryError::capacityExceeded();
  }
  std::uint64_t candidate = nextRequestId_ == 0 ? 1 : nextRequestId_;
  const std::uint64_t start = candidate;
  for (;;) {
    nextRequestId_ = candidate == std::numeric_limits<std::uint64_t>::max() ? 1 : candidate + 1;
    if (!requests_.contains(candidate)) break;
    candidate = nextRequestId_;
    if (candidate == start) throw PanelRequestRegistryError::requestIDExhausted();
  }
  // Saturates at the end of time instead of overflowing for very long time-outs.
  const auto now = sleeper_.now();
  const auto deadline = timeout > platform::Clock::TimePoint::max() - now ? platform::Clock::TimePoint::max()
                                                                         : now + timeout;
  Request request;
  request.deadline = deadline;
  request.completion = std::move(completion);
  requests_.emplace(candidate, std::move(request));
  ++deadlineGeneration_;
  deadlinesChanged_.notify_all();
  return candidate;
}

platform::Data PanelRequestRegistry::waitForResult(std::uint64_t id) {
  std::unique_lock lock(mutex_);
  auto found = requests_.find(id);
  if (found == requests_.end()) throw PanelRequestRegistryError::unexpectedResponse(id, PanelOpcode::result);
  Request& request = found->second;
  if (request.terminal) {
    Terminal terminal = std::move(*request.terminal);
    requests_.erase(found);
    return deliver(std::move(terminal));
  }
  if (request.waiter || request.completion) throw PanelRequestRegistryError::duplicateTerminal(id);
  auto waiter = std::make_shared<Waiter>();
  request.waiter = waiter;
  waitersResumed_.wait(lock, [&] { return waiter->terminal.has_value(); });
  Terminal terminal = std::move(*waiter->terminal);
  lock.unlock();
  return deliver(std::move(terminal));
}

void PanelRequestRegistry::attachProgress(ProgressHandler handler, std::uint64_t id) {
  std::lock_guard lock(mutex_);
  auto found = requests_.find(id);
  if (found == requests_.end() || found->second.terminal) {
    throw PanelRequestRegistryError::unexpectedResponse(id, PanelOpcode::progress);
  }
  if (found->second.progressHandler) throw PanelRequestRegistryError::progressHandlerAlreadyAttached(id);
  found->second.progressHandler = std::move(handler);
}

void PanelRequestRegistry::receive(const PanelFrame& frame) {
  std::lock_guard order(receiveMutex_);
  std::optional<std::pair<ProgressHandler, PanelProgress>> delivery;
  {
    std::lock_guard lock(mutex_);
    auto found = requests_.find(frame.requestId);
    if (found == requests_.end()) return;
    if (frame.opcode == PanelOpcode::progress) {
      delivery = receiveProgressLocked(found->second, frame);
    } else {
      receiveTerminalLocked(frame);
    }
  }
  // Outside the books' lock, so a handler may use the registry; receiveMutex_ keeps frame order.
  if (delivery) delivery->first(delivery->second);
}

bool PanelRequestRegistry::cancel(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  return finishLocked(id, failure(PanelRequestRegistryError::cancelled(id)), Origin::local);
}

void PanelRequestRegistry::tearDown(std::exception_ptr error) {
  if (!error) error = std::make_exception_ptr(PanelRequestRegistryError::disconnected());
  std::lock_guard lock(mutex_);
  for (auto& [id, request] : requests_) {
    if (request.waiter) request.waiter->terminal = Terminal(error);
    if (request.completion) complete(request.completion, Terminal(error));
  }
  requests_.clear();
  waitersResumed_.notify_all();
}

platform::Data PanelRequestRegistry::deliver(Terminal terminal) {
  if (auto* error = std::get_if<std::exception_ptr>(&terminal)) std::rethrow_exception(*error);
  return std::get<platform::Data>(std::move(terminal));
}

void PanelRequestRegistry::complete(const Completion& completion, Terminal terminal) {
  if (auto* error = std::get_if<std::exception_ptr>(&terminal)) {
    completion({}, *error);
  } else {
    completion(std::get<platform::Data>(std::move(terminal)), nullptr);
  }
}

PanelRequestRegistry::Terminal PanelRequestRegistry::failure(const PanelRequestRegistryError& error) {
  return Terminal(std::make_exception_ptr(error));
}

// A waiter or a completion present takes the outcome and the entry goes. With nobody waiting, a helper's outcome is
// kept for a later wait (the time-out still runs), while a local one (time-out, cancellation)
// leaves nothing to collect. An entry that already holds an outcome ignores further responses, and
// a local outcome then drops the entry with what it held. Returns true when the outcome was taken.
bool PanelRequestRegistry::finishLocked(std::uint64_t id, Terminal terminal, Origin origin) {
  auto found = requests_.find(id);
  if (found == requests_.end()) return false;
  Request& request = found->second;
  if (request.terminal) {
    if (origin == Origin::local) requests_.erase(found);
    return false;
  }
  if (request.waiter) {
    request.waiter->terminal = std::move(terminal);
    requests_.erase(found);
    waitersResumed_.notify_all();
    return true;
  }
  if (request.completion) {
    const Completion completion = std::move(request.completion);
    requests_.erase(found);
    complete(completion, std::move(terminal));
    return true;
  }
  if (origin == Origin::response) {
    request.terminal = std::move(terminal);
  } else {
    requests_.erase(found);
  }
  return true;
}

void PanelRequestRegistry::receiveTerminalLocked(const PanelFrame& frame) {
  const std::uint64_t id = frame.requestId;
  if (frame.opcode == PanelOpcode::result) {
    if (frame.flags.contains(PanelFrameFlags::isError)) {
      finishLocked(id, failure(PanelRequestRegistryError::malformedResponse(id, PanelOpcode::result)),
                   Origin::response);
    } else {
      finishLocked(id, Terminal(frame.payload), Origin::response);
    }
    return;
  }
  if (frame.opcode == PanelOpcode::error) {
    std::optional<PanelErrorFrame> body;
    if (frame.flags.contains(PanelFrameFlags::payloadPlist) && frame.flags.contains(PanelFrameFlags::isError)) {
      try {
        body = PanelCodec::decode<PanelErrorFrame>(frame.payload);
      } catch (const PanelCodecError&) {
      }
    }
    finishLocked(id,
                 body ? failure(PanelRequestRegistryError::remote(id, std::move(*body)))
                      : failure(PanelRequestRegistryError::malformedResponse(id, PanelOpcode::error)),
                 Origin::response);
    return;
  }
  finishLocked(id, failure(PanelRequestRegistryError::unexpectedResponse(id, frame.opcode)), Origin::response);
}

// A progress for a request whose outcome arrived is ignored. Otherwise the frame must be a
// property-list body that is not an error, decode as progress, and move forward: total at least 1,
// completed at most total and not below the last accepted completed. Anything else ends the request
// as malformed, even though the helper may still send its result.
std::optional<std::pair<PanelRequestRegistry::ProgressHandler, PanelProgress>>
PanelRequestRegistry::receiveProgressLocked(Request& request, const PanelFrame& frame) {
  if (request.terminal) return std::nullopt;
  std::optional<PanelProgress> progress;
  if (frame.flags.contains(PanelFrameFlags::payloadPlist) && !frame.flags.contains(PanelFrameFlags::isError)) {
    try {
      progress = PanelCodec::decode<PanelProgress>(frame.payload);
    } catch (const PanelCodecError&) {
    }
  }
  const bool acceptable = progress && progress->total >= 1 && progress->completed <= progress->total &&
                          (!request.lastProgress || progress->completed >= request.lastProgress->completed);
  if (!acceptable) {
    const std::uint64_t id = frame.requestId;
    finishLocked(id, failure(PanelRequestRegistryError::malformedResponse(id, PanelOpcode::progress)),
                 Origin::response);
    return std::nullopt;
  }
  request.lastProgress = *progress;
  if (!request.progressHandler) return std::nullopt;
  return std::make_pair(request.progressHandler, *progress);
}

void PanelRequestRegistry::runTimeouts(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  try {
    for (;;) {
      const std::uint64_t generation = deadlineGeneration_;
      auto wake = platform::Clock::TimePoint::max();
      for (const auto& [id, request] : requests_) wake = std::min(wake, request.deadline);
      const bool changed = sleeper_.waitUntil(lock, deadlinesChanged_, wake, stop,
                                              [&] { return deadlineGeneration_ != generation; });
      if (!changed) expireDueLocked();
    }
  } catch (const platform::CancellationError&) {
    // The registry is going away.
  }
}

void PanelRequestRegistry::expireDueLocked() {
  const auto now = sleeper_.now();
  std::vector<std::uint64_t> due;
  for (const auto& [id, request] : requests_) {
    if (request.deadline <= now) due.push_back(id);
  }
  for (std::uint64_t id : due) {
    finishLocked(id, failure(PanelRequestRegistryError::timedOut(id)), Origin::local);
  }
}

}  // namespace varda::panelkit
