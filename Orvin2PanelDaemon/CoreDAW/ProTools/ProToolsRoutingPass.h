// ProToolsRoutingPass: sets the outputs of a job's tracks in the workstation, one destination bus
// at a time, for the import and organize runs and for the panel's routing retry.
//
// The run collects one (track, route) assignment per track, filters them with routesToApply()
// against the route preflight's verdict, then hands them to routeGroupedByBus(). A route that names
// a routing folder becomes that folder's input bus (assignableBus()); the assignments are grouped
// by bus in order of first appearance and each bus is routed with one DAWRouting::setRoute call,
// 600 ms after the previous one. A bus that fails does not stop the pass: its assignments come back
// as failures, with the bus actually tried as their route, so that a retry asks for that bus.
// retryRouting() is the same pass over the assignments the panel sends back.
//
// Before any click the pass clears stray dialogs and a Strip Silence window left open (they would
// cover the output pop-ups); while Pro Tools' I/O Setup window is open it clicks nothing and
// reports every assignment as failed, so the user can retry once it is closed.
//
// Cancellation. The pass looks at the stop token before each bus and after each pause between two
// buses; once stopped it drives nothing more and hands back what failed so far together with the
// assignments it never tried (Outcome::unattempted), which were not routed and must not be counted
// as routed. The retry reports those as failures too, so the panel keeps offering them.
//
// Failure behaviour: nothing throws, not even on cancellation, except that with a session check in
// the job's context (a job's pass; the retry has none) each bus first checks the open session, and
// PlannedSessionCheck::Switched ends the pass before that bus is touched. Failures are logged in
// the automation log and reported in the outcome.
//
// Threads: made per job over the job's context (its collaborators must outlive it); runs on the
// job's thread and keeps no state between calls. The dialog clean-up before the pass is one gesture
// sequence and takes the workstation gate for itself; the folder-input reading and each setRoute
// take it themselves. Pauses go through the automator's Sleeper.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsJobContext.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/RoutePreflightVerdict.h"
#include "Orvin2Shared/Models/Jobs/RouteAssignment.h"
#include "Orvin2Shared/Models/Jobs/RoutingPassResult.h"
#include "Orvin2Shared/Models/Routes/DAWRouteDiscovery.h"

namespace orvin2 {

class ProToolsRoutingPass {
 public:
  // Between two consecutive routings, the most the pass waits for the last one's menu and window
  // to have gone and the workstation to be idle (ProToolsRouting::interfaceAtRest).
  static constexpr int kBusPauseMs = 600;
  static constexpr std::string_view kIOSetupTitle = "I/O Setup";

  // What one pass did.
  struct Outcome {
    // What failed: each failed bus once, in the order tried, and one assignment per track of a
    // failed bus with that bus as its route.
    RoutingPassResult failures;
    // Stopped by cancellation: the assignments of the buses never tried, in bus order, each with
    // the bus it would have been routed to. Empty when the pass ran to its end.
    std::vector<RouteAssignment> unattempted;
    // Tracks whose bus was routed.
    std::int64_t routedTrackCount = 0;
    // Whether a cancellation ended the pass before its last bus.
    bool cancelled = false;

    friend bool operator==(const Outcome&, const Outcome&) = default;
  };

  explicit ProToolsRoutingPass(const ProToolsJobContext& context);

  // The assignments to route, in input order: none when no route could be judged; otherwise those
  // of tracks not in `tracksCarryingOwnIO` (exact names: their I/O came from a template track or a
  // track preset) whose route the verdict allows (RoutePreflightVerdict::allowsRoute of the
  // route's scrubbed name, as the preflight judged it).
  static std::vector<RouteAssignment> routesToApply(const std::vector<RouteAssignment>& assignments,
                                                    const RoutePreflightVerdict& verdict,
                                                    const std::set<std::string>& tracksCarryingOwnIO);

  // The bus a route is routed to: the input bus (trimmed) of the routing folder the route names
  // (compared trimmed and lower-cased, the map's first match), nothing when that folder exposes no
  // input bus, else the route exactly as written.
  static std::optional<std::string> assignableBus(const std::string& route, const FolderInputs& folderInputs);

  // The buses in order of first appearance, each with its tracks in input order, after
  // assignableBus(); assignments to a folder without an input bus are left out (logged).
  struct BusGroup {
    std::string bus;
    std::vector<std::string> tracks;
    friend bool operator==(const BusGroup&, const BusGroup&) = default;
  };
  static std::vector<BusGroup> groupedByBus(const std::vector<RouteAssignment>& assignments,
                                            const FolderInputs& folderInputs);

  // The failures of a pass that clicks nothing: every distinct route (as given) in order of first
  // appearance, and every assignment.
  static RoutingPassResult allFailed(const std::vector<RouteAssignment>& assignments);

  // Called after each bus the pass tried, routed or failed, with the number of tracks of the buses
  // tried so far, so a long pass can say how far it got.
  using BusTried = std::function<void(std::int64_t tracksTried)>;

  // Routes the assignments bus by bus (see above). An empty list touches nothing.
  Outcome routeGroupedByBus(const std::vector<RouteAssignment>& assignments, std::stop_token stop = {},
                            const BusTried& busTried = {}) const;

  // The routing retry: the same pass over `assignments`; on cancellation the assignments never
  // tried are reported as failed too (their buses once, after the ones that failed).
  RoutingPassResult retryRouting(const std::vector<RouteAssignment>& assignments, std::stop_token stop = {}) const;

 private:
  // Clears stray dialogs and the Strip Silence window; false (nothing clicked) while I/O Setup is
  // open.
  bool clearTheGround(std::stop_token stop) const;

  ProToolsJobContext context_;
};

}  // namespace orvin2
