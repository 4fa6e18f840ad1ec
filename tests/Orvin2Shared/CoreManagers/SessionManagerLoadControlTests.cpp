// The panel's control of session loads: cancelling the open in flight, acknowledging and retrying a
// failure, reporting the panel's own load failures, recording the loaded tracks and stopping the
// watching.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "tests/Orvin2Shared/CoreManagers/SessionManagerHarness.h"
#include "VardaProToolsKit/Errors/PTSLError.h"
#include "VardaProToolsKit/Errors/SessionContentError.h"

namespace orvin2::sessiontest {
namespace {

using ::testing::ElementsAre;

const std::filesystem::path kRetriedSong = "/Sessions/Song/Song.ptx";
const std::filesystem::path kReportedSession = "/Sessions/Other/Other.ptx";

std::exception_ptr errorOf(auto error) { return std::make_exception_ptr(error); }

SessionLoadFailure genericFailure(std::string message, std::optional<std::filesystem::path> session) {
  SessionLoadFailure failure{.kind = SessionLoadFailure::Kind::generic, .message = std::move(message)};
  if (session) failure.sessionURL = platform::FileUrl(*session);
  return failure;
}

SessionLoadFailure aafFailure(const std::filesystem::path& session) {
  return SessionLoadFailure{.kind = SessionLoadFailure::Kind::aafUnsupported,
                            .message = std::string(SessionManager::kAafUnsupportedMessage),
                            .sessionURL = platform::FileUrl(session)};
}

class LoadControlTest : public SessionManagerTest {
 protected:
  void SetUp() override { make(); }

