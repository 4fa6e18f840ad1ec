// orvin2-fake-worker-daemon: the helper's real start-up, socket and router around fake job workers,
// for the whole-process tests. The workers do no Pro Tools work; what they do is steered by the
// job the test sends:
//   import   the payload's data name: "fail" fails the import with a CoreError, "hold" reports its
//            progress and then waits for the test's release (or for cancellation); anything else
//            reports its progress and succeeds with {requested 2, applied 2}.
//   organize succeeds with {requested 1, applied 1}.
//   export   opening a session named "hold.ptx" makes the export wait for the release; otherwise
//            it reports two bounces and succeeds.
//   classify the path "release" opens the gate a held job waits at; "fail" fails the
//            classification; any other path is classified as "drums".
// Every session-processed report is appended as one line ("<type> <completed|failed|cancelled>")
// to fake-reports.log in the Application Support folder, which the test reads after exit.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <string>

#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Orvin2PanelDaemon/CoreServices/Analytics/DaemonAnalytics.h"
#include "Orvin2PanelDaemon/Daemon/Orvin2DaemonEntry.h"
#include "Orvin2PanelDaemon/Models/Analytics/SessionProcessedReport.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Paths/Paths.h"
#include "tests/Support/OneShotGate.h"

namespace {

using namespace orvin2;

// The gate a held job waits at; a new one for every hold.
class Release {
 public:
  std::shared_ptr<testsupport::OneShotGate> arm() {
    std::lock_guard lock(mutex_);
    gate_ = std::make_shared<testsupport::OneShotGate>();
    return gate_;
  }
  void open() {
    std::lock_guard lock(mutex_);
    if (gate_) gate_->open();
  }

 private:
  std::mutex mutex_;
  std::shared_ptr<testsupport::OneShotGate> gate_;
};

Release& release() {
  static Release instance;
  return instance;
}

class FakeSessions final : public SessionPreparation {
 public:
  std::vector<ImportPhase> phasePlan(const MultiTrackImportData&, bool) const override {
    return {ImportPhase::preparingSession, ImportPhase::connecting, ImportPhase::importingTracks};
  }
  void prepareDestination(const ImportDestination&, const std::vector<ImportPhase>& plan,
                          const ImportProgressFunction& progress, std::stop_token) override {
    progress(ImportProgress{.phases = plan, .phaseIndex = 0, .detail = "Opening the session", .unitsDone = 1,
                            .unitsTotal = 1});
  }
  void openSession(const std::filesystem::path& session, std::stop_token) override {
    std::lock_guard lock(mutex_);
    lastOpened_ = session;
  }
  AutomationOutcome runOrganize(const MultiTrackImportData&, const std::optional<PlannedSession>&,
                                const ImportProgressFunction&, std::stop_token) override {
    return AutomationOutcome{.requested = 1, .applied = 1};
  }
  std::filesystem::path lastOpened() const {
    std::lock_guard lock(mutex_);
    return lastOpened_;
  }

 private:
  mutable std::mutex mutex_;
  std::filesystem::path lastOpened_;
};

class FakeAutomation final : public JobAutomation {
 public:
  explicit FakeAutomation(std::shared_ptr<FakeSessions> sessions) : sessions_(std::move(sessions)) {}

  AutomationOutcome importAudio(const MultiTrackImportData& data, const ImportProgressFunction& progress,
                                std::stop_token stop) override {
    const std::vector<ImportPhase> plan{ImportPhase::preparingSession, ImportPhase::connecting,
                                        ImportPhase::importingTracks};
    if (data.name == "hold") {
      const auto gate = release().arm();
      progress(ImportProgress{.phases = plan, .phaseIndex = 1, .detail = "Waiting", .unitsDone = 0, .unitsTotal = 0});
      gate->wait(stop);
    }
    progress(ImportProgress{.phases = plan, .phaseIndex = 1, .detail = "Connecting", .unitsDone = 0, .unitsTotal = 0});
    if (data.name == "fail") throw CoreError::automationFailed("Pro Tools refused the import");
    progress(ImportProgress{.phases = plan, .phaseIndex = 2, .detail = "Importing", .unitsDone = 1, .unitsTotal = 2});
    progress(ImportProgress{.phases = plan, .phaseIndex = 2, .detail = "Importing", .unitsDone = 2, .unitsTotal = 2});
    return AutomationOutcome{.requested = 2, .applied = 2};
  }

  ExportOutcome exportJob(const ExportData&, const ExportProgressFunction& progress, std::stop_token stop) override {
    if (sessions_->lastOpened().filename() == "hold.ptx") {
      const auto gate = release().arm();
      progress(ExportProgress{.totalBounces = 2, .completedBounces = 0, .currentPrintName = "Mix"});
      gate->wait(stop);
    }
    progress(ExportProgress{.totalBounces = 2, .completedBounces = 1, .currentPrintName = "Mix"});
    progress(ExportProgress{.totalBounces = 2, .completedBounces = 2, .currentPrintName = "Mix"});
    return ExportOutcome{.requestedBounces = 2};
  }

  RoutingPassResult retryRouting(const std::vector<RouteAssignment>& assignments, std::stop_token) override {
    return RoutingPassResult{.failedBuses = {}, .failedAssignments = assignments};
  }

 private:
  std::shared_ptr<FakeSessions> sessions_;
};

AudioClassification classify(const std::filesystem::path& path, std::stop_token) {
  if (path == "release") {
    release().open();
    return AudioClassification{.label = "released"};
  }
  if (path == "fail") throw CoreError::invalidState("no audio in the file");
  return AudioClassification{.label = "drums", .confidence = 0.9, .isConfident = true};
}

// Appends one report line (the file is opened for each line so nothing is lost at exit), then
// reports the run through the helper's analytics as the real helper does.
void recordReport(const QueueJobKind& kind, std::chrono::steady_clock::duration elapsed,
                  const QueueJobOutcome* outcome, std::exception_ptr failure) {
  DaemonAnalytics::sessionProcessed(SessionProcessedReport::properties(kind, elapsed, outcome, failure));
  std::string state = "completed";
  if (!outcome) {
    state = "failed";
    try {
      std::rethrow_exception(failure);
    } catch (const platform::CancellationError&) {
      state = "cancelled";
    } catch (...) {
    }
  }
  const std::string type = kind.exportPayload() ? "export" : (kind.isOrganize() ? "organize" : "import");
  const std::string line = type + " " + state + "\n";
  try {
    const std::filesystem::path file = platform::Paths::applicationSupport() / "fake-reports.log";
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    (void)!::write(fd, line.data(), line.size());
    ::close(fd);
  } catch (const std::exception&) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  auto sessions = std::make_shared<FakeSessions>();
  DaemonWorkers workers;
  workers.sessions = sessions;
  workers.automation = std::make_shared<FakeAutomation>(sessions);
  workers.classify = classify;
  workers.recordSessionProcessed = recordReport;
  return runOrvin2Daemon(argc, argv, std::move(workers));
}
