// ProToolsRouteDiscovery: the helper's reader of the open session's routes, out of the
// workstation's own windows (the scripting interface does not report them).
//
// Two sources, two rules:
//   - I/O Setup (discoverAllRoutes): the full catalogue of output paths and buses, with each bus's
//     mapping. The read opens a modal window, switches its "Output" and "Bus" tabs and closes it
//     again, so it runs one reader at a time through the process-wide I/O Setup gate (first come,
//     first served across the command router, the import preflight, the export run and the
//     template reader) and under a 90 s budget; a read that overruns is abandoned, and the window
//     it opened is still closed.
//   - The Edit window with its I/O view (discoverRoutes, routingFolderInputsReading,
//     trackIOReading): what each track's input and output pop-ups show. These never touch I/O
//     Setup and refuse to read while it is open (looked at once they hold the workstation gate, so
//     an I/O Setup window that another request's catalogue read has open is never taken for the
//     user's). Every strip the Edit window shows counts, by the one table of strip kinds
//     (TrackStripTitle).
//
// No reading fails or throws, not even a cancelled one: what could not be read is named in the
// reading's `missing` texts ("the route catalogue (the read was cancelled)"), doubts in `caveats`,
// and the caller decides whether to go on. Each reading is one gesture sequence on the
// workstation's user interface (the whole I/O Setup visit; switching the I/O view on and reading
// behind it) and takes the helper's workstation gate for it when one is given (the rule is in
// WorkstationGate.h), so it never interleaves with another request's gestures; a caller that holds
// the gate already gets WorkstationGateReentry. Waits go through the automator's Sleeper; a cancelled read runs through its bounded
// loops without sleeping.
//
// One instance per helper, built by the composition root over the same window operations that
// routing uses. Thread-safe: it keeps no state of its own between readings.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Orvin2PanelDaemon/CoreAutomation/AXUIElement.h"
#include "Orvin2PanelDaemon/CoreAutomation/ProToolsAX.h"
#include "Orvin2PanelDaemon/CoreAutomation/TrackStripTitle.h"
#include "Orvin2PanelDaemon/CoreAutomation/WorkstationGate.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/TrackVisibility.h"
#include "Orvin2Shared/Models/Routes/DAWRouteDiscovery.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Concurrency/FifoGate.h"
#include "Platform/Concurrency/Sleeper.h"

namespace orvin2 {

class AXUIAutomator;
class DAWWindowOps;

// It is also the helper's TrackVisibility: the Edit window's Tracks list ("AXTable" described
// "Track List", within kEditWindowDepth levels: one "AXRow" per track, hidden ones included, each
// with an "AXStaticText" of the track's name and the "Show/Hide" "AXCheckBox", `AXValue` 1 while the
// track is shown) is read and its toggles pressed, one gesture sequence under the workstation gate,
// each press checked until the toggle reads as asked.
class ProToolsRouteDiscovery final : public DAWRouteDiscovery, public TrackVisibility {
 public:
  // The gate of the I/O Setup window: one holder at a time, strictly in arrival order; a waiter
  // whose token is stopped leaves the queue without disturbing the others.
  using IOSetupGate = platform::FifoGate;

  static constexpr int kBudgetMs = 90000;
  static constexpr std::chrono::milliseconds kFocusSettle{600};
  static constexpr std::string_view kIOSetupTitle = "I/O Setup";
  static constexpr std::string_view kEditWindowPrefix = "Edit: ";
  static constexpr std::string_view kRoutingFolderSuffix = TrackStripTitle::kRoutingFolderSuffix;
  static constexpr int kEditWindowDepth = 12;

