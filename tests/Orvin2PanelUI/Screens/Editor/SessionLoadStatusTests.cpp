// The load-status layer: what it shows for each load phase and recognition progress (a table), and
// its actions over a fake session manager: Cancel and Back leave, Try Again reruns the intake for
// the failed session and stays.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "Orvin2PanelUI/Screens/Editor/SessionLoadStatusModel.h"

namespace orvin2 {
namespace {

using Kind = SessionLoadStatus::Kind;

// With no session the failure's sessionURL stays unset, which is how the table gets a failure that
// cannot be retried. The message is fixed so that every failed row can be compared with one text.
SessionLoadFailure failure(SessionLoadFailure::Kind kind, std::optional<std::string> session) {
  SessionLoadFailure made;
  made.kind = kind;
  made.message = "Pro Tools didn't answer.";
  if (session) made.sessionURL = platform::FileUrl(*session);
  return made;
}

TEST(SessionLoadStatusTest, WhatTheLayerShowsForEachPhaseAndProgress) {
  const auto generic = failure(SessionLoadFailure::Kind::generic, "/sessions/Song.ptx");
  const auto aaf = failure(SessionLoadFailure::Kind::aafUnsupported, "/sessions/Film.ptx");
  const auto unknownSession = failure(SessionLoadFailure::Kind::generic, std::nullopt);
  // Some rows carry inputs that must lose. Opening wins over the recognition {3, 2, 8}, and a
  // failure wins over both a recognition in progress and an open in flight. Cancel needs the
  // opening phase and an open in flight together. Retry needs a generic failure that also has a
  // session URL.
  const struct {
    const char* name;
    LoadPhase phase;
    bool inFlight;
    // The second number counts finished tracks and the third the total. {6, 2, 8} reads "track 3
    // of 8", one past the finished ones, with the fraction 2 / 8 = 0.25. {1, 8, 8} stays at "track
    // 8 of 8" instead of going to 9. {1, 0, 0} has no total to divide by, so it has no fraction.
    SessionLoadStatus::Recognition recognition;
    Kind kind;
    std::string phaseText;
    std::optional<double> fraction;
    bool canCancel;
    std::string title;
    bool canRetry;
  } cases[] = {
      {"idle", LoadPhase::idle(), false, {}, Kind::hidden, "", std::nullopt, false, "", false},
      {"opening", LoadPhase::opening(), true, {3, 2, 8}, Kind::opening, "Opening session in Pro Tools…", std::nullopt,
       true, "", false},
      {"opening, no open", LoadPhase::opening(), false, {}, Kind::opening, "Opening session in Pro Tools…",
       std::nullopt, false, "", false},
      {"third of eight", LoadPhase::idle(), false, {6, 2, 8}, Kind::analyzing, "Analyzing track 3 of 8…", 0.25, false,
       "", false},
      {"last of eight", LoadPhase::idle(), false, {1, 8, 8}, Kind::analyzing, "Analyzing track 8 of 8…", 1.0, false, "",
       false},
      {"no batch", LoadPhase::idle(), false, {1, 0, 0}, Kind::analyzing, "Analyzing track 0 of 0…", std::nullopt, false,
       "", false},
      {"failed", LoadPhase::failed(generic), true, {2, 1, 4}, Kind::failed, "", std::nullopt, false,
       "Couldn't open the session", true},
      {"aaf", LoadPhase::failed(aaf), false, {}, Kind::failed, "", std::nullopt, false, "AAF sessions aren’t supported",
       false},
      {"no session url", LoadPhase::failed(unknownSession), false, {}, Kind::failed, "", std::nullopt, false,
       "Couldn't open the session", false},
  };
  for (const auto& c : cases) {
    const SessionLoadStatus status = SessionLoadStatus::of(c.phase, c.inFlight, c.recognition);
    EXPECT_EQ(status.kind, c.kind) << c.name;
    EXPECT_EQ(status.phase, c.phaseText) << c.name;
    EXPECT_EQ(status.fraction, c.fraction) << c.name;
    EXPECT_EQ(status.canCancel, c.canCancel) << c.name;
    EXPECT_EQ(status.title, c.title) << c.name;
    EXPECT_EQ(status.canRetry, c.canRetry) << c.name;
    // The message is compared for failed rows alone, as the table holds no expected message for
    // the others.
    if (c.kind == Kind::failed) {
      EXPECT_EQ(status.message, "Pro Tools didn't answer.") << c.name;
    }
  }
  EXPECT_EQ(SessionLoadStatus::of(LoadPhase::failed(aaf), false, {}).symbol, "doc.badge.ellipsis");
  EXPECT_EQ(SessionLoadStatus::of(LoadPhase::failed(generic), false, {}).symbol, "exclamationmark.triangle");
}

// The services read and change the fixture's phase at the moment they are called, and the
// recording ones append to calls in order. A test therefore steers the model by assigning phase
// and calling refresh(), then checks which services ran and in what sequence.
class SessionLoadStatusModelTest : public ::testing::Test {
 protected:
  SessionLoadStatusModel::Services services() {
    SessionLoadStatusModel::Services made;
    made.loadPhase = [this] { return phase; };
    // Derived from the phase, so in these tests an opening session is always one that can be
    // cancelled. The mismatched pairs are covered by the table above.
    made.isOpenInFlight = [this] { return phase.kind() == LoadPhase::Kind::opening; };
    made.recognition = [] { return SessionLoadStatus::Recognition{}; };
    made.cancelLoad = [this] {
      calls.push_back("cancelLoad");
      phase = LoadPhase::idle();
    };
    made.beginRetry = [this]() -> std::optional<std::filesystem::path> {
      // Recorded before the check, so a refused retry still shows up in calls. That lets a test
      // tell "asked and refused" from "never asked".
      calls.push_back("beginRetry");
      const SessionLoadFailure* failed = phase.failure();
      if (failed == nullptr || !failed->isRecoverable()) return std::nullopt;
      // The URL is dereferenced without a check of its own and relies on isRecoverable() having
      // turned away a failure without a session. The path is taken before phase is replaced,
      // because failed was obtained from phase.
      std::filesystem::path session = failed->sessionURL->path();
      phase = LoadPhase::idle();
      return session;
    };
    made.acknowledgeFailure = [this] {
      calls.push_back("acknowledge");
      phase = LoadPhase::idle();
    };
    made.reopen = [this](std::filesystem::path session) { calls.push_back("reopen " + session.string()); };
    made.leave = [this] { calls.push_back("leave"); };
    return made;
  }

