#include "Orvin2PanelDaemon/Daemon/PanelCommandRouter.h"

#include <chrono>
#include <exception>
#include <stdexcept>
#include <utility>

#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Orvin2PanelDaemon/CoreUtils/DaemonLog.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2Shared/PanelWire/Orvin2RequestRefusal.h"
#include "Orvin2Shared/PanelWire/Orvin2Wire.h"
#include "Orvin2Shared/PanelWire/PanelAccountReply.h"
#include "Orvin2Shared/PanelWire/PanelFinishedJob.h"
#include "Orvin2Shared/PanelWire/PanelFinishedJobsClaim.h"
#include "Orvin2Shared/PanelWire/PanelRoutesRequest.h"
#include "Platform/Coding/BinaryPropertyList.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Concurrency/CancellationError.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelRouterFailure.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodec.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodecError.h"

namespace orvin2 {

using varda::panelkit::PanelCodec;
using varda::panelkit::PanelDaemonRouter;
using varda::panelkit::PanelOpcode;
using varda::panelkit::PanelProgress;
using varda::panelkit::PanelRouterFailure;
using varda::panelkit::PanelStatePublisher;

namespace {

[[noreturn]] void refuse(const Orvin2RequestRefusal& refusal) {
  throw PanelRouterFailure(refusal.code, refusal.message);
}

[[noreturn]] void refuseUnknown(PanelOpcode opcode) { refuse(Orvin2RequestRefusal::unknownCommand(opcode.rawValue)); }

// The body of `command` decoded with the kit's codec, or "badPayload" naming the codec's error.
// The codec reports every decoding failure as malformedPropertyList and keeps no cause, so the
// panel learns nothing about the body beyond that it did not decode.
template <class Body>
Body decodeBody(Orvin2Command command, const platform::Data& payload) {
  using varda::panelkit::PanelCodecError;
  try {
    return PanelCodec::decode<Body>(payload);
  } catch (const PanelCodecError& error) {
    refuse(Orvin2RequestRefusal::badPayload(command, PanelCodecError::name(error.kind())));
  } catch (const std::exception&) {
    // A body's own checks that throw something else: the same undecodable body to the panel.
    refuse(Orvin2RequestRefusal::badPayload(
        command, PanelCodecError::name(PanelCodecError::Kind::malformedPropertyList)));
  }
}

// The progress function a handler is given: forwards to the server's function until closed, and
// drops every report from then on. close() waits for a report being forwarded, so once it returns
// nothing more reaches the request's queue.
class ClosingProgress {
 public:
  explicit ClosingProgress(const PanelDaemonRouter::Progress& target) : shared_(std::make_shared<Shared>(target)) {}
  ~ClosingProgress() { close(); }
  ClosingProgress(const ClosingProgress&) = delete;
  ClosingProgress& operator=(const ClosingProgress&) = delete;

  PanelDaemonRouter::Progress function() const {
    return [shared = shared_](const PanelProgress& update) {
      std::lock_guard lock(shared->mutex);
      if (shared->open && shared->target) shared->target(update);
    };
  }

  void close() noexcept {
    std::lock_guard lock(shared_->mutex);
    shared_->open = false;
  }

 private:
  struct Shared {
    explicit Shared(PanelDaemonRouter::Progress progress) : target(std::move(progress)) {}
    std::mutex mutex;
    bool open = true;
    PanelDaemonRouter::Progress target;
  };
  std::shared_ptr<Shared> shared_;
};

}  // namespace

// Holds the run slot for one request; releases it (and publishes) when it ends.
class PanelCommandRouter::RunSlot {
 public:
  explicit RunSlot(PanelCommandRouter& router) : router_(&router) {}
  RunSlot(RunSlot&& other) noexcept : router_(std::exchange(other.router_, nullptr)) {}
  RunSlot& operator=(RunSlot&&) = delete;
  RunSlot(const RunSlot&) = delete;
  RunSlot& operator=(const RunSlot&) = delete;
  ~RunSlot() {
    if (router_ != nullptr) router_->releaseRunSlot();
  }

