/*
 * Checks how the workstation is brought to the front, which installed variant is driven, and what
 * becomes of keyboard-driven steps once the focus is refused. The focus tests set up who is in
 * front and how many activation requests the simulated desktop refuses, then compare the result,
 * the elapsed time, the number of requests and the log. The identity tests cover the choice of
 * bundle identifier and the question whether a process is user-facing. The last test runs steps
 * through a FocusGatedSteps, which remembers a refusal and skips the steps that follow.
 */
#include "Orvin2Shared/ProTools/ProToolsFocus.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stop_token>
#include <string>
#include <vector>

#include "Orvin2PanelDaemon/CoreAutomation/FocusGatedSteps.h"
#include "Orvin2Shared/ProTools/ProToolsAppIdentity.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/Orvin2PanelDaemon/CoreAutomation/AutomationHarness.h"

namespace orvin2 {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testsupport::automationLog;
using testsupport::AutomationHarness;
using testsupport::FakeDesktop;

TEST(ProToolsFocusTests, BringToFrontByPolicy) {
  struct Case {
    const char* why;
    ProToolsFocus::Policy policy;
    // Number of activation requests turned down before one is accepted. 99 is more than any policy
    // here asks for, so it stands for a refusal throughout.
    int refusals;
    bool expected;
    long elapsedMs;
    // Counts all requests made, the refused ones included.
    int activations;
  };
  // An attempt asks once and then polls until its wait is used up, so under kStandard a refused
  // attempt costs 7 polls of 100 ms, or 700 ms. One refusal therefore gives 700 ms and two
  // requests, a lasting refusal 3 × 700 = 2100 ms and three. Zero attempts are raised to one, with
  // two polls of 50 ms. A wait of zero still makes all three requests, without sleeping.
  const std::vector<Case> cases = {
      {"accepted at once: no sleeping", ProToolsFocus::kStandard, 0, true, 0, 1},
      {"one refusal: the second attempt", ProToolsFocus::kStandard, 1, true, 700, 2},
      {"refused throughout: 3 attempts of 7 polls", ProToolsFocus::kStandard, 99, false, 2100, 3},
      {"the bounce dialog's policy", ProToolsFocus::kBounceDialog, 99, false, 2100, 3},
      {"no attempts still makes one", {.attempts = 0, .waitMs = 100, .pollMs = 50}, 99, false, 100, 1},
      {"no waiting between attempts", {.attempts = 3, .waitMs = 0, .pollMs = 100}, 99, false, 0, 3},
  };
  for (const Case& c : cases) {
    AutomationHarness h;
    h.desktop.setFrontmost(FakeDesktop::kOtherApp);
    h.desktop.refuseActivations(c.refusals);
    const bool inFront = h.run([&] { return h.automator->focus().bringToFront(c.policy); });
    EXPECT_EQ(inFront, c.expected) << c.why;
    EXPECT_EQ(h.elapsedMs(), c.elapsedMs) << c.why;
    EXPECT_EQ(h.desktop.activationRequests(), c.activations) << c.why;
  }
}

TEST(ProToolsFocusTests, ARefusedFrontIsLoggedOncePerAttemptAndOnceAtTheEnd) {
  AutomationHarness h;
  h.desktop.setFrontmost(FakeDesktop::kOtherApp);
  h.desktop.refuseActivations(99);
  const platform::LogCapture log = automationLog();
  EXPECT_FALSE(h.run([&] { return h.automator->focus().bringToFront(ProToolsFocus::kStandard); }));
  // The messages give the nominal wait, 666 ms for an attempt and 3 × 666 = 1998 ms in total. The
  // clock shows 700 and 2100 ms for the same policy, since the wait is slept in whole polls.
  const std::vector<std::string> messages = log.messages();
  EXPECT_THAT(messages, Contains("activate: attempt 3/3 — Pro Tools not in front after 666ms (frontmost="
                                 "org.orvin.standin.other)"));
  EXPECT_THAT(messages, Contains("activate: Pro Tools did not come to the front after 3 attempts (1998ms) — "
                                 "frontmost=org.orvin.standin.other; sending nothing"));
}

TEST(ProToolsFocusTests, AvidLinkInFrontIsHiddenAndTheWorkstationActivated) {
  AutomationHarness h;
  h.desktop.setFrontmost(FakeDesktop::kAvidLink);
  const platform::LogCapture log = automationLog();
  EXPECT_TRUE(h.run([&] { return h.automator->focus().bringToFront(ProToolsFocus::kStandard); }));
  // Avid Link is hidden in addition to the activation, not instead of it: the workstation still
  // has to be in front afterwards.
  EXPECT_THAT(h.desktop.hidden(), ElementsAre(FakeDesktop::kAvidLink));
  EXPECT_EQ(h.desktop.frontmost(), FakeDesktop::kProTools);
  EXPECT_THAT(log.messages(),
              Contains("activate: hid Avid Link after it stole focus during Pro Tools automation (hidden=1)"));
}

TEST(ProToolsFocusTests, AvidLinkTakingTheFrontAfterActivationIsUndoneAtTheNextAttempt) {
  AutomationHarness h;
  h.desktop.setFrontmost(FakeDesktop::kOtherApp);
  // The first request is accepted, but Avid Link then takes the front, so all 700 ms of that
  // attempt pass in vain. The second attempt hides it, activates again and succeeds without
  // waiting, which leaves the total at 700 ms. The other application, in front at the start, is
  // not hidden.
  h.desktop.avidLinkStealsFront(1);
  EXPECT_TRUE(h.run([&] { return h.automator->focus().bringToFront(ProToolsFocus::kStandard); }));
  EXPECT_EQ(h.elapsedMs(), 700) << "the first attempt waits in vain";
  EXPECT_THAT(h.desktop.hidden(), ElementsAre(FakeDesktop::kAvidLink));
}

TEST(ProToolsFocusTests, ACancelledWaitGivesUpWithoutTheRefusalLine) {
  AutomationHarness h;
  h.desktop.setFrontmost(FakeDesktop::kOtherApp);
  h.desktop.refuseActivations(99);
  std::stop_source stop;
  // Stopped before the call begins, so the wait ends at its first look at the token. The result is
  // false, just as after a refusal, but not even the line for the single attempt is logged.
  stop.request_stop();
  const platform::LogCapture log = automationLog();
  EXPECT_FALSE(h.run([&] { return h.automator->focus().bringToFront(ProToolsFocus::kStandard, stop.get_token()); }));
  EXPECT_THAT(log.messages(), IsEmpty());
}

// The choice is kept on purpose: once a variant has been picked, bringing another one to the front
// does not change it, and only its quitting leads to a new choice. Without this, a run could
// switch between two workstations halfway through.
TEST(ProToolsAppIdentityTests, ResolvesAndKeepsTheWorkstationToDrive) {
  {
    AutomationHarness h({FakeDesktop::kProTools, FakeDesktop::kProToolsDeveloper});
    h.desktop.setFrontmost(FakeDesktop::kProToolsDeveloper);
    ProToolsAppIdentity& identity = h.automator->identity();
    EXPECT_EQ(identity.bundleIdentifier(), FakeDesktop::kProToolsDeveloper) << "the frontmost variant";
    h.desktop.setFrontmost(FakeDesktop::kProTools);
    EXPECT_EQ(identity.bundleIdentifier(), FakeDesktop::kProToolsDeveloper) << "cached while it runs";
    h.desktop.setRunning(FakeDesktop::kProToolsDeveloper, false);
    EXPECT_EQ(identity.bundleIdentifier(), FakeDesktop::kProTools) << "resolved again once it quit";
    EXPECT_THAT(identity.runningBundleIdentifiers(), ElementsAre(FakeDesktop::kProTools));
  }
  {
    // Both run and neither is in front, so the regular variant is preferred to the developer one.
    AutomationHarness h({FakeDesktop::kProTools, FakeDesktop::kProToolsDeveloper});
    EXPECT_EQ(h.automator->identity().bundleIdentifier(), FakeDesktop::kProTools) << "neither in front";
  }
  {
    // An identifier is returned even when no variant runs, so it is no proof of a running
    // workstation. runningBundleIdentifiers gives that answer, and activate sends no request in
    // this state.
    AutomationHarness h({FakeDesktop::kOtherApp});
    ProToolsAppIdentity& identity = h.automator->identity();
    EXPECT_EQ(identity.bundleIdentifier(), FakeDesktop::kProTools) << "none running";
    EXPECT_THAT(identity.runningBundleIdentifiers(), IsEmpty());
    h.run([&] { h.automator->focus().activate(); });
    EXPECT_EQ(h.desktop.activationRequests(), 0) << "nothing to activate";
  }
}

TEST(ProToolsAppIdentityTests, AProcessMarkedBackgroundOnlyIsNotUserFacing) {
  platform::VirtualClock clock;
  ::testsupport::TemporaryFolder folder("identity");
  const platform::Workspace workspace(folder.path() / "registry");
  struct Case {
    platform::Value mark;
    bool expected;
  };
  // The mark may be a boolean, a string or a number. True, "TRUE", "1" and 2 all count as set, so
  // text is compared regardless of case and a number need not be 1; false and "no" leave the
  // process user-facing.
  for (const Case& c : std::vector<Case>{{platform::Value(true), false},
                                         {platform::Value("TRUE"), false},
                                         {platform::Value("1"), false},
                                         {platform::Value(2), false},
                                         {platform::Value(false), true},
                                         {platform::Value("no"), true}}) {
    ProToolsAppIdentity identity(workspace, clock,
                                 {.hasApplicationObject = true,
                                  .info = platform::Dictionary{{std::string(ProToolsAppIdentity::kBackgroundOnlyKey), c.mark}},
                                  .activateSelf = {}});
    EXPECT_EQ(identity.isUserFacingSurface(), c.expected);
  }
  // Built without the third argument. No mark is given here, so the missing application object
  // alone is enough for the answer no.
  ProToolsAppIdentity helper(workspace, clock);
  EXPECT_FALSE(helper.isUserFacingSurface()) << "no application object";
}

TEST(FocusGatedStepsTests, OneRefusalClosesTheGateForTheRestOfTheRun) {
  FocusGatedSteps gate;
  const platform::LogCapture log = automationLog();
  int ran = 0;
  // A failure concerns only its own step, so the next step still runs. A refused focus would hit
  // every later step as well, which is why only that result closes the gate.
  gate.run("session tempo", [&] {
    ++ran;
    return FocusGatedSteps::Result::failed("no Apply button");
  });
  EXPECT_FALSE(gate.gateClosed()) << "a failure does not close the gate";
  gate.run("session meter", [&] {
    ++ran;
    return FocusGatedSteps::Result::focusRefused();
  });
  gate.run("track height", [&] {
    ++ran;
    return FocusGatedSteps::Result::applied();
  });
  // The third step's function is never called; its result would have been applied().
  EXPECT_EQ(ran, 2);
  EXPECT_TRUE(gate.gateClosed());
  // A skipped step leaves a warning too, so the list names each step that was not applied, in the
  // order of the calls.
  EXPECT_THAT(gate.warnings(),
              ElementsAre("session tempo not applied — no Apply button",
                          "session meter not applied — Pro Tools did not come to the front",
                          "track height not applied — skipped — Pro Tools did not take the focus earlier in this run"));
  EXPECT_THAT(log.messages(), Contains(AllOf(HasSubstr("session meter: Pro Tools refused the focus"),
                                             HasSubstr("every keyboard-driven step after this one is skipped"))));
}

}  // namespace
}  // namespace orvin2
