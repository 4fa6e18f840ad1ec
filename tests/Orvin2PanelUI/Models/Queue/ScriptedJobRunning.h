// ScriptedJobRunning: the job queue's daemon client for tests, with the real client's semantics and a
// script of what the helper answers.
//
// As the real client: ensureRunning() ends once the helper is "connected" or could not be reached
// (unavailableMessage() then says why); run() and runExport() return their stream at once, refuse
// with one "notConnected" or "busy" failure, and hold at most one active run; a run ends with its
// result or failure, after which the stream ends; dropConnection() ends the active run with
// "disconnected"; cancelRun() sends nothing without an active run, otherwise the helper answers on a
// later turn of the event loop with its "cancelled" failure; a consumer that stops reading cancels
// nothing. waitForFreeRunSlot() waits until the test frees the slot (freeRunSlot()), a cancelRun()
// ends the wait as cancelled and a dropped connection as lost. Every answer reaches the queue through the event loop, never inside the call that
// caused it.
//
// Each started run takes the next RunScript, whose events are sent one per turn of the event loop;
// a run without a script stays open until the test delivers events or drops the connection. The
// journal records what the helper saw, in order ("run Import", "cancel", "retry 2", ...).
#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <QCoro/QCoroTask>

#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "Orvin2PanelUI/Models/Queue/PanelJobRunning.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelClientPromise.h"

namespace orvin2::testsupport {

class ScriptedJobRunning final : public PanelJobRunning {
 public:
  using AnyEvent = std::variant<PanelRunEvent, PanelExportEvent>;
  struct Unit {};

  struct RunScript {
    std::vector<AnyEvent> events;
    // After the events: the connection drops (the run fails "disconnected").
    bool dropConnectionAfter = false;
    // After the events: the stream ends without a result or a failure.
    bool endWithoutAnswer = false;
  };

  static constexpr const char* kNotConnectedMessage = "The Orvin 2 helper isn't running. Reopen the panel to start it.";
  static constexpr const char* kBusyMessage = "A run is already in progress.";
  static constexpr const char* kDisconnectedMessage = "the Orvin 2 helper connection closed";
  static constexpr const char* kCancelledMessage = "The request was cancelled.";

  // --- the script -----------------------------------------------------------------------------
  std::deque<RunScript> scripts;
  // One answer per helper start, in order: a message when the helper cannot be reached. With none
  // left the helper connects.
  std::deque<std::optional<std::string>> startAnswers;
  // false: the helper publishes no state, so nothing tells when its run slot is free.
  bool tellsWhenTheSlotIsFree = true;
  // The answer of the next routing retries; by default everything failed (everythingFailed).
  std::optional<RoutingPassResult> retryAnswer;

  // Holds helper starts (or routing retries) until released.
  void holdHelperStarts() { startGate_.emplace(); }
  void releaseHelperStarts() { release(startGate_); }
  void holdRetries() { retryGate_.emplace(); }
  void releaseRetries() { release(retryGate_); }

  // --- what happened --------------------------------------------------------------------------
  std::vector<std::string> journal;
  std::vector<PanelRunRequest> importRequests;
  std::vector<PanelExportRequest> exportRequests;
  int helperStarts = 0;
  int cancelsSent = 0;

  bool hasActiveRun() const { return activeImport_.has_value() || activeExport_.has_value(); }

  // Delivers `event` to the active run of its kind; a result or failure ends the run.
  void deliver(AnyEvent event) {
    if (auto* import = std::get_if<PanelRunEvent>(&event)) {
      sendTo(activeImport_, std::move(*import));
    } else {
      sendTo(activeExport_, std::get<PanelExportEvent>(std::move(event)));
    }
  }

  // As the helper's client does when it goes: a run still under way ends as a lost connection, so
  // that nothing waits on it for ever.
  ~ScriptedJobRunning() override { dropConnection(); }

  // The connection closes: the active run ends with "disconnected" and the next start reconnects.
  void dropConnection() {
    connected_ = false;
    endSlotWait(RunSlotWait::lost);
    journal.push_back("connection closed");
    const PanelRunFailure failure{"disconnected", kDisconnectedMessage};
    sendTo(activeImport_, PanelRunEvent(failure));
    sendTo(activeExport_, PanelExportEvent(failure));
  }

  // --- PanelJobRunning ------------------------------------------------------------------------
  QCoro::Task<void> ensureRunning() override {
    ++helperStarts;
    if (startGate_) {
      const auto gate = *startGate_;
      co_await gate.wait();
    }
    if (connected_) co_return;
    std::optional<std::string> answer;
    if (!startAnswers.empty()) {
      answer = startAnswers.front();
      startAnswers.pop_front();
    }
    unavailable_ = answer;
    connected_ = !answer.has_value();
  }

  std::optional<std::string> unavailableMessage() const override { return connected_ ? std::nullopt : unavailable_; }

  PanelRunStream run(const PanelRunRequest& request, bool isOrganize) override {
    PanelRunStream stream;
    if (const auto refused = refusal()) {
      stream.send(*refused);
      stream.close();
      return stream;
    }
    importRequests.push_back(request);
    journal.push_back((isOrganize ? "organize " : "run ") + request.title);
    activeImport_ = stream;
    play();
    return stream;
  }

