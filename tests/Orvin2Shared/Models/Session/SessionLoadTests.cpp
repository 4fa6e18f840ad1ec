/*
 * Checks the small value types that describe loading a session: when a failure counts as
 * recoverable, and when two phases or two readings are equal. LoadPhase and SessionReading are
 * built through factories named after their cases, and each hands out its payload as a pointer,
 * which is null for the cases tested without one. The comparisons start from one value and change
 * a single field per copy, so an equality that skips one of those fields is caught.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Orvin2Shared/Models/Session/LoadPhase.h"
#include "Orvin2Shared/Models/Session/SessionReading.h"

namespace orvin2 {
namespace {

using varda::protools::SessionInfo;

const platform::FileUrl kSession{std::filesystem::path("/Sessions/Song/Song.ptx")};

TEST(SessionLoadFailureTest, RecoverableOnlyWhenGenericWithAKnownSession) {
  SessionLoadFailure generic{SessionLoadFailure::Kind::generic, "Pro Tools did not answer.", std::nullopt};
  EXPECT_FALSE(generic.isRecoverable());
  generic.sessionURL = kSession;
  EXPECT_TRUE(generic.isRecoverable());

  SessionLoadFailure aaf{SessionLoadFailure::Kind::aafUnsupported, "AAF", std::nullopt};
  EXPECT_FALSE(aaf.isRecoverable());
  // The same step that made the generic failure recoverable changes nothing here: the kind rules
  // it out.
  aaf.sessionURL = kSession;
  EXPECT_FALSE(aaf.isRecoverable());
}

TEST(LoadPhaseTest, EqualWhenTheSameCaseWithEqualFailures) {
  const SessionLoadFailure failure{SessionLoadFailure::Kind::generic, "Could not open.", kSession};
  SessionLoadFailure otherMessage = failure;
  otherMessage.message = "Could not open the session.";
  SessionLoadFailure otherSession = failure;
  otherSession.sessionURL = platform::FileUrl(std::filesystem::path("/Sessions/Other.ptx"));
  SessionLoadFailure otherKind = failure;
  otherKind.kind = SessionLoadFailure::Kind::aafUnsupported;

  // A default-constructed phase is the idle one.
  EXPECT_EQ(LoadPhase(), LoadPhase::idle());
  EXPECT_EQ(LoadPhase::opening(), LoadPhase::opening());
  EXPECT_NE(LoadPhase::idle(), LoadPhase::opening());
  EXPECT_EQ(LoadPhase::failed(failure), LoadPhase::failed(failure));
  EXPECT_NE(LoadPhase::failed(failure), LoadPhase::failed(otherMessage));
  EXPECT_NE(LoadPhase::failed(failure), LoadPhase::failed(otherSession));
  EXPECT_NE(LoadPhase::failed(failure), LoadPhase::failed(otherKind));
  EXPECT_NE(LoadPhase::failed(failure), LoadPhase::idle());

  EXPECT_EQ(LoadPhase::opening().failure(), nullptr);
  // ASSERT ends the test on null, because the next check dereferences the pointer.
  ASSERT_NE(LoadPhase::failed(failure).failure(), nullptr);
  EXPECT_EQ(LoadPhase::failed(failure).failure()->message, "Could not open.");
  EXPECT_EQ(LoadPhase::failed(failure).kind(), LoadPhase::Kind::failed);
}

TEST(SessionReadingTest, EqualWhenTheSameCaseWithEqualSessionFacts) {
  const SessionInfo song{"Song", std::filesystem::path("/Sessions/Song/Song.ptx"), 48000, 24};
  SessionInfo otherRate = song;
  otherRate.sampleRate = 44100;

  EXPECT_EQ(SessionReading::open(song), SessionReading::open(song));
  // Same case, same name and path; the rate alone, 48000 against 44100, must make the readings
  // differ.
  EXPECT_NE(SessionReading::open(song), SessionReading::open(otherRate));
  EXPECT_EQ(SessionReading::noSession(), SessionReading::noSession());
  EXPECT_NE(SessionReading::noSession(), SessionReading::unreadable());
  EXPECT_NE(SessionReading::proToolsUnreachable(), SessionReading::unreadable());
  EXPECT_NE(SessionReading::open(song), SessionReading::noSession());

  ASSERT_NE(SessionReading::open(song).session(), nullptr);
  EXPECT_EQ(SessionReading::open(song).session()->name, "Song");
  EXPECT_EQ(SessionReading::noSession().session(), nullptr);
}

}  // namespace
}  // namespace orvin2
