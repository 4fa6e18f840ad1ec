// The panel's account state over its link, with the helper scripted reply by reply (so answers can
// arrive late and out of order), the request's 350 ms wait on virtual time and the product's
// defaults in memory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoro/QCoroTask>

#include "Orvin2PanelUI/PanelCore/PanelAccess.h"
#include "Orvin2PanelUI/PanelCore/PanelAccountLink.h"
#include "Platform/Coding/JsonCoding.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Defaults/Defaults.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/Orvin2PanelUI/PanelCore/ScriptedAccountHelper.h"
#include "tests/Support/QtEventLoopDriver.h"

namespace orvin2 {
namespace {

using namespace std::chrono_literals;
using Action = PanelAccountRequest::Action;
using accounttest::ScriptedAccountHelper;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// User id first, then e-mail address. The tests also spell kAda out as JSON text, so a change here
// has to be made in those strings too.
const PanelAccount kAda{"user-1", "ada@example.com"};
const PanelAccount kGrace{"user-2", "grace@example.com"};

PanelAccountReply withAccount(const PanelAccount& account) { return PanelAccountReply{.account = account}; }

// What an operation of the access ended with.
struct Ending {
  bool done = false;
  std::optional<std::string> failure;
};

// Both parameters are taken by value, so the coroutine's own frame keeps the task and the ending
// alive after the caller has returned. Only PanelAccountFailure is turned into an ending; with
// another exception `done` stays false.
QCoro::Task<void> finish(QCoro::Task<void> task, std::shared_ptr<Ending> ending) {
  try {
    co_await std::move(task);
  } catch (const PanelAccountFailure& failure) {
    ending->failure = failure.what();
  }
  // Set last, so a test that sees `done` can read `failure` straight away.
  ending->done = true;
}

// The returned task of finish is dropped on purpose: a QCoro task starts at once and runs on
// without its handle. The shared ending is then the one way to learn how the operation went.
std::shared_ptr<Ending> start(QCoro::Task<void> task) {
  auto ending = std::make_shared<Ending>();
  finish(std::move(task), ending);
  return ending;
}

class PanelAccessTest : public ::testing::Test {
 protected:
  // Builds a fresh access over the same defaults and helper. What the access should find at its
  // start has to be stored before this call.
  void make() {
    access = std::make_unique<PanelAccess>(PanelAccess::Dependencies{
        .link = std::make_unique<PanelAccountLink>(helper.send(), "http://127.0.0.1:9/"),
        .defaults = defaults,
        .clock = clock,
        .openPage = [this](const std::string& page) { opened.push_back(page); },
    });
  }

  // Takes raw text and stores its bytes unchecked, so a case can also store broken JSON.
  void storeAccount(const std::string& json) {
    defaults.set(PanelAccess::kAccountKey, platform::Value(platform::Data(json.begin(), json.end())));
  }
  std::optional<std::string> storedAccount() const {
    const auto data = defaults.data(PanelAccess::kAccountKey);
    if (!data) return std::nullopt;
    return std::string(data->begin(), data->end());
  }

  void waitFor(const std::function<bool()>& done) { testsupport::driveQtEventLoop(clock, done); }
  // Runs the event loop until the helper has been asked `count` times in all.
  void waitForCalls(std::size_t count) {
    // The count runs from the start of the test, not from the last wait: a test's second request
    // needs 2 here, even after the first was answered.
    waitFor([&] { return helper.count() >= count; });
  }
  // Requests are numbered from 0, so request `index` exists only after waitForCalls(index + 1).
  // Answering 1 before 0 is how a test makes a reply late.
  void answer(std::size_t index, PanelAccountReply reply) { helper.answer(index, std::move(reply)); }
  // The request is not up 1 ms before `delay` from now, and comes up at `delay`.
  void expectAskingOnlyAfter(platform::Clock::Duration delay) {
    // The wait must already be registered with the clock; time moved before that would not count
    // towards it. For 350 ms the clock then goes 349 ms forward, and 1 ms more at the end.
    clock.waitForSleepers(1);
    clock.advance(delay - 1ms);
    // Still one sleeper after 349 ms, so the wait has not run out early.
    clock.waitForSleepers(1);
    // Gives a request that came up too early some turns of the event loop to show itself; without
    // them the next check could pass merely because the event was still queued.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_FALSE(access->isAskingForAccount());
    clock.advance(1ms);
    waitFor([&] { return access->isAskingForAccount(); });
  }