  PanelExportStream runExport(const PanelExportRequest& request) override {
    PanelExportStream stream;
    if (const auto refused = refusal()) {
      stream.send(*refused);
      stream.close();
      return stream;
    }
    exportRequests.push_back(request);
    journal.push_back("export " + request.title);
    activeExport_ = stream;
    play();
    return stream;
  }

  // Waits for the test's freeRunSlot() (or a cancelRun(), or a dropped connection).
  QCoro::Task<RunSlotWait> waitForFreeRunSlot() override {
    journal.push_back("wait for the run slot");
    if (!connected_) co_return RunSlotWait::lost;
    if (!tellsWhenTheSlotIsFree) co_return RunSlotWait::unknown;
    slotWait_.emplace();
    const auto wait = *slotWait_;
    const RunSlotWait how = co_await wait.wait();
    co_return how;
  }
  bool isWaitingForRunSlot() const { return slotWait_.has_value(); }
  // The helper says its run slot is free.
  void freeRunSlot() { endSlotWait(RunSlotWait::free); }

  void cancelRun() override {
    if (slotWait_) {
      journal.push_back("cancel the wait");
      endSlotWait(RunSlotWait::cancelled);
      return;
    }
    if (!hasActiveRun() || !connected_) return;
    ++cancelsSent;
    journal.push_back("cancel");
    later([this] {
      const PanelRunFailure failure{"cancelled", kCancelledMessage};
      sendTo(activeImport_, PanelRunEvent(failure));
      sendTo(activeExport_, PanelExportEvent(failure));
    });
  }

  QCoro::Task<RoutingPassResult> retryRouting(std::vector<RouteAssignment> assignments, double timeoutSeconds) override {
    journal.push_back("retry " + std::to_string(assignments.size()) + " in " + std::to_string(static_cast<int>(timeoutSeconds)) + " s");
    if (retryGate_) {
      const auto gate = *retryGate_;
      co_await gate.wait();
    }
    journal.push_back("retry answered");
    if (retryAnswer) co_return *retryAnswer;
    co_return everythingFailed(assignments);
  }

  // What the client answers for a retry that reached no helper: every assignment, and the distinct
  // routes among them in ascending order.
  static RoutingPassResult everythingFailed(const std::vector<RouteAssignment>& assignments) {
    std::set<std::string> buses;
    for (const RouteAssignment& assignment : assignments) buses.insert(assignment.route);
    return RoutingPassResult{{buses.begin(), buses.end()}, assignments};
  }

 private:
  static void later(std::function<void()> step) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(step), Qt::QueuedConnection);
  }

  void endSlotWait(RunSlotWait how) {
    if (!slotWait_) return;
    auto wait = *slotWait_;
    slotWait_.reset();
    wait.resolve(how);
  }

  static void release(std::optional<varda::panelkit::PanelClientPromise<Unit>>& gate) {
    if (!gate) return;
    auto opened = *gate;
    gate.reset();
    opened.resolve(Unit{});
  }

  std::optional<PanelRunFailure> refusal() const {
    if (!connected_) return PanelRunFailure{"notConnected", kNotConnectedMessage};
    if (hasActiveRun()) return PanelRunFailure{"busy", kBusyMessage};
    return std::nullopt;
  }

  template <class Event>
  static bool ends(const Event& event) {
    return !std::holds_alternative<std::variant_alternative_t<0, Event>>(event);
  }

  template <class Event>
  void sendTo(std::optional<varda::panelkit::PanelClientChannel<Event>>& run, Event event) {
    if (!run) return;
    const bool last = ends(event);
    run->send(std::move(event));
    if (last) finishRun(run);
  }

  template <class Event>
  static void finishRun(std::optional<varda::panelkit::PanelClientChannel<Event>>& run) {
    run->close();
    run.reset();
  }

  // Plays the next script into the run just started, one step per turn of the event loop.
  void play() {
    if (scripts.empty()) return;
    RunScript script = std::move(scripts.front());
    scripts.pop_front();
    for (AnyEvent& event : script.events) later([this, event = std::move(event)]() mutable { deliver(std::move(event)); });
    if (script.dropConnectionAfter) later([this] { dropConnection(); });
    if (script.endWithoutAnswer) {
      later([this] {
        if (activeImport_) finishRun(activeImport_);
        if (activeExport_) finishRun(activeExport_);
      });
    }
  }

  bool connected_ = false;
  std::optional<std::string> unavailable_;
  std::optional<varda::panelkit::PanelClientChannel<PanelRunEvent>> activeImport_;
  std::optional<varda::panelkit::PanelClientChannel<PanelExportEvent>> activeExport_;
  std::optional<varda::panelkit::PanelClientPromise<Unit>> startGate_;
  std::optional<varda::panelkit::PanelClientPromise<Unit>> retryGate_;
  std::optional<varda::panelkit::PanelClientPromise<RunSlotWait>> slotWait_;
};

}  // namespace orvin2::testsupport
