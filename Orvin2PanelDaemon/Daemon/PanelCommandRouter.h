// PanelCommandRouter: the helper's answer to every product request that reaches it over the panel
// socket, and the keeper of the helper's published state.
//
// The kit's server hands the router each product request as an opcode, a request id, the body and
// a progress function. The router turns the opcode into an Orvin2Command, applies the gates the
// command needs (the single run slot, Accessibility trust, the shutting-down flag, decoding the
// body), then calls the command's handler or answers itself (readState, analytics). A refusal is a
// PanelRouterFailure whose code and message come from Orvin2RequestRefusal; a cancellation passes
// up unchanged. A command the helper cannot do (its handler is missing, or the service handler
// does not serve it) is refused as unknown ("this helper does not implement command 9") before
// any gate: it asks for no Accessibility, claims no run slot and publishes no state.
//
// Gates, in order:
//   runImport, runOrganize   claim the run slot; Accessibility; decode; body kind matches opcode
//   runExport                claim the run slot; decode (without Accessibility the export runs,
//                            and its prints that bypass effects fail, the others delivered)
//   readTemplate             Accessibility; claim the run slot; decode (a request without a
//                            body, or with an empty path, reads the open session)
//   discoverRoutes           Accessibility (an undecodable body is served as scope `all`)
//   retryRouting             Accessibility; decode
//   classify, account        decode
//   readState, analytics     none
//   claimFinishedJobs        decode, when it has a body
// A refused gate after the claim releases the slot again. The run slot is released when its
// handler ends, whatever the outcome. A failed import, organize or export becomes "runFailed"
// with the failure's user-facing text, which is also kept as the last error until the next claim.
//
// Jobs nobody heard end. An import, organize or export whose panel closed runs on (see
// outlivesItsConnection); when it ends, the server tells endedUnheard, and the router keeps the job's
// request and ending on the finished-job shelf and publishes its state, whose finishedJobs count
// tells the panels connected, and every panel that connects later, to claim them. A claim with a
// body (PanelFinishedJobsClaim) first forgets the jobs the panel says it received, publishing the
// state when that changed the count, then answers every job still kept that no other connection
// holds, with its id, and those become its connection's: a job stays until a panel has said it
// holds it, and is shown to one panel at a time, so two panels that claim at once never both show
// it. When a connection closes holding jobs it never confirmed, they are free again and the state
// is published, so a panel still connected claims them (as does every panel that connects later).
// A claim without a body, an older panel's, hands over the jobs no other connection holds and
// forgets them.
//
// State. The router publishes a PanelDaemonState (Accessibility trust asked at that moment, busy,
// the running request's id, the last error, the finished jobs kept) on every claim and every
// release of the run slot and when it keeps a finished job, and at no other time. Publication happens on the claiming or releasing thread, into the server's one
// ordered state queue, serialised with the state change it reports: panels receive the states in
// the order the slot changed hands, a run's busy state before any of its progress, and its idle
// state before its reply, so a panel never sees "busy" after the run it watches has ended.
//
// Progress. Each handler receives a progress function that forwards synchronously to the server's
// ordered per-request queue and is closed when the handler returns: a report made after that is
// dropped, so no progress frame can follow the request's reply.
//
// Driving the workstation. The run slot admits one job (import, organize, export, template read)
// at a time, but it does not keep the workstation to itself: route discovery and routing retry need
// no slot and run on their own request threads, so they may drive the workstation while a job is
// driving it. One rule keeps their gestures apart, and every handler and driver follows it: each
// gesture sequence on the workstation's user interface (Accessibility actions, synthetic keys and
// clicks, windows, menus and dialogs: the run of gestures that must find the interface as its own
// earlier gestures left it) takes the helper's one WorkstationGate for the length of that sequence
// and no longer (the rule in full is in WorkstationGate.h), so two sequences never interleave,
// they run in the order they asked, and a job lets a route discovery in between two of its
// sequences rather than after the whole job. Work
// that only reads or writes through the scripting interface takes no gate and stays concurrent. A
// sequence that waits for the gate waits cancellably (its request's stop token), and never asks
// for the run slot or for another request while it holds the gate. The composition root owns the
// gate (DaemonContainer::workstationGate()) and hands it to the drivers; the router itself never
// takes it.
//
// Threads: every member may be called from any thread, several requests at once (the server runs
// each request on its own thread; cancel, shutdownWhenIdle, connectionClosed and attach on its
// executor, or with its lock held, and return promptly). The router's state is guarded by its own
// lock, which is never held while a handler runs or while a state is being delivered.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

#include "Orvin2PanelDaemon/Daemon/AccessibilityTrust.h"
#include "Orvin2PanelDaemon/Daemon/AnalyticsRequestSink.h"
#include "Orvin2PanelDaemon/Daemon/ExportRequestHandler.h"
#include "Orvin2PanelDaemon/Daemon/FinishedJobShelf.h"
#include "Orvin2PanelDaemon/Daemon/RunRequestHandler.h"
#include "Orvin2PanelDaemon/Daemon/ServiceRequestHandler.h"
#include "Orvin2Shared/Models/Export/ExportData.h"
#include "Orvin2Shared/PanelWire/PanelDaemonState.h"
#include "Platform/Coding/Value.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelStatePublishingRouter.h"

