/*
 * One graph at a time waits in slot_ with its parking time and a running timer. Adoption,
 * displacement and discard take it out through take(), which also cancels the timer, while a
 * timeout empties the slot itself. Adoption checks the clock again, so a late timer cannot cause a
 * graph past its period to be handed out.
 */
#include "Orvin2PanelUI/PanelShell/Orvin2PanelGraphParking.h"

#include <QCoreApplication>

#include <utility>

#include "Orvin2PanelUI/PanelShell/Orvin2PanelGraph.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/SteadyClock.h"

namespace orvin2 {

Orvin2PanelGraphParking::Orvin2PanelGraphParking(platform::Sleeper& clock, QObject& context)
    : timers_(clock, context) {}

Orvin2PanelGraphParking& Orvin2PanelGraphParking::shared() {
  static QObject* const context = new QObject();
  static Orvin2PanelGraphParking* const parking = [] {
    auto* made = new Orvin2PanelGraphParking(platform::SteadyClock::shared(), *context);
    qAddPostRoutine([] { shared().discard(); });
    return made;
  }();
  return *parking;
}

std::shared_ptr<Orvin2PanelGraph> Orvin2PanelGraphParking::adoptOrBuild(const Build& build) {
  std::optional<Slot> parked = take();
  if (!parked) return build();
  // With a period of 5 seconds, a graph parked 4.9 seconds ago is adopted and one parked exactly 5
  // seconds ago is closed, even if its timer has not run yet.
  if (timers_.clock().now() - parked->parkedAt < kParkingPeriod) {
    Log::general().notice(kAdoptedText);
    return std::move(parked->graph);
  }
  parked->graph->closeForGood();
  return build();
}

void Orvin2PanelGraphParking::park(std::shared_ptr<Orvin2PanelGraph> graph) {
  if (graph == nullptr) return;
  Log::general().notice(kReleasedText);
  std::optional<Slot> displaced = take();
  // Parking the graph that already waits only restarts its period. Without this reset, the last
  // line would close the graph that was just put back in the slot.
  if (displaced && displaced->graph == graph) displaced.reset();
  Slot slot;
  slot.parkedAt = timers_.clock().now();
  slot.timer = timers_.startAfter(kParkingPeriod, [this, weak = std::weak_ptr<Orvin2PanelGraph>(graph)] { timeUp(weak); });
  slot.graph = std::move(graph);
  slot_ = std::move(slot);
  // Dropping it as it stands would cut its helper connection without a word: it ends as a graph
  // whose time ran out.
  if (displaced) displaced->graph->closeForGood();
}

void Orvin2PanelGraphParking::discard() {
  // The slot as it comes back goes at the end of this statement, and its graph with it.
  static_cast<void>(take());
  runPostedCalls();
}

void Orvin2PanelGraphParking::runPostedCalls() {
  if (QCoreApplication* application = QCoreApplication::instance()) {
    QCoreApplication::sendPostedEvents(application, QEvent::MetaCall);
  }
}

std::optional<Orvin2PanelGraphParking::Slot> Orvin2PanelGraphParking::take() {
  std::optional<Slot> taken = std::exchange(slot_, std::nullopt);
  if (taken) timers_.cancel(taken->timer);
  return taken;
}

void Orvin2PanelGraphParking::timeUp(const std::weak_ptr<Orvin2PanelGraph>& graph) {
  const std::shared_ptr<Orvin2PanelGraph> timedOut = graph.lock();
  if (timedOut == nullptr || !slot_ || slot_->graph != timedOut) return;
  // The check above leaves another graph in the slot alone. timedOut still holds this one, so
  // emptying the slot does not destroy it before its close.
  slot_.reset();
  timedOut->closeForGood();
}

}  // namespace orvin2
