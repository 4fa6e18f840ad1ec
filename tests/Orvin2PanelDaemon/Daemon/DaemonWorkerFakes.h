// Fakes of the helper's job workers for the request handlers' tests: each call is written to one
// shared journal, in order, and every outcome and failure is set by the test.
#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelDaemon/Daemon/JobAutomation.h"
#include "Orvin2PanelDaemon/Daemon/SessionPreparation.h"

namespace orvin2::daemontest {

// Gathers call names under a mutex. The fakes hold it by shared pointer, so when a test gives both
// the same journal, the order of calls across them can be checked as one list.
class CallJournal {
 public:
  void add(std::string call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
  }
  std::vector<std::string> calls() const {
    // Returns a copy made under the lock, so a test can read it while another thread is still
    // adding calls.
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
};

// A step's behaviour: nothing (succeed), or an exception to throw.
using Failure = std::function<void()>;

// Each method writes to the journal first, so a call that then throws is still on record. The
// public fields have no lock, so set them before the code under test runs and read `planGiven`
// after the call.
class FakeSessions final : public SessionPreparation {
 public:
  explicit FakeSessions(std::shared_ptr<CallJournal> journal) : journal_(std::move(journal)) {}

  std::vector<ImportPhase> plan{ImportPhase::preparingSession, ImportPhase::connecting, ImportPhase::importingTracks};
  Failure prepareFailure;
  Failure openFailure;
  Failure organizeFailure;
  AutomationOutcome organizeOutcome;
  // Reported by runOrganize before it ends.
  std::vector<ImportProgress> organizeProgress;

  std::vector<ImportPhase> phasePlan(const MultiTrackImportData&, bool isOrganize) const override {
    journal_->add(isOrganize ? "phasePlan(organize)" : "phasePlan(import)");
    return plan;
  }
  void prepareDestination(const ImportDestination&, const std::vector<ImportPhase>& givenPlan,
                          const ImportProgressFunction& progress, std::stop_token) override {
    journal_->add("prepareDestination");
    // Lets a test check that the plan from phasePlan is the one handed on to the preparation.
    planGiven = givenPlan;
    // One fixed report, unit 1 of 2 in the first phase, goes out before any failure is thrown. An
    // empty progress function is accepted here, whereas runOrganize calls it unchecked for each
    // scripted report.
    if (progress) progress(ImportProgress{.phases = givenPlan, .phaseIndex = 0, .detail = "Opening", .unitsDone = 1,
                                          .unitsTotal = 2});
    if (prepareFailure) prepareFailure();
  }
  void openSession(const std::filesystem::path& session, std::stop_token) override {
    journal_->add("openSession(" + session.string() + ")");
    if (openFailure) openFailure();
  }
  AutomationOutcome runOrganize(const MultiTrackImportData&, const std::optional<PlannedSession>& planned,
                                const ImportProgressFunction& progress, std::stop_token) override {
    // The path is added only when a session was planned: /S/Song.ptx gives
    // runOrganize(/S/Song.ptx), and no planned session gives the bare name.
    journal_->add(planned ? "runOrganize(" + planned->path.string() + ")" : "runOrganize");
    for (const ImportProgress& report : organizeProgress) progress(report);
    if (organizeFailure) organizeFailure();
    return organizeOutcome;
  }

  std::vector<ImportPhase> planGiven;

 private:
  std::shared_ptr<CallJournal> journal_;
};

// Import and export run in the same order: journal entry, scripted reports, failure, outcome. With
// nothing set they succeed with a default outcome. The stop token is ignored, so a test that wants
// a cancelled job has to set a failure that throws.
class FakeAutomation final : public JobAutomation {
 public:
  explicit FakeAutomation(std::shared_ptr<CallJournal> journal) : journal_(std::move(journal)) {}

  Failure importFailure;
  Failure exportFailure;
  AutomationOutcome importOutcome;
  ExportOutcome exportOutcome;
  std::vector<ImportProgress> importProgress;
  std::vector<ExportProgress> exportProgress;
  RoutingPassResult routingResult;
  std::vector<RouteAssignment> routedAssignments;

  AutomationOutcome importAudio(const MultiTrackImportData&, const ImportProgressFunction& progress,
                                std::stop_token) override {
    journal_->add("importAudio");
    for (const ImportProgress& report : importProgress) progress(report);
    if (importFailure) importFailure();
    return importOutcome;
  }
  ExportOutcome exportJob(const ExportData&, const ExportProgressFunction& progress, std::stop_token) override {
    journal_->add("exportJob");
    for (const ExportProgress& report : exportProgress) progress(report);
    if (exportFailure) exportFailure();
    return exportOutcome;
  }
  RoutingPassResult retryRouting(const std::vector<RouteAssignment>& assignments, std::stop_token) override {
    journal_->add("retryRouting");
    // Keeps the assignments of the latest call only; a second call replaces them. Routing has no
    // failure to set, so it ends by returning `routingResult`.
    routedAssignments = assignments;
    return routingResult;
  }

 private:
  std::shared_ptr<CallJournal> journal_;
};

}  // namespace orvin2::daemontest