  // Missing-item and caveat texts, as the user reads them.
  static constexpr std::string_view kCancelledText = "the route catalogue (the read was cancelled)";
  static constexpr std::string_view kNotRespondingText = "the route catalogue (Pro Tools wasn\u2019t responding)";
  static constexpr std::string_view kNotOpenedText = "the route catalogue (I/O Setup couldn\u2019t be opened)";
  static constexpr std::string_view kNotClosedText =
      "the route catalogue (Pro Tools\u2019 I/O Setup window couldn\u2019t be closed \u2014 close it in Pro Tools "
      "and try again)";
  static constexpr std::string_view kTimedOutText =
      "the route catalogue (the I/O Setup read timed out \u2014 folder buses come from the Edit window)";
  static constexpr std::string_view kNeverAppearedText = "the route catalogue (the I/O Setup window never appeared)";
  static constexpr std::string_view kOutputsUnreadText = "the session\u2019s outputs (I/O Setup\u2019s Output tab couldn\u2019t be read)";
  static constexpr std::string_view kBusesUnreadText = "the session\u2019s buses (I/O Setup\u2019s Bus tab couldn\u2019t be read)";
  static constexpr std::string_view kFolderInputsBlockedText =
      "the routing folders\u2019 input buses (Pro Tools\u2019 I/O Setup window is open \u2014 close it and try again)";
  static constexpr std::string_view kFolderInputsUnreadText =
      "the routing folders\u2019 input buses (the Edit window couldn\u2019t be read)";
  static constexpr std::string_view kTrackIOBlockedText =
      "the tracks\u2019 inputs and outputs (Pro Tools\u2019 I/O Setup window is open \u2014 close it and try again)";
  static constexpr std::string_view kTrackIOUnreadText =
      "the tracks\u2019 inputs and outputs (the Edit window couldn\u2019t be read)";

  // What readRouteCatalogue gives: output and bus names in table order, the buses' mappings, and
  // the texts of what could not be read or was read with doubts.
  struct Catalogue {
    std::vector<std::string> outputs;
    std::vector<std::string> buses;
    std::map<std::string, std::string> busMappings;
    std::vector<std::string> missing;
    std::vector<std::string> caveats;
    friend bool operator==(const Catalogue&, const Catalogue&) = default;
  };

  // One bus read as the input of more than one routing folder.
  struct AmbiguousRead {
    std::string bus;
    std::vector<std::string> folders;
    friend bool operator==(const AmbiguousRead&, const AmbiguousRead&) = default;
  };

  struct Dependencies {
    AXUIAutomator& automator;
    DAWWindowOps& windowOps;
    // The helper's workstation gate, taken for each gesture sequence; none in tests that drive
    // nothing else.
    WorkstationGate* workstationGate = nullptr;
    // The I/O Setup gate; none: the process-wide one.
    IOSetupGate* ioSetupGate = nullptr;
  };

  // The process-wide I/O Setup gate, made on first use and never replaced.
  static IOSetupGate& processIOSetupGate();

  explicit ProToolsRouteDiscovery(Dependencies dependencies);

  IOSetupGate& ioSetupGate() const { return ioSetupGate_; }

  // DAWRouteDiscovery
  std::vector<RouteOutput> discoverRoutes(std::stop_token stop) override;
  RouteDiscoveryReading<std::vector<RouteOutput>> discoverAllRoutes(std::stop_token stop) override;
  RouteDiscoveryReading<FolderInputs> routingFolderInputsReading(std::stop_token stop) override;
  RouteDiscoveryReading<TrackIOByName> trackIOReading(std::stop_token stop) override;

  // TrackVisibility
  static constexpr std::string_view kTrackListDescription = "Track List";
  static constexpr std::string_view kShowHideTitle = "Show/Hide";
  Change setShown(const std::vector<std::string>& tracks, bool shown, std::stop_token stop) override;

  // The catalogue read itself; the caller holds the I/O Setup gate (discoverAllRoutes does).
  RouteDiscoveryReading<std::vector<RouteOutput>> readAllRoutesExclusively(std::stop_token stop);

  // Runs `operation` on a thread of its own and races it against `milliseconds` on `sleeper`: the
  // operation's result when it finishes first, nothing when the budget runs out first or the
  // caller's `stop` is requested. The loser is stopped (the operation's token is triggered) and
  // waited for, so this returns only once the operation has ended; an operation must therefore
  // stop promptly when its token is triggered. An exception of the operation is rethrown.
  template <class Result>
  static std::optional<Result> withTimeBudget(platform::Sleeper& sleeper, int milliseconds,
                                              const std::function<Result(std::stop_token)>& operation,
                                              std::stop_token stop = {});
  // How many budget waits are pending now (each with its operation running beside it), for tests
  // that step virtual time across both threads.
  static std::size_t budgetsInFlight() { return budgetsInFlight_.load(); }