  platform::VirtualClock clock;
  platform::Defaults defaults = platform::Defaults::inMemory("com.example.account-tests");
  ScriptedAccountHelper helper;
  std::vector<std::string> opened;
  // Declared last, so it is destroyed first, while the clock, the helper and the `opened` list its
  // callback writes to still exist.
  std::unique_ptr<PanelAccess> access;
};

// An account missing its e-mail, one with a number as user id and text that is no JSON all count
// as no account, and the stored bytes are left as they were.
TEST_F(PanelAccessTest, StartsFromWhatIsStoredAndTakesACorruptAccountForNone) {
  struct Case {
    std::optional<std::string> stored;
    std::optional<PanelAccount> expected;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt},
      {R"({"userId":"user-1","email":"ada@example.com"})", kAda},
      {R"({"userId":"user-1"})", std::nullopt},
      {R"({"userId":3,"email":"ada@example.com"})", std::nullopt},
      {"not json", std::nullopt},
  };
  for (const Case& c : cases) {
    // The cases share one set of defaults, so the account of the case before must go first.
    defaults.remove(PanelAccess::kAccountKey);
    if (c.stored) storeAccount(*c.stored);
    make();
    EXPECT_EQ(access->account(), c.expected) << c.stored.value_or("(none)");
    // Nothing is rewritten at start.
    EXPECT_EQ(storedAccount(), c.stored);
  }
  EXPECT_FALSE(access->welcomeSeen());
  EXPECT_FALSE(access->hadAccount());
  // Building the access five times has sent the helper nothing; a session check happens only when
  // refresh is called.
  EXPECT_EQ(helper.count(), 0u);
}

TEST_F(PanelAccessTest, ASignInSendsWhatWasTypedStoresTheAccountAndResumesTheWaitingActionOnce) {
  make();
  int resumed = 0;
  access->setPendingTaskName("Import");
  access->ask([&] { ++resumed; });
  expectAskingOnlyAfter(350ms);

  // The spaces and the capitals are deliberate: the panel passes the address on as typed, without
  // trimming or lowering it.
  auto signIn = start(access->signIn(" Ada@Example.com ", "correct horse"));
  waitForCalls(1);
  EXPECT_EQ(helper.call(0).request.action, Action::signIn);
  EXPECT_EQ(helper.call(0).request.email, " Ada@Example.com ");
  EXPECT_EQ(helper.call(0).request.password, "correct horse");
  EXPECT_EQ(helper.call(0).timeoutSeconds, 30);
  answer(0, withAccount(kAda));
  waitFor([&] { return signIn->done; });

  EXPECT_EQ(signIn->failure, std::nullopt);
  EXPECT_EQ(access->account(), kAda);
  EXPECT_EQ(storedAccount(), R"({"userId":"user-1","email":"ada@example.com"})");
  EXPECT_TRUE(access->hadAccount());
  EXPECT_TRUE(defaults.boolValue(PanelAccess::kHadAccountKey));
  EXPECT_FALSE(access->isAskingForAccount());
  EXPECT_EQ(access->pendingTaskName(), std::nullopt);
  EXPECT_EQ(resumed, 1);
  // The password went to the helper and nowhere else.
  for (const auto& [key, value] : defaults.dictionaryRepresentation()) {
    EXPECT_EQ(platform::JsonCoding::write(value).find("correct horse"), std::string::npos) << key;
  }

  // Signed in already: the helper is not asked again, and nothing is left to resume.
  auto again = start(access->signIn("ada@example.com", "x"));
  // This sign-in ends without a reply from the helper, because the access already holds kAda; the
  // count therefore stays at 1.
  waitFor([&] { return again->done; });
  EXPECT_EQ(helper.count(), 1u);
  EXPECT_EQ(resumed, 1);
}

TEST_F(PanelAccessTest, AFailedOperationPassesTheHelpersSentenceAndChangesNothing) {
  make();
  int resumed = 0;
  access->ask([&] { ++resumed; });
  auto signIn = start(access->signIn("ada@example.com", "wrong"));
  waitForCalls(1);
  // The failure wins over an account in the same reply.
  answer(0, PanelAccountReply{.account = kAda, .failure = "Incorrect email or password. Please try again."});
  waitFor([&] { return signIn->done; });
  EXPECT_EQ(signIn->failure, "Incorrect email or password. Please try again.");
  EXPECT_EQ(access->account(), std::nullopt);
  EXPECT_EQ(storedAccount(), std::nullopt);
  EXPECT_EQ(resumed, 0);

  // The action from `ask` survived the failed sign-in and runs now. This also gives the panel an
  // account for the sign-out below, without a request to the helper, so that sign-out is request
  // 1.
  access->completeSignIn(kAda);
  EXPECT_EQ(resumed, 1);
  auto signOut = start(access->signOut());
  waitForCalls(2);
  answer(1, PanelAccountReply::failed("Orvin Extension is not running. Reopen the panel and try again."));
  waitFor([&] { return signOut->done; });
  EXPECT_EQ(signOut->failure, "Orvin Extension is not running. Reopen the panel and try again.");
  // A sign-out the helper could not perform must leave the account in place, both in memory and in
  // the defaults.
  EXPECT_EQ(access->account(), kAda);
  EXPECT_TRUE(storedAccount());
}

TEST_F(PanelAccessTest, SignOutForgetsTheAccountAndAsksAgainAfter350msWithNothingWaiting) {
  storeAccount(R"({"userId":"user-1","email":"ada@example.com"})");
  defaults.set(PanelAccess::kHadAccountKey, platform::Value(true));
  make();
  int resumed = 0;
  // With an account present, `ask` does not run the action itself; the dismissal on the next line
  // then drops it, which is why `resumed` is still 0 at the end.
  access->ask([&] { ++resumed; });
  access->dismissAccountRequest();
  auto signOut = start(access->signOut());
  waitForCalls(1);
  EXPECT_EQ(helper.call(0).request, PanelAccountRequest{Action::signOut});
  answer(0, PanelAccountReply{});
  waitFor([&] { return signOut->done; });
  EXPECT_EQ(access->account(), std::nullopt);
  EXPECT_EQ(storedAccount(), std::nullopt);
  EXPECT_TRUE(access->hadAccount());
  // Nobody calls `ask` after the sign-out: the sign-out itself starts the 350 ms wait.
  expectAskingOnlyAfter(350ms);

  access->completeSignIn(kGrace);
  EXPECT_EQ(resumed, 0);
}

TEST_F(PanelAccessTest, RefreshFollowsTheHelperAndKeepsTheAccountWhenItCannotAsk) {
  storeAccount(R"({"userId":"user-1","email":"ada@example.com"})");
  make();
  // Has to exist before the refreshes, since the failed session check shows up only as a log
  // message and not as a failure of the operation.
  platform::LogCapture log({.subsystem = "com.varda.Orvin2", .category = "network"});
  struct Case {
    const char* name;
    PanelAccountReply reply;
    std::optional<PanelAccount> expected;
    bool available;
  };
  const PanelAccount renamed{"user-1", "ada@new.example.com"};
  // The cases run in this order on one access, and each starts from the account the last one left.
  // After "changed e-mail" the panel holds `renamed`, so both failing replies are expected to keep
  // `renamed`, not kAda.
  const Case cases[] = {
      {"same user", withAccount(kAda), kAda, true},
      {"changed e-mail", withAccount(renamed), renamed, true},
      {"helper unreachable", PanelAccountReply::failed("Orvin Extension is not running. Reopen the panel and try again."),
       renamed, true},
      {"no accounts in this build", PanelAccountReply::failed(std::string(PanelAccountReply::kUnavailableText)), renamed,
       false},
      {"nobody at the helper", PanelAccountReply{}, std::nullopt, true},
  };
  std::size_t index = 0;
  for (const Case& c : cases) {
    auto refresh = start(access->refresh());
    // The loop's index starts at 0, so the first case waits for one request in all, the second for
    // two.
    waitForCalls(index + 1);
    EXPECT_EQ(helper.call(index).request, PanelAccountRequest{Action::currentAccount});
    answer(index++, c.reply);
    waitFor([&] { return refresh->done; });
    EXPECT_EQ(refresh->failure, std::nullopt) << c.name;
    EXPECT_EQ(access->account(), c.expected) << c.name;
    EXPECT_EQ(access->accountsAvailable(), c.available) << c.name;
  }
  EXPECT_EQ(storedAccount(), std::nullopt);
  // The empty reply removed the account, but not the record that there once was one.
  EXPECT_TRUE(access->hadAccount());
  EXPECT_THAT(log.messages(), ::testing::Contains(
                                  "[PanelAccess] Session not checked: Orvin Extension is not running. Reopen the "
                                  "panel and try again."));
}

// The check is request 0 and the sign-in request 1, answered in the order 1, 0. The empty reply to
// 0 describes the time before the sign-in, so applying it would sign the user out wrongly.
TEST_F(PanelAccessTest, ALateNobodyFromASessionCheckDoesNotSignOutAUserWhoJustSignedIn) {
  make();
  auto refresh = start(access->refresh());
  waitForCalls(1);
  auto signIn = start(access->signIn("ada@example.com", "correct horse"));
  waitForCalls(2);
  answer(1, withAccount(kAda));
  waitFor([&] { return signIn->done; });
  answer(0, PanelAccountReply{});
  waitFor([&] { return refresh->done; });
  EXPECT_EQ(access->account(), kAda);
  EXPECT_TRUE(storedAccount());

}

TEST_F(PanelAccessTest, ALateSignInAnswerAfterASignOutIsDroppedAndTheNextSignInAsksTheHelper) {
  make();
  auto signIn = start(access->signIn("ada@example.com", "correct horse"));
  waitForCalls(1);
  // Gives the panel an account to sign out of while request 0 is still unanswered.
  access->completeSignIn(kGrace);
  auto signOut = start(access->signOut());
  waitForCalls(2);
  answer(1, PanelAccountReply{});
  waitFor([&] { return signOut->done; });
  answer(0, withAccount(kAda));
  waitFor([&] { return signIn->done; });
  EXPECT_EQ(access->account(), std::nullopt);
  EXPECT_EQ(storedAccount(), std::nullopt);

  auto next = start(access->signIn("grace@example.com", "wrong"));
  // Also ends when the sign-in finishes without asking, as it would if the late kAda had been
  // kept; the assertion below then reports it, and the test does not wait for a third request that
  // never comes.
  waitFor([&] { return helper.count() == 3 || next->done; });
  ASSERT_EQ(helper.count(), 3u) << "the sign-in must ask the helper";
  answer(2, PanelAccountReply::failed("Incorrect email or password. Please try again."));
  waitFor([&] { return next->done; });
  EXPECT_EQ(next->failure, "Incorrect email or password. Please try again.");
  EXPECT_EQ(access->account(), std::nullopt);
}

// A Google sign-in takes two requests: the first brings the page to open, the second waits for its
// outcome. Without a page the operation fails before the second is sent, so the next attempt
// starts at request 1.
TEST_F(PanelAccessTest, GoogleSignInOpensTheHelpersPageAndWaitsForTheBrowser) {
  make();
  auto without = start(access->signInWithGoogle());
  waitForCalls(1);
  answer(0, PanelAccountReply{});
  waitFor([&] { return without->done; });
  EXPECT_EQ(without->failure, "Google sign-in is not available yet.");
  EXPECT_THAT(opened, IsEmpty());

  auto google = start(access->signInWithGoogle());
  waitForCalls(2);
  answer(1, PanelAccountReply{.page = "https://accounts.example.com/login?state=1"});
  waitForCalls(3);
  EXPECT_THAT(opened, ElementsAre("https://accounts.example.com/login?state=1"));
  EXPECT_EQ(helper.call(2).request, PanelAccountRequest{Action::finishGoogleLogin});
  // Far longer than the 30 seconds of a password sign-in, because this reply waits for a person to
  // finish in the browser.
  EXPECT_EQ(helper.call(2).timeoutSeconds, 320);
  answer(2, withAccount(kAda));
  waitFor([&] { return google->done; });
  EXPECT_EQ(access->account(), kAda);
}

// There is one place for a waiting action, so a second `ask` replaces the first and "first" never
// runs.
TEST_F(PanelAccessTest, OnlyTheLastWaitingActionRunsAndADismissalDropsIt) {
  make();
  std::vector<std::string> ran;
  access->setPendingTaskName("Import");
  access->ask([&] { ran.push_back("first"); });
  access->ask([&] { ran.push_back("second"); });
  access->completeSignIn(kAda);
  EXPECT_THAT(ran, ElementsAre("second"));

  access->setPendingTaskName("Organize");
  access->ask([&] { ran.push_back("third"); });
  access->dismissAccountRequest();
  EXPECT_EQ(access->pendingTaskName(), std::nullopt);
  // Resuming after a dismissal finds nothing to run, so "third" is not added.
  access->continueAfterSignIn();
  EXPECT_THAT(ran, ElementsAre("second"));

  access->markWelcomeSeen();
  EXPECT_TRUE(access->welcomeSeen());
  EXPECT_TRUE(defaults.boolValue(PanelAccess::kWelcomeSeenKey));
}

TEST_F(PanelAccessTest, TheOnboardingSkipIsKeptFromTheHelpersLastAnswer) {
  make();
  EXPECT_TRUE(access->onboardingSkip());
  // The order matters: the value starts as true, the first reply makes it false, and the reply
  // without a value must leave it false, not bring back true.
  const std::optional<bool> answers[] = {false, std::nullopt};
  for (std::size_t i = 0; i < 2; ++i) {
    auto refresh = start(access->refreshOnboardingSkip());
    waitForCalls(i + 1);
    EXPECT_EQ(helper.call(i).request, PanelAccountRequest{Action::onboardingSkip});
    answer(i, PanelAccountReply{.onboardingSkip = answers[i]});
    waitFor([&] { return refresh->done; });
    // No answer keeps the last one.
    EXPECT_FALSE(access->onboardingSkip());
  }
}

// Takes over the scripted helper and the event loop functions; the tests here call the link
// directly and never build an access.
class PanelAccountLinkTest : public PanelAccessTest {};

TEST_F(PanelAccountLinkTest, EachOperationMapsItsReply) {
  PanelAccountLink link(helper.send(), "http://127.0.0.1:9/");
  struct Outcome {
    bool done = false;
    std::optional<std::string> failure;
    std::optional<PanelAccount> account;
  };
  const auto signUp = [&](PanelAccountReply reply) {
    auto outcome = std::make_shared<Outcome>();
    // The lambda captures nothing and gets all it needs as parameters: the closure is gone after
    // this statement while its coroutine is still waiting, so captures would dangle. `link`
    // outlives the coroutine, as the reply is awaited below.
    [](PanelAccountLink& link, std::shared_ptr<Outcome> outcome) -> QCoro::Task<void> {
      try {
        PanelAccountLink::SignUp form{"Ada", "Lovelace", "ada@example.com", "long enough", true};
        outcome->account = co_await link.signUp(std::move(form));
      } catch (const PanelAccountFailure& failure) {
        outcome->failure = failure.what();
      }
      outcome->done = true;
    }(link, outcome);
    // The request goes out before the coroutine first suspends, so it is already counted here and
    // is the newest one: index 0 for the first sign-up, 1 for the second.
    const std::size_t index = helper.count() - 1;
    answer(index, std::move(reply));
    waitFor([&] { return outcome->done; });
    return *outcome;
  };
  // A code to confirm comes first, even beside an account.
  const Outcome needsCode = signUp(PanelAccountReply{.account = kAda, .needsCode = true});
  // With `needsCode` set, an empty result and no failure tell the caller to ask for the code; the
  // account in the same reply is ignored.
  EXPECT_EQ(needsCode.account, std::nullopt);
  EXPECT_EQ(needsCode.failure, std::nullopt);
  const PanelAccountRequest& sent = helper.call(0).request;
  EXPECT_EQ(sent.firstName, "Ada");
  EXPECT_EQ(sent.lastName, "Lovelace");
  EXPECT_EQ(sent.wantsOffers, true);
  // A reply with neither an account nor a code to confirm is no success: it becomes a failure with
  // a general sentence.
  EXPECT_EQ(signUp(PanelAccountReply{.needsCode = false}).failure, "Something went wrong. Please try again.");
  EXPECT_EQ(signUp(withAccount(kAda)).account, kAda);

  // The base address ends in a slash, and the page has just one at the join.
  EXPECT_EQ(link.passwordResetPage(), "http://127.0.0.1:9/reset-password");
  EXPECT_EQ(PanelAccountLink(helper.send(), "").passwordResetPage(), std::nullopt);
}

}  // namespace
}  // namespace orvin2