  // Puts the manager in `phase` through the members the panel uses.
  void enter(const LoadPhase& phase) {
    manager->acknowledgeLoadFailure();
    if (const SessionLoadFailure* failure = phase.failure()) {
      if (failure->kind == SessionLoadFailure::Kind::aafUnsupported) {
        manager->reportLoadFailure(errorOf(varda::protools::SessionContentError::aafMediaNotSupported()),
                                   failure->sessionURL->path());
      } else {
        manager->reportLoadFailure(errorOf(varda::protools::PTSLError::commandFailed(failure->message)),
                                   failure->sessionURL ? std::optional(failure->sessionURL->path()) : std::nullopt);
      }
    }
    ASSERT_EQ(manager->loadPhase(), phase);
  }
};

TEST_F(LoadControlTest, TransitionsOfThePhase) {
  const LoadPhase retryable = LoadPhase::failed(genericFailure("Pro Tools is not reachable", kRetriedSong));
  const LoadPhase withoutSession = LoadPhase::failed(genericFailure("Pro Tools is not reachable", std::nullopt));
  const LoadPhase aaf = LoadPhase::failed(aafFailure(kRetriedSong));
  struct Row {
    std::string name;
    LoadPhase from;
    std::function<void()> event;
    LoadPhase to;
  };
  const Row rows[] = {
      {"cancel without an open leaves a failure", retryable, [&] { EXPECT_FALSE(manager->cancelLoad()); }, retryable},
      {"acknowledge a failure", retryable, [&] { manager->acknowledgeLoadFailure(); }, LoadPhase::idle()},
      {"acknowledge in idle", LoadPhase::idle(), [&] { manager->acknowledgeLoadFailure(); }, LoadPhase::idle()},
      {"begin a retry of a recoverable failure", retryable,
       [&] {
         EXPECT_EQ(manager->beginRetry(), kRetriedSong);
         EXPECT_EQ(manager->beginRetry(), std::nullopt) << "a second call finds nothing to retry";
       },
       LoadPhase::idle()},
      {"no retry of an AAF failure", aaf,
       [&] {
         EXPECT_EQ(manager->retryableSession(), std::nullopt);
         EXPECT_FALSE(manager->retryLoad());
       },
       aaf},
      {"no retry without a session", withoutSession, [&] { EXPECT_EQ(manager->beginRetry(), std::nullopt); },
       withoutSession},
      {"a cancellation reported is ignored", retryable,
       [&] { manager->reportLoadFailure(errorOf(platform::CancellationError())); }, retryable},
      {"a client failure reported, whatever the phase", aaf,
       [&] {
         manager->reportLoadFailure(errorOf(varda::protools::PTSLError::commandFailed("The session is locked")),
                                    kReportedSession);
       },
       LoadPhase::failed(genericFailure("The session is locked", kReportedSession))},
      {"an AAF session reported", LoadPhase::idle(),
       [&] {
         manager->reportLoadFailure(errorOf(varda::protools::SessionContentError::aafMediaNotSupported()),
                                    kReportedSession);
       },
       LoadPhase::failed(aafFailure(kReportedSession))},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    enter(row.from);
    row.event();
    EXPECT_EQ(manager->loadPhase(), row.to);
  }
}

TEST_F(LoadControlTest, AReportWithoutASessionNamesTheLastAttemptedOne) {
  launcher.setRunning(true);
  repository.show(sessionAt(kRetriedSong));
  manager->openSession(kRetriedSong);

  manager->reportLoadFailure(errorOf(varda::protools::PTSLError::notConnected()));

  EXPECT_EQ(manager->loadPhase(), LoadPhase::failed(genericFailure("Pro Tools is not reachable", kRetriedSong)));
  EXPECT_EQ(manager->retryableSession(), kRetriedSong);
}

TEST_F(LoadControlTest, CancellingTheOpenInFlightIdlesAtOnceAndItsCancellationIsIgnored) {
  launcher.setRunning(true);
  repository.show(sessionAt(kReportedSession));
  auto open = runAsync([&] { manager->openSession(kRetriedSong); });
  awaitSleeper();
  ASSERT_EQ(manager->loadPhase(), LoadPhase::opening());

  EXPECT_TRUE(manager->cancelLoad());
  EXPECT_EQ(manager->loadPhase(), LoadPhase::idle());
  std::exception_ptr ended;
  try {
    open.get();
  } catch (...) {
    ended = std::current_exception();
  }
  EXPECT_THROW(std::rethrow_exception(ended), platform::CancellationError);
  manager->reportLoadFailure(ended);
  EXPECT_EQ(manager->loadPhase(), LoadPhase::idle());
  EXPECT_TRUE(logged("cancelLoad: user cancelled the open of 'Song.ptx'"));
  EXPECT_FALSE(manager->cancelLoad()) << "the open has cleared itself";
}

TEST_F(LoadControlTest, ARetryOpensTheFailedSessionAgain) {
  launcher.setRunning(true);
  repository.show(sessionAt(kRetriedSong));
  manager->reportLoadFailure(errorOf(varda::protools::PTSLError::notConnected()), kRetriedSong);

  EXPECT_TRUE(manager->retryLoad());
  driveUntil([&] { return manager->loadAttempt() == 1 && manager->loadPhase() == LoadPhase::idle(); });
  EXPECT_EQ(repository.opens(), std::vector<std::filesystem::path>{kRetriedSong});
}

TEST_F(LoadControlTest, LoadedTracksBelongToTheCurrentSession) {
  const StereoTrackPair overheads{"OH", "OH L", "OH R", true};
  manager->recordLoadedTracks({"Kick"}, {overheads});
  EXPECT_THAT(manager->loadedAudioTrackNames(), ElementsAre("Kick"));
  EXPECT_THAT(manager->loadedStereoPairs(), ElementsAre(overheads));
  EXPECT_EQ(manager->loadedTracksSessionPath(), std::nullopt) << "no current session";

  launcher.setRunning(true);
  repository.show(sessionAt(kRetriedSong));
  manager->refreshSession();
  manager->recordLoadedTracks({"Snare"}, {});
  EXPECT_EQ(manager->loadedTracksSessionPath(), kRetriedSong);
}

TEST_F(LoadControlTest, StoppingTheWatchingEndsTheLoopAndThePollAndStopsTheWatcherEachTime) {
  settings.safetyPollInterval = std::chrono::duration<double>(30.0);
  make();
  manager->startWatching();
  driveUntil([&] { return watcher.stream->readerIdle(); });

  manager->stopWatching();
  while (watcher.stream->readerIdle() || clock.sleeperCount() > 0) std::this_thread::yield();
  EXPECT_EQ(watcher.stops, 1);
  manager->stopWatching();
  EXPECT_EQ(watcher.stops, 2);
  EXPECT_EQ(manager->loadPhase(), LoadPhase::idle());
}

}  // namespace
}  // namespace orvin2::sessiontest