 private:
  PanelCommandRouter* router_;
};

PanelCommandRouter::PanelCommandRouter(Services services) : services_(std::move(services)) {
  if (!services_.accessibility) throw std::invalid_argument("PanelCommandRouter needs an Accessibility trust check");
}

platform::Data PanelCommandRouter::route(PanelOpcode opcode, std::uint64_t requestId, const platform::Data& payload,
                                         const Progress& progress, std::stop_token stop) {
  return routeFrom(kNoConnection, opcode, requestId, payload, progress, stop);
}

platform::Data PanelCommandRouter::routeFrom(ConnectionID connection, PanelOpcode opcode, std::uint64_t requestId,
                                             const platform::Data& payload, const Progress& progress,
                                             std::stop_token stop) {
  const std::optional<Orvin2Command> command = commandForOpcode(opcode.rawValue);
  // Before any gate: a command this helper cannot do touches neither trust, slot nor state.
  if (!command || !implements(*command)) refuseUnknown(opcode);

  switch (*command) {
    case Orvin2Command::runImport:
    case Orvin2Command::runOrganize:
      return runImportOrOrganize(*command, requestId, payload, progress, stop);
    case Orvin2Command::runExport:
      return runExport(requestId, payload, progress, stop);
    case Orvin2Command::readTemplate:
      return readTemplate(requestId, payload, progress, stop);
    case Orvin2Command::discoverRoutes:
      requireAccessibility();
      return services_.services->discoverRoutes(PanelRoutesRequest::scopeToServe(payload), stop);
    case Orvin2Command::retryRouting: {
      requireAccessibility();
      const auto request = decodeBody<PanelRetryRoutingRequest>(*command, payload);
      return services_.services->retryRouting(request, stop);
    }
    case Orvin2Command::classify: {
      const auto request = decodeBody<PanelClassifyRequest>(*command, payload);
      return services_.services->classify(request, stop);
    }
    case Orvin2Command::account: {
      const auto request = decodeBody<PanelAccountRequest>(*command, payload);
      return services_.services->account(request, stop);
    }
    case Orvin2Command::readState:
      return PanelCodec::encode(state());
    case Orvin2Command::analytics:
      return analytics(payload);
    case Orvin2Command::claimFinishedJobs:
      return claimFinishedJobs(connection, payload);
  }
  refuseUnknown(opcode);
}

bool PanelCommandRouter::implements(Orvin2Command command) const {
  switch (command) {
    case Orvin2Command::runImport:
    case Orvin2Command::runOrganize:
      return services_.runs != nullptr;
    case Orvin2Command::runExport:
      return services_.exports != nullptr;
    case Orvin2Command::readTemplate:
    case Orvin2Command::discoverRoutes:
    case Orvin2Command::retryRouting:
    case Orvin2Command::classify:
    case Orvin2Command::account:
      return services_.services != nullptr && services_.services->serves(command);
    case Orvin2Command::readState:
    case Orvin2Command::analytics:
      return true;
    case Orvin2Command::claimFinishedJobs:
      return services_.finishedJobs != nullptr;
  }
  return false;
}

platform::Data PanelCommandRouter::claimFinishedJobs(ConnectionID connection, const platform::Data& payload) {
  FinishedJobShelf& shelf = *services_.finishedJobs;
  // An older panel cannot say it has the jobs: those no other panel is showing are its at once.
  if (payload.empty()) {
    PanelFinishedJobsReply reply{shelf.takeAll(connection)};
    if (!reply.jobs.empty()) daemonLog().notice("{} finished job(s) handed to a panel", reply.jobs.size());
    return PanelCodec::encode(reply);
  }
  const auto claim = decodeBody<PanelFinishedJobsClaim>(Orvin2Command::claimFinishedJobs, payload);
  const std::size_t forgotten = claim.received.empty() ? 0 : shelf.forget(claim.received);
  // Shown to this panel alone until it says it has them or goes.
  PanelFinishedJobsReply reply{shelf.lease(connection)};
  if (forgotten > 0) {
    daemonLog().notice("{} finished job(s) taken in by a panel", forgotten);
    // The other panels read the count again: the jobs are had.
    std::lock_guard order(publicationMutex_);
    publishCurrentState();
  } else if (!reply.jobs.empty()) {
    daemonLog().notice("{} finished job(s) shown to a panel", reply.jobs.size());
  }
  return PanelCodec::encode(reply);
}

platform::Data PanelCommandRouter::runImportOrOrganize(Orvin2Command command, std::uint64_t requestId,
                                                       const platform::Data& payload, const Progress& progress,
                                                       std::stop_token stop) {
  RunSlot slot = claimRunSlot(requestId);
  requireAccessibility();
  const auto request = decodeBody<PanelRunRequest>(command, payload);
  if (request.payload.isOrganize != (command == Orvin2Command::runOrganize)) {
    refuse(Orvin2RequestRefusal::payloadMismatch(command, request.payload.isOrganize));
  }
  return runJob(progress, [&](const Progress& jobProgress) {
    return services_.runs->run(command, requestId, request, jobProgress, stop);
  });
}

platform::Data PanelCommandRouter::runExport(std::uint64_t requestId, const platform::Data& payload,
                                             const Progress& progress, std::stop_token stop) {
  RunSlot slot = claimRunSlot(requestId);
  // No trust asked: an export runs through the scripting interface, and a print that bypasses its
  // effects through the Bounce Mix dialog fails on its own, the others delivered (see the driver).
  const auto request = decodeBody<PanelExportRequest>(Orvin2Command::runExport, payload);
  return runJob(progress, [&](const Progress& jobProgress) {
    return services_.exports->run(requestId, request, jobProgress, stop);
  });
}

platform::Data PanelCommandRouter::runJob(const Progress& progress, const Job& job) {
  ClosingProgress jobProgress(progress);
  try {
    platform::Data reply = job(jobProgress.function());
    jobProgress.close();
    clearLastError();
    return reply;
  } catch (const platform::CancellationError&) {
    throw;
  } catch (const PanelRouterFailure&) {
    throw;
  } catch (const CoreError& error) {
    recordRunFailure(error.localizedDescription());
    refuse(Orvin2RequestRefusal::runFailed(error.localizedDescription()));
  } catch (const std::exception& error) {
    recordRunFailure(error.what());
    refuse(Orvin2RequestRefusal::runFailed(error.what()));
  }
}

platform::Data PanelCommandRouter::readTemplate(std::uint64_t requestId, const platform::Data& payload,
                                                const Progress& progress, std::stop_token stop) {
  requireAccessibility();
  RunSlot slot = claimRunSlot(requestId);
  // A request without a body, or with an empty path, reads the session open in the workstation; a
  // body that does not decode is refused like any other command's, before the workstation is touched.
  const auto request =
      payload.empty() ? PanelTemplateRequest{} : decodeBody<PanelTemplateRequest>(Orvin2Command::readTemplate, payload);
  ClosingProgress readProgress(progress);
  platform::Data reply = services_.services->readTemplate(requestId, request, readProgress.function(), stop);
  readProgress.close();
  return reply;
}

platform::Data PanelCommandRouter::analytics(const platform::Data& payload) {
  std::optional<PanelAnalyticsRequest> request;
  try {
    request = platform::decodeValue<PanelAnalyticsRequest>(platform::BinaryPropertyList::decode(payload));
  } catch (const std::exception&) {
    // An undecodable report is dropped: analytics never fails the panel.
  }
  if (request && services_.analytics) services_.analytics->handle(*request);
  return PanelCodec::encode(PanelAccountReply{});
}

void PanelCommandRouter::cancel(std::uint64_t requestId) noexcept {
  daemonLog().notice("cancel for request {}", requestId);
}

bool PanelCommandRouter::outlivesItsConnection(PanelOpcode opcode) const noexcept {
  const std::optional<Orvin2Command> command = commandForOpcode(opcode.rawValue);
  return command == Orvin2Command::runImport || command == Orvin2Command::runOrganize ||
         command == Orvin2Command::runExport;
}

void PanelCommandRouter::endedUnheard(const UnheardEnding& ending) noexcept {
  const std::optional<Orvin2Command> command = commandForOpcode(ending.opcode.rawValue);
  const std::string_view name = command ? platform::rawValue(*command) : std::string_view("?");
  daemonLog().notice("request {} ({}) ended after its panel closed: {}", ending.requestId, name,
                     ending.result ? std::string("result") : ending.errorCode + ": " + ending.errorMessage);
  if (!services_.finishedJobs || !outlivesItsConnection(ending.opcode)) return;
  PanelFinishedJob job{.command = ending.opcode.rawValue,
                       .request = ending.request,
                       .result = ending.result,
                       .endedAt = platform::Date::fromUnixTime(std::chrono::duration<double>(
                                      std::chrono::system_clock::now().time_since_epoch())
                                      .count())};
  if (!ending.result) {
    job.errorCode = ending.errorCode;
    job.errorMessage = ending.errorMessage;
  }
  services_.finishedJobs->keep(std::move(job));
  std::lock_guard order(publicationMutex_);
  publishCurrentState();
}

void PanelCommandRouter::connectionClosed(ConnectionID connection) noexcept {
  if (!services_.finishedJobs) return;
  const std::size_t freed = services_.finishedJobs->release(connection);
  if (freed == 0) return;
  daemonLog().notice("{} finished job(s) left unconfirmed by a panel that went", freed);
  // The count is the same, but the panels still connected read it again and claim what is free.
  // Not under publicationMutex_: a delivery under way there waits for the server's lock, held here.
  publishCurrentState();
}

void PanelCommandRouter::shutdownWhenIdle() noexcept {
  {
    std::lock_guard lock(stateMutex_);
    if (draining_) return;
    draining_ = true;
  }
  // With the exit's own line, this tells a helper that never drained from one slow to end.
  try {
    daemonLog().notice("taking no new work: the helper drains");
  } catch (...) {
  }
}

void PanelCommandRouter::resumeTakingWork() noexcept {
  std::lock_guard lock(stateMutex_);
  draining_ = false;
}

void PanelCommandRouter::attach(PanelStatePublisher publisher) noexcept {
  std::lock_guard lock(stateMutex_);
  publisher_ = std::move(publisher);
}

bool PanelCommandRouter::isBusy() const {
  std::lock_guard lock(stateMutex_);
  return runningRequestId_.has_value();
}

PanelDaemonState PanelCommandRouter::state() const {
  const bool trusted = services_.accessibility->isTrusted();
  const std::int64_t finished = services_.finishedJobs ? services_.finishedJobs->count() : 0;
  std::lock_guard lock(stateMutex_);
  return PanelDaemonState{.axTrusted = trusted,
                          .isBusy = runningRequestId_.has_value(),
                          .currentRequestId = runningRequestId_,
                          .lastError = lastError_,
                          .finishedJobs = finished};
}

void PanelCommandRouter::requireAccessibility() const {
  if (!services_.accessibility->isTrusted()) {
    refuse(Orvin2RequestRefusal::axNotTrusted(Orvin2Wire::kHelperDisplayName));
  }
}

PanelCommandRouter::RunSlot PanelCommandRouter::claimRunSlot(std::uint64_t requestId) {
  std::lock_guard order(publicationMutex_);
  {
    std::lock_guard lock(stateMutex_);
    // Draining is checked first: a helper that is finishing says so even while a run is active.
    if (draining_) refuse(Orvin2RequestRefusal::shuttingDown());
    if (runningRequestId_) refuse(Orvin2RequestRefusal::busy(*runningRequestId_));
    runningRequestId_ = requestId;
    lastError_.reset();
  }
  RunSlot slot(*this);
  publishCurrentState();
  return slot;
}

void PanelCommandRouter::releaseRunSlot() noexcept {
  std::lock_guard order(publicationMutex_);
  {
    std::lock_guard lock(stateMutex_);
    runningRequestId_.reset();
  }
  publishCurrentState();
}

void PanelCommandRouter::recordRunFailure(const std::string& message) {
  std::lock_guard lock(stateMutex_);
  lastError_ = message;
}

void PanelCommandRouter::clearLastError() {
  std::lock_guard lock(stateMutex_);
  lastError_.reset();
}

void PanelCommandRouter::publishCurrentState() noexcept {
  std::optional<PanelStatePublisher> publisher;
  {
    std::lock_guard lock(stateMutex_);
    publisher = publisher_;
  }
  if (!publisher) return;
  try {
    publisher->publish(state());
  } catch (const std::exception&) {
    // A state that cannot be built is not published; the next change publishes afresh.
  }
}

}  // namespace orvin2