  LoadPhase phase;
  std::vector<std::string> calls;
};

TEST_F(SessionLoadStatusModelTest, CancelAndBackLeaveWhileTryAgainReopensTheSessionAndStays) {
  phase = LoadPhase::opening();
  SessionLoadStatusModel status(services());
  EXPECT_EQ(status.kindName(), "opening");
  EXPECT_TRUE(status.canCancel());
  // Attached after construction, so it counts just the changes that follow. Cancelling both resets
  // the phase and leaves, yet a single statusChanged is expected.
  QSignalSpy changes(&status, &SessionLoadStatusModel::statusChanged);
  status.cancel();
  EXPECT_EQ(calls, (std::vector<std::string>{"cancelLoad", "leave"}));
  EXPECT_EQ(status.kindName(), "hidden");
  EXPECT_EQ(changes.count(), 1);

  calls.clear();
  phase = LoadPhase::failed(failure(SessionLoadFailure::Kind::generic, "/sessions/Song.ptx"));
  // Assigning phase notifies nobody; the model sees the new failure once refresh() makes it read
  // the services again.
  status.refresh();
  EXPECT_TRUE(status.canRetry());
  status.tryAgain();
  // The absence of "leave" is the point here: a retry keeps the user in the workspace.
  EXPECT_EQ(calls, (std::vector<std::string>{"beginRetry", "reopen /sessions/Song.ptx"}));
  EXPECT_EQ(status.kindName(), "hidden");

  calls.clear();
  phase = LoadPhase::failed(failure(SessionLoadFailure::Kind::aafUnsupported, "/sessions/Film.ptx"));
  status.refresh();
  EXPECT_FALSE(status.canRetry());
  EXPECT_EQ(status.title(), "AAF sessions aren’t supported");
  EXPECT_EQ(status.backTitle(), "Back to Home");
  status.back();
  // Back from a failure acknowledges it and does not call cancelLoad, as no open is running;
  // leaving comes second.
  EXPECT_EQ(calls, (std::vector<std::string>{"acknowledge", "leave"}));
  EXPECT_EQ(status.kindName(), "hidden");
}

// A failure card belongs to the visit of the workspace whose load failed: left by any way it ends,
// and a failure already there when the workspace is entered (a failed open on Home) never shows.
TEST_F(SessionLoadStatusModelTest, AFailureEndsWithTheVisitItFailedInAndNeverGreetsTheNext) {
  SessionLoadStatusModel status(services());
  status.workspaceEntered();
  EXPECT_TRUE(calls.empty()) << "nothing to end";
  phase = LoadPhase::failed(failure(SessionLoadFailure::Kind::generic, "/sessions/Song.ptx"));
  status.refresh();
  ASSERT_EQ(status.kindName(), "failed");

  // Left by the bar's Home or Escape, not by the card's own button.
  status.workspaceLeft();
  // There is no "leave" in the list, since the workspace is already being left and the model has
  // only the failure to clear.
  EXPECT_EQ(calls, (std::vector<std::string>{"acknowledge"}));
  EXPECT_EQ(status.kindName(), "hidden");
  status.workspaceEntered();
  status.tryAgain();
  // beginRetry finds an idle phase with no failure and returns nullopt, so no "reopen" follows it.
  EXPECT_EQ(calls, (std::vector<std::string>{"acknowledge", "beginRetry"})) << "no old session is loaded again";

  // A failed open on Home, then a new import's editor.
  calls.clear();
  phase = LoadPhase::failed(failure(SessionLoadFailure::Kind::generic, "/sessions/Other.ptx"));
  status.refresh();
  // The failure predates this entry, so entering acknowledges it and hides the card.
  status.workspaceEntered();
  EXPECT_EQ(calls, (std::vector<std::string>{"acknowledge"}));
  EXPECT_EQ(status.kindName(), "hidden");
  status.workspaceLeft();
  EXPECT_EQ(calls, (std::vector<std::string>{"acknowledge"})) << "an open in flight or an idle phase is left alone";
}

}  // namespace
}  // namespace orvin2
