#include "VardaProToolsKit/Client/HeaderVersionFallback.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Logging/LogCapture.h"
#include "VardaProToolsKit/Models/PtslLog.h"

namespace varda::protools {
namespace {

using ::testing::ElementsAre;
namespace fallback = HeaderVersionFallback;

const PTSLHeaderVersion kCurrent = PTSLHeaderVersion::current;
const PTSLHeaderVersion kGeneration5 = PTSLHeaderVersion::legacy(5);
const PTSLHeaderVersion kGeneration4 = PTSLHeaderVersion::legacy(4);

TEST(HeaderVersionFallbackTests, CandidatesInOrderWithoutDuplicates) {
  using Versions = std::vector<PTSLHeaderVersion>;
  EXPECT_EQ(fallback::candidates(kCurrent), (Versions{kCurrent, kGeneration5, kGeneration4}));
  EXPECT_EQ(fallback::candidates(kGeneration5), (Versions{kGeneration5, kGeneration4, kCurrent}));
  EXPECT_EQ(fallback::candidates(kGeneration4), (Versions{kGeneration4, kGeneration5, kCurrent}));
  const PTSLHeaderVersion other{2025, 6, 0};
  EXPECT_EQ(fallback::candidates(other), (Versions{other, kGeneration5, kGeneration4, kCurrent}));
  // Absent is not 0: a generation written with zeros is a distinct candidate.
  const PTSLHeaderVersion zeros{5, 0, 0};
  EXPECT_EQ(fallback::candidates(zeros), (Versions{zeros, kGeneration5, kGeneration4, kCurrent}));
}

TEST(HeaderVersionFallbackTests, WhichFailuresMoveOn) {
  struct Row {
    PTSLHeaderVersion candidate;
    PTSLError failure;
    bool movesOn;
  };
  const Row rows[] = {
      {kGeneration5, PTSLError::protocolVersionMismatch("old"), true},
      {kCurrent, PTSLError::protocolVersionMismatch("old"), true},
      {kCurrent, PTSLError::timeout("t"), true},
      {kCurrent, PTSLError::connectionFailed("Deadline Exceeded"), true},
      {kCurrent, PTSLError::connectionFailed("DEADLINE_EXCEEDED"), true},
      {kCurrent, PTSLError::connectionFailed("connection refused"), false},
      {kCurrent, PTSLError::notConnected(), false},
      {kCurrent, PTSLError::commandFailed("deadline"), false},
      {kGeneration5, PTSLError::timeout("t"), false},
      {kGeneration5, PTSLError::connectionFailed("deadline exceeded"), false},
      {PTSLHeaderVersion{2025, 6, 0}, PTSLError::timeout("t"), false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(fallback::movesToNextCandidate(row.candidate, row.failure), row.movesOn)
        << row.candidate.description() << " " << row.failure.description();
  }
}

// Records each attempt and answers it with the scripted outcome for its candidate.
struct ScriptedHost {
  std::function<std::string(const PTSLHeaderVersion&)> answer;
  std::vector<std::string> attempts;

  std::string operator()(const PTSLHeaderVersion& version) {
    attempts.push_back(version.description());
    return answer(version);
  }
};

PTSLError registrationFailure(const std::vector<PTSLHeaderVersion>& versions, ScriptedHost& host) {
  try {
    fallback::attemptInTurn(versions, std::ref(host));
  } catch (const PTSLError& error) {
    return error;
  }
  ADD_FAILURE() << "the registration did not fail";
  return PTSLError::notConnected();
}

TEST(HeaderVersionFallbackTests, EveryVersionRefusedEndsWithTheLastRefusal) {
  platform::LogCapture capture({.subsystem = std::string(kPtslLogSubsystem), .category = std::string(kPtslLogCategory)});
  ScriptedHost host{[](const PTSLHeaderVersion& version) -> std::string {
    throw PTSLError::protocolVersionMismatch("refused " + version.description());
  }};
  EXPECT_EQ(registrationFailure(fallback::candidates(kCurrent), host), PTSLError::protocolVersionMismatch("refused 4"));
  EXPECT_THAT(host.attempts, ElementsAre("2025/10/0", "5", "4"));
  EXPECT_THAT(capture.messages(),
              ElementsAre("PTSL registration did not accept header version 2025 \u2014 trying the next supported format",
                          "PTSL registration did not accept header version 5 \u2014 trying the next supported format"));
}

TEST(HeaderVersionFallbackTests, AnUnansweredCurrentHeaderFallsBackOnceOnly) {
  ScriptedHost host{[](const PTSLHeaderVersion&) -> std::string {
    throw PTSLError::connectionFailed("Deadline Exceeded");
  }};
  EXPECT_EQ(registrationFailure(fallback::candidates(kCurrent), host),
            PTSLError::connectionFailed("Deadline Exceeded"));
  EXPECT_THAT(host.attempts, ElementsAre("2025/10/0", "5"));
}

TEST(HeaderVersionFallbackTests, TheFirstAcceptedVersionWins) {
  ScriptedHost host{[](const PTSLHeaderVersion& version) -> std::string {
    if (version.major != 4) throw PTSLError::protocolVersionMismatch("old");
    return "session-4";
  }};
  EXPECT_EQ(fallback::attemptInTurn(fallback::candidates(kCurrent), std::ref(host)), "session-4");
  EXPECT_THAT(host.attempts, ElementsAre("2025/10/0", "5", "4"));
}

TEST(HeaderVersionFallbackTests, OtherFailuresEndTheRegistrationAtOnce) {
  ScriptedHost refused{[](const PTSLHeaderVersion&) -> std::string { throw PTSLError::commandFailed("no"); }};
  EXPECT_EQ(registrationFailure(fallback::candidates(kCurrent), refused), PTSLError::commandFailed("no"));
  EXPECT_THAT(refused.attempts, ElementsAre("2025/10/0"));

  ScriptedHost cancelled{[](const PTSLHeaderVersion&) -> std::string { throw platform::CancellationError(); }};
  EXPECT_THROW(fallback::attemptInTurn(fallback::candidates(kCurrent), std::ref(cancelled)),
               platform::CancellationError);
  EXPECT_THAT(cancelled.attempts, ElementsAre("2025/10/0"));
}

TEST(HeaderVersionFallbackTests, NoCandidatesMeansEveryVersionWasRejected) {
  ScriptedHost host{[](const PTSLHeaderVersion&) { return std::string("unused"); }};
  EXPECT_EQ(registrationFailure({}, host),
            PTSLError::protocolVersionMismatch("Pro Tools rejected every supported PTSL header version"));
  EXPECT_TRUE(host.attempts.empty());
}

}  // namespace
}  // namespace varda::protools
