// Shared pieces of the job queue's tests: job payloads, helper progress and outcomes, a queue on a
// scripted client with a recording workspace, and a way to let the event loop run until something
// holds.
#pragma once

#include <QCoreApplication>

#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelUI/Models/Queue/PanelQueue.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Workspace/Workspace.h"
#include "tests/Orvin2PanelUI/Models/Queue/ScriptedJobRunning.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2::testsupport {

inline QueueJobKind importKind(bool isOrganize = false) {
  ImportJobPayload payload;
  payload.data.name = "Session";
  payload.isOrganize = isOrganize;
  return QueueJobKind{payload};
}

inline QueueJobKind exportKind(std::vector<std::string> printNames = {"Mix"}) {
  ExportJobPayload payload;
  payload.sessionName = "Film Cue";
  payload.exportData.includeMaster = false;
  for (std::string& name : printNames) {
    Print print;
    print.name = std::move(name);
    payload.exportData.prints.push_back(print);
  }
  return QueueJobKind{payload};
}

inline ImportProgress importProgress(std::int64_t phaseIndex, std::string detail) {
  return ImportProgress{{ImportPhase::preparingSession, ImportPhase::importingTracks, ImportPhase::routing}, phaseIndex,
                        std::move(detail), 0, 0};
}

inline ExportProgress exportProgress(std::int64_t completed, std::int64_t total) {
  return ExportProgress{total, completed, "Mix", "WAV", 0, 1};
}

inline AutomationOutcome importOutcome(std::vector<RouteAssignment> failed = {}) {
  AutomationOutcome outcome;
  outcome.requested = 4;
  outcome.applied = 4;
  outcome.routedTrackCount = 4 - static_cast<std::int64_t>(failed.size());
  for (const RouteAssignment& assignment : failed) outcome.routingFailures.push_back(assignment.route);
  outcome.failedRouteAssignments = std::move(failed);
  return outcome;
}

// One bounce asked for and delivered.
inline ExportOutcome exportOutcome() {
  ExportOutcome outcome;
  outcome.requestedBounces = 1;
  outcome.results.push_back({*platform::Uuid::parse("5B0C7C1E-8E0A-4C55-9C1B-2F8E6D4A3B21"), "Mix", "WAV 48k", "Mix.wav",
                             std::nullopt});
  return outcome;
}

// Lets the event loop run until `condition` holds; false when it never did (a bound on a broken
// test, not a time: nothing here waits on a clock).
inline bool pumpUntil(const std::function<bool()>& condition, int rounds = 2000) {
  for (int round = 0; round < rounds; ++round) {
    if (condition()) return true;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  return condition();
}

// Turns of the event loop in which nothing is expected to happen.
inline void pumpIdle(int rounds = 50) {
  for (int round = 0; round < rounds; ++round) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

class QueueFixture : public ::testing::Test {
 protected:
  QueueFixture()
      : workspace_(platform::Workspace(folder_.path() / "workspace").withFolderOpener([this](const std::filesystem::path& shown) {
          revealed.push_back(shown);
          return true;
        })),
        queue(client, clock, workspace_) {}

  const QueueJobStatus& statusOf(const QueueJob& job) const { return queue.statuses().at(job.id); }
  bool isFinishedRun() const { return !queue.isProcessing(); }
  bool runsJob(const QueueJob& job) { return queue.activeJobID() == job.id && client.hasActiveRun(); }
  bool awaitIdle() { return pumpUntil([this] { return !queue.isProcessing(); }); }

  std::vector<std::string> titles() const {
    std::vector<std::string> result;
    for (const QueueJob& job : queue.jobs()) result.push_back(job.title);
    return result;
  }

  ::testsupport::TemporaryFolder folder_;
  platform::VirtualClock clock;
  ScriptedJobRunning client;
  std::vector<std::filesystem::path> revealed;
  platform::Workspace workspace_;
  PanelQueue queue;
};

}  // namespace orvin2::testsupport
