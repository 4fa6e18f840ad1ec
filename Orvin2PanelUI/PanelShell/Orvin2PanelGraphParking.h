// Orvin2PanelGraphParking: the one slot in which a released panel graph waits, for the parking
// period, for a view asked for under a new instance id to adopt it, so that the panel's session
// (loaded session, editor tracks, queued and running jobs, helper connection) carries over when the
// host reopens the panel under another instance.
//
// park() puts a graph the kit let go of in the slot and starts its timer; when the period ends
// with the graph still there, the slot lets go of it and closes it for good. adoptOrBuild() takes
// the parked graph when it was parked less than the period ago, and otherwise closes a stale one
// for good and builds a new graph. The slot holds one graph: a graph parked while another waits
// displaces it, and the displaced graph is closed for good at once, as if its time had run out, so
// that its helper connection ends with a shutdown rather than being cut.
//
// The timer holds its graph weakly: only the slot (and the kit while it holds the graph) keeps a
// parked graph alive. Time is measured on the injected clock; timers run on the thread of the
// context object. The process's parking (shared()) uses the steady clock; tests make their own.
//
// Main thread only.
#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "Platform/Concurrency/Sleeper.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelClockTimers.h"

namespace orvin2 {

class Orvin2PanelGraph;

class Orvin2PanelGraphParking {
 public:
  static constexpr std::chrono::seconds kParkingPeriod{5};
  static constexpr std::string_view kReleasedText =
      "PanelGraph RELEASED \u2014 parked for 5 seconds in case the host asks again under a new instance";
  static constexpr std::string_view kAdoptedText =
      "PanelGraph ADOPTED \u2014 the host asked again under a new instance; the session carries over";

  using Build = std::function<std::shared_ptr<Orvin2PanelGraph>()>;

  // `clock` and `context` must outlive the parking.
  Orvin2PanelGraphParking(platform::Sleeper& clock, QObject& context);
  Orvin2PanelGraphParking(const Orvin2PanelGraphParking&) = delete;
  Orvin2PanelGraphParking& operator=(const Orvin2PanelGraphParking&) = delete;

  // The process's parking, made on first use on the main thread; never destroyed. Its parked graph
  // is discarded (destroyed without its close, its worker threads joined) when the host's
  // application object goes, as the kit's graph store does with its graphs.
  static Orvin2PanelGraphParking& shared();

  // The parked graph, adopted, when it was parked less than the period ago; otherwise a graph from
  // `build`, after closing a stale parked graph for good. The slot is empty afterwards.
  std::shared_ptr<Orvin2PanelGraph> adoptOrBuild(const Build& build);
  // Parks `graph`: into the slot, the time noted, its timer started. A graph waiting there is
  // closed for good.
  void park(std::shared_ptr<Orvin2PanelGraph> graph);

  // The graph in the slot, or null.
  Orvin2PanelGraph* parked() const { return slot_ ? slot_->graph.get() : nullptr; }

  // What the host's application object going does with the parked graph: discards it, and then
  // runs the calls its helper client posted to the application as it went (discardingPostedCalls).
  void discard();
  // Runs the calls posted to the application object now. A helper client that goes answers every
  // request still waiting on it as a lost connection, and each answer resumes its request through
  // such a call: an application being destroyed would drop them, leaving each request and the
  // answer it waits for holding each other (and the client's memory) to the end of the process.
  static void runPostedCalls();

 private:
  struct Slot {
    std::shared_ptr<Orvin2PanelGraph> graph;
    platform::Clock::TimePoint parkedAt;
    varda::panelkit::PanelClockTimers::Id timer = 0;
  };

  // Empties the slot and answers what it held.
  std::optional<Slot> take();
  void timeUp(const std::weak_ptr<Orvin2PanelGraph>& graph);

  std::optional<Slot> slot_;
  // Last, so that no timer runs once the slot is going.
  varda::panelkit::PanelClockTimers timers_;
};

}  // namespace orvin2