  // --- The I/O Setup window -------------------------------------------------------------------
  // Presses "Setup" ▸ "I/O…" (or "I/O..."); whether an item was found and pressed.
  bool openIOSetup(const AXUIElement& application);
  // Waits for the window, reads the "Output" tab, then the "Bus" tab, and reconciles the two.
  Catalogue readRouteCatalogue(const AXUIElement& application, std::stop_token stop);
  std::optional<std::vector<ProToolsAX::IORouteRow>> readRouteTab(const AXUIElement& window, std::string_view tabTitle,
                                                                   int fallbackIndex, std::stop_token stop);
  std::optional<bool> waitUntilSelected(const AXUIElement& tab, std::stop_token stop);
  std::optional<AXUIElement> routeTable(const AXUIElement& window, std::stop_token stop);
  std::optional<AXUIElement> settledRouteTable(const AXUIElement& window, std::stop_token stop);
  // Closes the window by ever blunter means; true when it is gone.
  bool closeIOSetup(const AXUIElement& application);
  static Catalogue reconciledCatalogue(const std::optional<std::vector<std::string>>& outputs,
                                       const std::optional<std::vector<std::string>>& buses);
  static std::vector<RouteOutput> buildRoutes(const std::vector<std::string>& outputNames,
                                              const std::vector<std::string>& busNames,
                                              const std::map<std::string, std::string>& busMappings);

  // --- The Edit window ------------------------------------------------------------------------
  // The track name of a strip group's title ("Kick - Audio Track " gives "Kick"); absent for a
  // title that ends with no strip suffix or names no track (TrackStripTitle::parse).
  static std::optional<std::string> trackName(std::string_view groupTitle);
  static std::vector<AmbiguousRead> ambiguousReads(const FolderInputs& inputs);

 private:
  // The Edit window, with the I/O view on (unless `withIOView` is false); absent (logged) when it
  // cannot be had.
  std::optional<AXUIElement> editWindow(bool withIOView = true);
  std::vector<AXUIElement> trackStrips(const AXUIElement& editWindow, std::stop_token stop) const;
  bool ioSetupIsOpen();
  void handFocusBack();
  bool isWindowPresent(const AXUIElement& application);
  // A pause that a stopped token skips (a cancelled read runs through without sleeping).
  void pause(int milliseconds, const std::stop_token& stop) const;
  // Holds the workstation gate (when there is one) for one gesture sequence.
  std::optional<WorkstationGate::Ticket> takeWorkstation(std::stop_token stop);

  AXUIAutomator& automator_;
  DAWWindowOps& windowOps_;
  WorkstationGate* workstationGate_;
  IOSetupGate& ioSetupGate_;
  static inline std::atomic<std::size_t> budgetsInFlight_{0};
};

template <class Result>
std::optional<Result> ProToolsRouteDiscovery::withTimeBudget(platform::Sleeper& sleeper, int milliseconds,
                                                             const std::function<Result(std::stop_token)>& operation,
                                                             std::stop_token stop) {
  struct Race {
    std::mutex mutex;
    std::condition_variable_any finished;
    bool done = false;
    std::optional<Result> result;
    std::exception_ptr error;
  } race;
  ++budgetsInFlight_;
  std::stop_source abandon;
  std::thread runner([&race, &operation, token = abandon.get_token()] {
    std::optional<Result> result;
    std::exception_ptr error;
    try {
      result.emplace(operation(token));
    } catch (const platform::CancellationError&) {
      // Stopped because it lost the race: nothing to report.
    } catch (...) {
      error = std::current_exception();
    }
    std::lock_guard lock(race.mutex);
    race.result = std::move(result);
    race.error = error;
    race.done = true;
    race.finished.notify_all();
  });
  bool won = false;
  {
    std::unique_lock lock(race.mutex);
    try {
      won = sleeper.waitFor(lock, race.finished, std::chrono::milliseconds(milliseconds), stop,
                            [&race] { return race.done; });
    } catch (const platform::CancellationError&) {
      won = false;  // a cancelled caller sees what an overrun gives
    }
  }
  // Counted down before the join: from here on only the operation's own thread may still wait.
  --budgetsInFlight_;
  if (!won) abandon.request_stop();
  runner.join();
  if (!won) return std::nullopt;
  if (race.error) std::rethrow_exception(race.error);
  return std::move(race.result);
}

}  // namespace orvin2
