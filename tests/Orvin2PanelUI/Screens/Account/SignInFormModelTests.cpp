// The account form's models (sign-up, sign-in, Google, the e-mail code step) over the account
// state, with the helper scripted reply by reply and the code step's pause on virtual time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include <QCoreApplication>

#include "Orvin2PanelUI/PanelCore/PanelAccess.h"
#include "Orvin2PanelUI/Screens/Account/SignInFormModel.h"
#include "Orvin2PanelUI/Screens/Account/VerifyCodeModel.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Defaults/Defaults.h"
#include "tests/Orvin2PanelUI/PanelCore/ScriptedAccountHelper.h"
#include "tests/Support/QtEventLoopDriver.h"

namespace orvin2 {
namespace {

using namespace std::chrono_literals;
using Action = PanelAccountRequest::Action;

const PanelAccount kAda{"user-1", "ada@example.com"};
// The model shows a failure's text unchanged, so this one string serves as both the scripted reply
// and the expected error line.
constexpr const char* kRejected = "That code isn't right or has expired. Check the email and try again.";

// Both models work on one PanelAccess whose requests end in the scripted helper: a request stays
// open until the test answers it by its index, counted from 0 in the order of arrival.
class AccountFormTest : public ::testing::Test {
 protected:
  AccountFormTest() {
    form.setAccess(&access);
    code.setAccess(&access);
    // The code step gets its address here because nothing in the fixture hands it over from the
    // form.
    code.setEmail("ada@example.com");
  }
  // The body runs before any member is destroyed, so whatever the failed calls still post to the
  // event loop is handled while the models exist.
  ~AccountFormTest() override {
    helper.failUnanswered();
    settle();
  }

  void waitFor(const std::function<bool()>& done) { testsupport::driveQtEventLoop(clock, done); }
  // Returns at `count` or more, so a surplus call goes unnoticed here; tests that expect exactly
  // one call settle() and then compare the count.
  void waitForCalls(std::size_t count) {
    waitFor([&] { return helper.count() >= count; });
  }
  // Makes a fixed number of passes, as one handled event may post the next. It waits for no
  // condition and leaves virtual time alone, which suits checks that something does not happen.
  void settle() {
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  }
  // The stray whitespace matters: names and address must be sent trimmed, while the password keeps
  // its leading space.
  void fillSignUp() {
    form.setFirstName(" Ada ");
    form.setLastName("Lovelace\n");
    form.setEmail(" ada@example.com ");
    form.setPassword(" secret");
    form.setConfirm(" secret");
    form.setWantsOffers(true);
  }