namespace orvin2 {

class PanelCommandRouter final : public varda::panelkit::PanelStatePublishingRouter {
 public:
  // What the router serves requests with. `accessibility` is required; a missing handler makes its
  // commands unknown to this helper; a missing analytics sink drops the panel's usage reports.
  struct Services {
    std::shared_ptr<const AccessibilityTrust> accessibility;
    std::shared_ptr<RunRequestHandler> runs;
    std::shared_ptr<ExportRequestHandler> exports;
    std::shared_ptr<ServiceRequestHandler> services;
    std::shared_ptr<AnalyticsRequestSink> analytics;
    // Where jobs that end after their panel closed are kept for the next panel; without it they
    // are only logged and claimFinishedJobs is unknown.
    std::shared_ptr<FinishedJobShelf> finishedJobs;
  };

  // Idle, not draining, no last error, no publisher. Throws std::invalid_argument without
  // `services.accessibility`.
  explicit PanelCommandRouter(Services services);

  PanelCommandRouter(const PanelCommandRouter&) = delete;
  PanelCommandRouter& operator=(const PanelCommandRouter&) = delete;

  // Serves one request of `connection` (see the type comment). Returns the encoded reply body;
  // throws PanelRouterFailure, platform::CancellationError, or what a service handler throws.
  platform::Data routeFrom(ConnectionID connection, varda::panelkit::PanelOpcode opcode, std::uint64_t requestId,
                           const platform::Data& payload, const Progress& progress, std::stop_token stop) override;
  // The same for a request of no connection (kNoConnection), which never closes.
  platform::Data route(varda::panelkit::PanelOpcode opcode, std::uint64_t requestId, const platform::Data& payload,
                       const Progress& progress, std::stop_token stop) override;
  static constexpr ConnectionID kNoConnection = 0;

  // Frees the finished jobs shown to `connection` and not confirmed, and publishes when there were
  // any, so the panels still connected claim them. Publishes without the ordering lock (the server
  // holds its own, which a delivery waits for): it changes nothing of the run slot, and the state
  // it builds is delivered before any state built after it.
  void connectionClosed(ConnectionID connection) noexcept override;

  // Only logs "cancel for request <id>" to the helper's process log: the server has already
  // stopped the request's token, which the handler notices.
  void cancel(std::uint64_t requestId) noexcept override;

  // From now on every run slot claim is refused with "shuttingDown"; runs in progress go on and
  // requests that need no run slot are still served. Publishes nothing. Undone only by
  // resumeTakingWork.
  void shutdownWhenIdle() noexcept override;
  // A panel came while the helper drained: runs are taken again.
  void resumeTakingWork() noexcept override;

  // Imports, organizes and exports go on when their panel closes: the user started them and would
  // lose the rest of the job. A template read or any other request stops with its connection.
  bool outlivesItsConnection(varda::panelkit::PanelOpcode opcode) const noexcept override;

  // Keeps a job whose panel closed before it ended on the finished-job shelf and publishes.
  void endedUnheard(const UnheardEnding& ending) noexcept override;

  // Keeps `publisher`, replacing any earlier one. Publishes nothing.
  void attach(varda::panelkit::PanelStatePublisher publisher) noexcept override;

  // Whether a run holds the run slot; the idle watchdog keeps the helper alive while it does.
  bool isBusy() const;

  // The state as readState answers it now (Accessibility trust asked at this moment).
  PanelDaemonState state() const;

 private:
  class RunSlot;

  platform::Data runImportOrOrganize(Orvin2Command command, std::uint64_t requestId, const platform::Data& payload,
                                     const Progress& progress, std::stop_token stop);
  platform::Data runExport(std::uint64_t requestId, const platform::Data& payload, const Progress& progress,
                           std::stop_token stop);
  platform::Data readTemplate(std::uint64_t requestId, const platform::Data& payload, const Progress& progress,
                              std::stop_token stop);

  // Runs an import, organize or export job whose slot is held: its progress closes when it ends;
  // success clears the last error; a cancellation or a PanelRouterFailure passes unchanged; any
  // other failure is recorded as the last error and thrown as "runFailed" with its user-facing
  // text (a CoreError's localized description, otherwise what()).
  using Job = std::function<platform::Data(const Progress&)>;
  platform::Data runJob(const Progress& progress, const Job& job);
  platform::Data analytics(const platform::Data& payload);
  platform::Data claimFinishedJobs(ConnectionID connection, const platform::Data& payload);

  // Whether the helper has what `command` needs: its handler, and for a service request a service
  // handler that serves it.
  bool implements(Orvin2Command command) const;
  // Throws "axNotTrusted" unless the process is trusted now.
  void requireAccessibility() const;
  // Grants the slot to `requestId` and publishes, or throws "shuttingDown" / "busy".
  RunSlot claimRunSlot(std::uint64_t requestId);
  // Clears the slot and publishes; never throws.
  void releaseRunSlot() noexcept;
  // Records a failed run's message as the last error (the caller throws "runFailed").
  void recordRunFailure(const std::string& message);
  void clearLastError();
  // Publishes the state as it is now; the caller holds publicationMutex_ (connectionClosed, which
  // the server calls holding its own lock, cannot: see there).
  void publishCurrentState() noexcept;

  const Services services_;

  // Held across a state change of the run slot and the delivery of the state it produced, so that
  // deliveries happen in the order of the changes. Taken before stateMutex_; never taken by the
  // members the server calls on its executor (a delivery waits for that executor).
  std::mutex publicationMutex_;
  mutable std::mutex stateMutex_;
  std::optional<std::uint64_t> runningRequestId_;
  std::optional<std::string> lastError_;
  bool draining_ = false;
  std::optional<varda::panelkit::PanelStatePublisher> publisher_;
};

}  // namespace orvin2
