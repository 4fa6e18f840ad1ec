// orvin2-scripted-queue-helper: a helper for the job queue's whole-process tests. The kit's real
// helper entry (lock, socket, handshake, cancellation, graceful shutdown) serves a router that
// answers the product's job commands as the job asks:
//   import   by the payload's data name: "hold" reports "Waiting for the test" and then waits
//            until the run is cancelled (or the helper is killed); "misrouted" reports three steps
//            and succeeds with Kick and Snare not routed to "Drums Bus"; anything else reports
//            three steps and succeeds with {requested 2, applied 2}.
//   export   reports two bounces and succeeds with two.
//   routing retry  the assignments of the track "Snare" still fail; the others are routed.
// Anything else is refused as a command this helper does not implement. Before it answers, every
// request is appended as one line "<pid> <opcode> <request id>" to scripted-requests.log in the
// Application Support folder, so a test sees which helper process was given which request id.
#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Orvin2PanelDaemon/PanelWire/PanelProgressSink.h"
#include "Orvin2PanelDaemon/PanelWire/PanelWireConversion.h"
#include "Orvin2Shared/PanelWire/Orvin2RequestRefusal.h"
#include "Platform/Uuid/Uuid.h"
#include "Orvin2Shared/PanelWire/Orvin2Wire.h"
#include "Orvin2Shared/PanelWire/PanelRetryRoutingRequest.h"
#include "Orvin2Shared/PanelWire/PanelRunRequest.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Concurrency/SteadyClock.h"
#include "Platform/Paths/Paths.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/AAXPanelDaemon.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelRouterFailure.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodec.h"

namespace {

using namespace orvin2;
using varda::panelkit::PanelCodec;
using varda::panelkit::PanelOpcode;

void writeDown(PanelOpcode opcode, std::uint64_t requestId) {
  const std::string line = std::to_string(::getpid()) + " " + std::to_string(opcode.rawValue) + " " +
                           std::to_string(requestId) + "\n";
  const std::filesystem::path file = platform::Paths::applicationSupport() / "scripted-requests.log";
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  (void)!::write(fd, line.data(), line.size());
  ::close(fd);
}

ImportProgress step(std::int64_t phaseIndex, std::string detail, std::int64_t done, std::int64_t total) {
  return ImportProgress{{ImportPhase::preparingSession, ImportPhase::importingTracks, ImportPhase::routing},
                        phaseIndex, std::move(detail), done, total};
}

class ScriptedQueueRouter final : public varda::panelkit::PanelDaemonRouter {
 public:
  platform::Data route(PanelOpcode opcode, std::uint64_t requestId, const platform::Data& payload,
                       const Progress& progress, std::stop_token stop) override {
    writeDown(opcode, requestId);
    if (opcode == Orvin2Wire::opcode(Orvin2Command::runImport)) {
      return runImport(PanelCodec::decode<PanelRunRequest>(payload), progress, stop);
    }
    if (opcode == Orvin2Wire::opcode(Orvin2Command::runExport)) {
      const auto report = PanelProgressSink::exportSink(progress);
      report(ExportProgress{.totalBounces = 2, .completedBounces = 1, .currentPrintName = "Mix"});
      report(ExportProgress{.totalBounces = 2, .completedBounces = 2, .currentPrintName = "Mix"});
      ExportOutcome outcome{.requestedBounces = 2};
      for (const char* format : {"WAV 48k", "MP3"}) {
        outcome.results.push_back({platform::Uuid::random(), "Mix", format, std::string("Mix ") + format, std::nullopt});
      }
      return PanelCodec::encode(PanelWireConversion::frame(outcome));
    }
    if (opcode == Orvin2Wire::opcode(Orvin2Command::retryRouting)) {
      RoutingPassResult result;
      for (const RouteAssignment& assignment :
           PanelCodec::decode<PanelRetryRoutingRequest>(payload).toRouteAssignments()) {
        if (assignment.track != "Snare") continue;
        result.failedBuses.push_back(assignment.route);
        result.failedAssignments.push_back(assignment);
      }
      return PanelCodec::encode(PanelWireConversion::frame(result));
    }
    const Orvin2RequestRefusal refusal = Orvin2RequestRefusal::unknownCommand(opcode.rawValue);
    throw varda::panelkit::PanelRouterFailure(refusal.code, refusal.message);
  }

  void cancel(std::uint64_t) noexcept override {}
  void shutdownWhenIdle() noexcept override {}

 private:
  static platform::Data runImport(const PanelRunRequest& request, const Progress& progress, std::stop_token stop) {
    const auto report = PanelProgressSink::importSink(progress);
    const std::string& name = request.payload.data.name;
    if (name == "hold") {
      report(step(1, "Waiting for the test", 0, 0));
      std::mutex mutex;
      std::condition_variable_any never;
      std::unique_lock lock(mutex);
      never.wait(lock, stop, [] { return false; });
      throw platform::CancellationError();
    }
    report(step(1, "Importing 1 of 2", 1, 2));
    report(step(1, "Importing 2 of 2", 2, 2));
    report(step(2, "Routing", 0, 2));
    AutomationOutcome outcome{.requested = 2, .applied = 2, .routedTrackCount = 2};
    if (name == "misrouted") {
      outcome.routedTrackCount = 0;
      outcome.routingFailures = {"Drums Bus"};
      outcome.failedRouteAssignments = {RouteAssignment{"Kick", "Drums Bus"}, RouteAssignment{"Snare", "Drums Bus"}};
    }
    return PanelCodec::encode(PanelWireConversion::frame(outcome));
  }
};

}  // namespace

int main() {
  using varda::panelkit::AAXPanelDaemon;
  platform::SteadyClock clock;
  const AAXPanelDaemon::Settings settings{AAXPanelDaemon::capabilities(),     4, 1024 * 1024,
                                          std::string(Orvin2Wire::kHelperBuild), 8, Orvin2Wire::bundleIdentifier()};
  AAXPanelDaemon::main(Orvin2Wire::packaging(), std::make_shared<ScriptedQueueRouter>(), settings,
                       AAXPanelDaemon::IdleWatchdog{}, clock, clock);
  return 0;
}