  platform::VirtualClock clock;
  platform::Defaults defaults = platform::Defaults::inMemory("com.example.account-form-tests");
  accounttest::ScriptedAccountHelper helper;
  std::vector<std::string> opened;
  // Members are built in order and destroyed in reverse: clock, defaults, helper and `opened` must
  // stand above, since this uses them, and the models below, since they hold a pointer to it.
  PanelAccess access{PanelAccess::Dependencies{
      .link = std::make_unique<PanelAccountLink>(helper.send(), "https://app.example.com"),
      .defaults = defaults,
      .clock = clock,
      .openPage = [this](const std::string& page) { opened.push_back(page); },
  }};
  SignInFormModel form;
  VerifyCodeModel code;
};

TEST_F(AccountFormTest, ASignUpThatNeedsACodeSendsTheTrimmedFormOnceAndMovesToTheCodeStep) {
  access.setPendingTaskName("Import");
  EXPECT_EQ(form.screenName(), "signUp");
  EXPECT_EQ(form.title(), "Sign up to continue");
  EXPECT_EQ(form.subtitle(), "Your Import starts as soon as you're in.");
  fillSignUp();
  form.submit();
  // Comes while the first submit is still open, so it must add no request.
  form.submit();
  EXPECT_TRUE(form.isBusy());
  EXPECT_FALSE(form.canSubmit());
  waitForCalls(1);
  settle();
  ASSERT_EQ(helper.count(), 1u);
  const PanelAccountRequest& sent = helper.call(0).request;
  EXPECT_EQ(sent.action, Action::signUp);
  EXPECT_EQ(sent.firstName, "Ada");
  EXPECT_EQ(sent.lastName, "Lovelace");
  EXPECT_EQ(sent.email, "ada@example.com");
  EXPECT_EQ(sent.password, " secret");
  EXPECT_EQ(sent.wantsOffers, true);
  helper.answer(0, PanelAccountReply{.needsCode = true});
  waitFor([&] { return !form.isBusy(); });
  EXPECT_EQ(form.screenName(), "verify");
  EXPECT_EQ(form.subtitle(), "We sent a 6-digit code to ada@example.com");
  EXPECT_EQ(form.trimmedEmail(), "ada@example.com");

  // Back keeps everything typed, and a second sign-up sends it again.
  form.backToSignUp();
  // Trimming applies to what is sent, not to the field: the request carried "Ada" while the form
  // still holds " Ada ".
  EXPECT_EQ(form.firstName(), " Ada ");
  form.submit();
  waitForCalls(2);
  EXPECT_EQ(helper.call(1).request, sent);
}

TEST_F(AccountFormTest, FailuresShowInTheErrorLineUntilTheAddressOrPasswordChanges) {
  fillSignUp();
  form.setConfirm("other");
  form.submit();
  EXPECT_EQ(form.error(), "Passwords do not match.");
  // The mismatch is caught in the form before anything is sent, so the sign-in further down is
  // call 0.
  EXPECT_EQ(helper.count(), 0u);
  form.setFirstName("Grace");
  form.setConfirm(" secret");
  EXPECT_EQ(form.error(), "Passwords do not match.") << "typing a name or the confirmation leaves it";
  // Only the surrounding spaces differ from the earlier address, yet that counts as a change and
  // clears the message.
  form.setEmail("ada@example.com");
  EXPECT_EQ(form.error(), "");

  form.switchScreen();
  EXPECT_EQ(form.screenName(), "signIn");
  // The address and password typed for signing up carry over, so sign-in can be submitted without
  // typing.
  form.submit();
  waitForCalls(1);
  helper.answer(0, PanelAccountReply::failed("Incorrect email or password. Please try again."));
  waitFor([&] { return !form.isBusy(); });
  EXPECT_EQ(form.error(), "Incorrect email or password. Please try again.");
  EXPECT_EQ(form.screenName(), "signIn");
  EXPECT_EQ(form.password(), " secret");
  form.switchScreen();
  EXPECT_EQ(form.error(), "") << "a screen change clears it";
}

TEST_F(AccountFormTest, SignInOpensForAReturningUserAndResumesTheWaitingTask) {
  access.completeSignIn(kAda);
  // Built once a sign-in has completed, so it opens on signIn; with no earlier sign-in the form
  // starts on signUp.
  SignInFormModel returning;
  returning.setAccess(&access);
  returning.appeared();
  EXPECT_EQ(returning.screenName(), "signIn");
  EXPECT_EQ(returning.title(), "Welcome back");
  EXPECT_TRUE(returning.offersPasswordReset());
  returning.openPasswordReset();
  EXPECT_THAT(opened, ::testing::ElementsAre("https://app.example.com/reset-password"));
}

TEST_F(AccountFormTest, GoogleClearsTheErrorWaitsAndShowsItsFailure) {
  form.submit();
  EXPECT_EQ(form.error(), "Please fill in all fields.");
  form.signInWithGoogle();
  EXPECT_EQ(form.error(), "");
  EXPECT_TRUE(form.googleWaiting());
  form.signInWithGoogle();
  waitForCalls(1);
  settle();
  EXPECT_EQ(helper.count(), 1u);
  // A reply with neither account nor error counts as a failure for Google, whereas the same empty
  // reply to a resend means success.
  helper.answer(0, PanelAccountReply{});
  waitFor([&] { return !form.googleWaiting(); });
  EXPECT_EQ(form.error(), "Google sign-in is not available yet.");
}

TEST_F(AccountFormTest, TheSixthDigitSendsTheCodeOnceAndARejectedCodeEmptiesTheCells) {
  code.submit();
  EXPECT_EQ(code.error(), "Enter the 6-digit code from the email.");
  // Non-digits are dropped: four digits remain, short of six, so nothing is sent.
  code.setCode("12a3-4");
  EXPECT_EQ(code.code(), "1234");
  EXPECT_EQ(code.error(), "") << "an edit removes the message";
  EXPECT_EQ(helper.count(), 0u);
  // The seventh digit is cut off, and reaching six sends the code without a submit().
  code.setCode("1234567");
  EXPECT_EQ(code.code(), "123456");
  EXPECT_TRUE(code.isVerifying());
  // Going from six digits to five and back would normally send again; during a check it must not.
  code.setCode("12345");
  code.setCode("123456");
  code.submit();
  waitForCalls(1);
  settle();
  ASSERT_EQ(helper.count(), 1u) << "nothing more is sent while the code is checked";
  EXPECT_EQ(helper.call(0).request.action, Action::verifySignUpCode);
  EXPECT_EQ(helper.call(0).request.email, "ada@example.com");
  EXPECT_EQ(helper.call(0).request.code, "123456");
  helper.answer(0, PanelAccountReply::failed(kRejected));
  waitFor([&] { return !code.isVerifying(); });
  EXPECT_EQ(code.code(), "");
  EXPECT_EQ(code.error(), kRejected);

  code.setCode("\uff16");
  EXPECT_EQ(code.error(), "");
  // Full-width digits count as digits, and by character: these six take 18 bytes in UTF-8 but make
  // one full code, sent as typed without conversion to ASCII.
  code.setCode("\uff16\uff15\uff14\uff13\uff12\uff11");
  waitForCalls(2);
  EXPECT_EQ(helper.call(1).request.code, "\uff16\uff15\uff14\uff13\uff12\uff11");
  int resumed = 0;
  // Registered before the answer arrives, so the accepted code has a waiting task to run.
  access.ask([&] { ++resumed; });
  helper.answer(1, PanelAccountReply{.account = kAda});
  waitFor([&] { return !code.isVerifying(); });
  EXPECT_EQ(access.account(), kAda);
  EXPECT_EQ(resumed, 1);
}

TEST_F(AccountFormTest, ResendSendsOnceAtATimeAndPausesThreeSecondsAfterSuccess) {
  code.setCode("12");
  code.resend();
  code.resend();
  EXPECT_TRUE(code.isResending());
  waitForCalls(1);
  settle();
  ASSERT_EQ(helper.count(), 1u) << "a resend under way is not doubled: each one voids the last code";
  // Comparing the whole request also shows that the half-typed "12" is not sent along.
  EXPECT_EQ(helper.call(0).request, (PanelAccountRequest{.action = Action::resendSignUpCode, .email = "ada@example.com"}));
  helper.answer(0, PanelAccountReply{});
  waitFor([&] { return code.justResent(); });
  EXPECT_EQ(code.code(), "12");
  code.resend();
  settle();
  EXPECT_EQ(helper.count(), 1u);
  // The pause must be asleep on the virtual clock before time moves; otherwise the advance could
  // pass before its deadline is set.
  clock.waitForSleepers(1);
  clock.advance(2999ms);
  // At 2999 ms the sleeper is still there; one more millisecond makes 3000 and ends the pause.
  clock.waitForSleepers(1);
  settle();
  EXPECT_TRUE(code.justResent());
  clock.advance(1ms);
  waitFor([&] { return !code.justResent(); });

  code.resend();
  waitForCalls(2);
  // A failed resend starts no pause and leaves the typed digits alone, unlike a rejected code,
  // which empties them.
  helper.answer(1, PanelAccountReply::failed("Orvin Extension did not answer in time. Try again."));
  waitFor([&] { return !code.isResending(); });
  EXPECT_EQ(code.error(), "Orvin Extension did not answer in time. Try again.");
  EXPECT_FALSE(code.justResent());
  EXPECT_EQ(code.code(), "12");
}

}  // namespace
}  // namespace orvin2
