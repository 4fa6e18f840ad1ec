#include "Orvin2PanelDaemon/CoreNetworking/PanelAccountService.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Logging/LogCapture.h"
#include "tests/Orvin2PanelDaemon/CoreNetworking/AccountBackendFixture.h"
#include "tests/Orvin2PanelDaemon/CoreNetworking/LoopbackBrowser.h"
#include "tests/Orvin2PanelDaemon/Support/DaemonTestSupport.h"

namespace orvin2 {
namespace {

using namespace std::chrono_literals;
using Action = PanelAccountRequest::Action;
using Json = nlohmann::json;
using daemontest::LoopbackBrowser;
using daemontest::statusLine;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Fields not named here, such as the code, the names and the offers choice, keep their defaults;
// tests set them on the result.
PanelAccountRequest request(Action action, std::optional<std::string> email = std::nullopt,
                            std::optional<std::string> password = std::nullopt) {
  PanelAccountRequest built;
  built.action = action;
  built.email = std::move(email);
  built.password = std::move(password);
  return built;
}

PanelAccountReply failed(std::string_view sentence) { return PanelAccountReply::failed(std::string(sentence)); }

// The query items of an address, by name (the first of each name).
std::map<std::string, std::string> queryOf(const std::string& address) {
  // Values stay as written, without percent-decoding. "x?a=1&b&a=2" gives a as "1" and b as an
  // empty string, because emplace() does not replace a name that is already there.
  std::map<std::string, std::string> items;
  const std::size_t question = address.find('?');
  std::string_view query = question == std::string::npos ? std::string_view() : std::string_view(address).substr(question + 1);
  while (!query.empty()) {
    const std::string_view item = query.substr(0, query.find('&'));
    const std::size_t equals = item.find('=');
    items.emplace(std::string(item.substr(0, equals)),
                  equals == std::string_view::npos ? std::string() : std::string(item.substr(equals + 1)));
    // Removes the item and the "&" after it. The last item has no "&", so the length is capped at
    // what is left.
    query.remove_prefix(std::min(query.size(), item.size() + 1));
  }
  return items;
}

using daemontest::modeOf;

class PanelAccountServiceTest : public daemontest::AccountBackendFixture {
 protected:
  PanelAccountServiceTest() {
    backend.addUser("ada@example.com", "correct horse", {{"full_name", "Ada"}});
    // The browser sign-in test expects {appname} to come out as "orvin2" and the "from" item to
    // survive.
    backend.setUtilsRows({Json{{"dynamic_components",
                                {{"login_button", {{"url", "https://login.example/{appname}?from=panel"}, {"is_active", true}}}}}}});
  }

  // Every service built from these options uses the same session directory, so one service can
  // store a session that another test step reads. The configured flag is set directly, which is
  // why the fixture gets by with empty bundled secrets.
  PanelAccountService::Options options() {
    PanelAccountService::Options built;
    built.backendConfigured = true;
    built.sessionDirectory = sessions.path() / "PanelSession";
    built.openPage = [this](const std::string& page) { openedPages.push_back(page); };
    return built;
  }

  PanelAccountReply handle(const PanelAccountRequest& sent) { return service.handle(sent, {}); }

  // Starts "finishGoogleLogin" on its own thread (it waits for the browser).
  std::future<PanelAccountReply> finishGoogleLoginLater() {
    // The service is then used from two threads at once. The future's destructor waits for the
    // thread, so a test has to bring the sign-in to an end before it leaves, or it hangs.
    return std::async(std::launch::async, [this] { return handle(request(Action::finishGoogleLogin)); });
  }

  // Declared before the service, so that the list still exists for as long as the service may call
  // openPage.
  std::vector<std::string> openedPages;
  PanelAccountService service{options(), config, http, clock};
};

// The check comes before anything else: even requests with a full email and password get the same
// sentence, and the counters show that neither the token nor the settings address is called.
TEST_F(PanelAccountServiceTest, WithoutBackEndSettingsEveryActionAnswersNotConfigured) {
  platform::LogCapture capture({.subsystem = "com.varda.Orvin2", .category = "network"});
  PanelAccountService::Options unconfigured = options();
  unconfigured.backendConfigured = false;
  PanelAccountService bare(unconfigured, config, http, clock);
  for (const Action action : {Action::currentAccount, Action::signIn, Action::signUp, Action::verifySignUpCode,
                              Action::resendSignUpCode, Action::signOut, Action::beginGoogleLogin,
                              Action::finishGoogleLogin, Action::onboardingSkip}) {
    EXPECT_EQ(bare.handle(request(action, "ada@example.com", "correct horse"), {}),
              failed("Accounts are not available in this build of the extension."));
  }
  EXPECT_EQ(backend.requestCount("/auth/v1/token") + backend.requestCount("/rest/v1/utils"), 0u);
  // One message for each of the nine actions.
  EXPECT_EQ(capture.messages().size(), 9u);
  EXPECT_EQ(capture.messages().front(), "[Account] no Supabase secrets in this build");
}

TEST(PanelAccountServiceSettings, BothValuesMustComeFromTheSamePlace) {
  daemontest::ScopedEnvironment environment;
  // Clears both variables first, so that values set on the machine running the test cannot change
  // the result.
  environment.unset("SUPABASE_URL");
  environment.unset("SUPABASE_ANON_KEY");
  const BundledSecrets both = BundledSecrets::fromValue(
      platform::Dictionary{{"SUPABASE_URL", "https://b.example"}, {"SUPABASE_ANON_KEY", "key"}});
  const BundledSecrets keyOnly = BundledSecrets::fromValue(platform::Dictionary{{"SUPABASE_ANON_KEY", "key"}});
  // An empty address counts as a missing one, so this pair is not complete although both keys are
  // there.
  const BundledSecrets emptyUrl =
      BundledSecrets::fromValue(platform::Dictionary{{"SUPABASE_URL", ""}, {"SUPABASE_ANON_KEY", "key"}});
  EXPECT_FALSE(PanelAccountService::backendSettingsPresent(BundledSecrets()));
  EXPECT_TRUE(PanelAccountService::backendSettingsPresent(both));
  EXPECT_FALSE(PanelAccountService::backendSettingsPresent(emptyUrl));
  environment.set("SUPABASE_URL", "https://b.example");
  EXPECT_FALSE(PanelAccountService::backendSettingsPresent(keyOnly)) << "one from each place does not count";
  // With both variables set the environment is complete by itself, and the bundled values may be
  // empty.
  environment.set("SUPABASE_ANON_KEY", "key");
  EXPECT_TRUE(PanelAccountService::backendSettingsPresent(BundledSecrets()));
}

// The first missing field is the one named: a sign-in with neither field complains about the
// email. An empty string counts as missing, and the counters confirm that the check happens before
// any request goes out.
TEST_F(PanelAccountServiceTest, MissingFieldsAreNamedInOrderAndNothingIsSent) {
  struct Case {
    PanelAccountRequest sent;
    const char* sentence;
  };
  PanelAccountRequest verify = request(Action::verifySignUpCode, "new@example.com");
  verify.code = "";
  const Case cases[] = {
      {request(Action::signIn), "The extension was asked to sign in without email."},
      {request(Action::signIn, "ada@example.com", ""), "The extension was asked to sign in without password."},
      {request(Action::signUp, "", "correct horse"), "The extension was asked to sign in without email."},
      {verify, "The extension was asked to sign in without code."},
      {request(Action::resendSignUpCode), "The extension was asked to sign in without email."},
  };
  for (const Case& c : cases) EXPECT_EQ(handle(c.sent), failed(c.sentence)) << c.sent;
  EXPECT_EQ(backend.requestCount("/auth/v1/token") + backend.requestCount("/auth/v1/signup") +
                backend.requestCount("/auth/v1/verify") + backend.requestCount("/auth/v1/resend"),
            0u);
}

// Follows one account from sign-up to sign-in. Until the code is accepted there is no account, so
// neither the sign-up nor the new code is reported to analytics. A wrong code is answered with a
// sentence and does not use up the sign-up, as the right code still works afterwards.
TEST_F(PanelAccountServiceTest, SignUpThenTheCodeGivesAVerifiedSignedInAccount) {
  PanelAccountRequest signUp = request(Action::signUp, "new@example.com", "long enough");
  EXPECT_EQ(handle(signUp), (PanelAccountReply{.needsCode = true}));
  // No offers choice in the request reads as declined.
  EXPECT_EQ(backend.userMetadata("new@example.com"),
            (Json{{"first_name", ""}, {"last_name", ""}, {"wants_offers", false}}));
  EXPECT_THAT(analytics->reports(), IsEmpty());

  PanelAccountRequest resend = request(Action::resendSignUpCode, "new@example.com");
  EXPECT_EQ(handle(resend), PanelAccountReply{});

  PanelAccountRequest verify = request(Action::verifySignUpCode, "new@example.com");
  verify.code = "not the code";
  EXPECT_EQ(handle(verify), failed("That code isn't right or has expired. Check the email and try again."));
  verify.code = backend.code("new@example.com");
  const PanelAccountReply verified = handle(verify);
  ASSERT_TRUE(verified.account) << verified.failure.value_or("");
  EXPECT_EQ(verified.account->email, "new@example.com");
  EXPECT_EQ(handle(request(Action::currentAccount)).account, verified.account);
  // The first identify comes from the accepted code, before the sign-up event; the second comes
  // from the currentAccount request just above.
  const std::string identify = "identify " + verified.account->userId + " new@example.com";
  EXPECT_THAT(analytics->reports(), ElementsAre(identify, "capture signup_completed email", identify));
}

TEST_F(PanelAccountServiceTest, ASignUpThatSignsInAtOnceReportsTheAccountAfterTheEvent) {
  backend.stop();
  auto options = backendOptions();
  options.confirmEmail = false;
  standin::AccountBackendStandIn instant(options);
  instant.start();
  environment.set("SUPABASE_URL", instant.url());
  // The local variable options hides the fixture's method of that name, hence this->.
  PanelAccountService fresh(this->options(), config, http, clock);
  PanelAccountRequest signUp = request(Action::signUp, "now@example.com", "long enough");
  signUp.firstName = "Grace";
  signUp.wantsOffers = true;
  const PanelAccountReply reply = fresh.handle(signUp, {});
  ASSERT_TRUE(reply.account) << reply.failure.value_or("");
  // A sign-up that needs no code answers false, which differs from a reply that leaves the field
  // unset.
  EXPECT_EQ(reply.needsCode, false);
  EXPECT_EQ(instant.userMetadata("now@example.com"), (Json{{"first_name", "Grace"}, {"last_name", ""}, {"wants_offers", true}}));
  // The order is the reverse of the route with a code: here the event comes before the identify.
  EXPECT_THAT(analytics->reports(),
              ElementsAre("capture signup_completed email", "identify " + reply.account->userId + " now@example.com"));
}

TEST_F(PanelAccountServiceTest, SignInFailuresEachHaveTheirOwnSentence) {
  struct Case {
    const char* what;
    std::optional<int> injected;  // status of an injected failure of the token request
    const char* password;
    const char* sentence;
  };
  const Case cases[] = {
      {"wrong password", std::nullopt, "wrong", "Incorrect email or password. Please try again."},
      {"server failure", 500, "correct horse", "Our server is having trouble right now. Please try again in a few minutes."},
      {"rate limit", 429, "correct horse", "Our server is having trouble right now. Please try again in a few minutes."},
  };
  for (const Case& c : cases) {
    if (c.injected) backend.failNext("/auth/v1/token", *c.injected);
    EXPECT_EQ(handle(request(Action::signIn, "ada@example.com", c.password)), failed(c.sentence)) << c.what;
  }
  backend.stop();
  EXPECT_EQ(handle(request(Action::signIn, "ada@example.com", "correct horse")),
            failed("Can't reach the server. Check your connection and try again."));
  EXPECT_THAT(analytics->reports(), IsEmpty());
}

// Other failures get fixed sentences from the service; here the text has to come from the back
// end, since it carries the length rule that the five letters of "short" break.
TEST_F(PanelAccountServiceTest, AWeakPasswordShowsTheBackEndsExplanation) {
  EXPECT_EQ(handle(request(Action::signUp, "new@example.com", "short")),
            failed("Password should be at least 8 characters."));
}

// The directory and the file are open to their owner alone. After the sign-out the file is gone,
// and asking for the account gives an empty reply, not a failure.
TEST_F(PanelAccountServiceTest, SignInKeepsAPrivateSessionThatRenewsAndSignOutRemoves) {
  const PanelAccountReply signedIn = handle(request(Action::signIn, "ada@example.com", "correct horse"));
  ASSERT_TRUE(signedIn.account) << signedIn.failure.value_or("");
  EXPECT_EQ(modeOf(sessions.path() / "PanelSession"), 0700u);
  EXPECT_EQ(modeOf(sessionFile()), 0600u);

  backend.setAccessTokenLifetime(0s);  // every access token from now on is born expired
  clock.advance(2h);
  // Counted after the sign-in and before the next request, so the difference is the renewal alone.
  // The two hours carry the clock past the life of the first access token.
  const std::size_t grants = backend.requestCount("/auth/v1/token");
  EXPECT_EQ(handle(request(Action::currentAccount)), signedIn);
  EXPECT_EQ(backend.requestCount("/auth/v1/token"), grants + 1) << "renewed with the refresh token";

  EXPECT_EQ(handle(request(Action::signOut)), PanelAccountReply{});
  EXPECT_FALSE(std::filesystem::exists(sessionFile()));
  EXPECT_EQ(handle(request(Action::currentAccount)), PanelAccountReply{});
  const std::string identify = "identify " + signedIn.account->userId + " ada@example.com";
  // One identify for the sign-in and one for the renewed account; the last question, asked after
  // the sign-out, adds nothing after the reset.
  EXPECT_THAT(analytics->reports(), ElementsAre(identify, identify, "reset"));
}

// Covers the whole way: the page address carries the port and the state, the browser brings a
// token back to that port, and the service turns it into a signed-in account.
TEST_F(PanelAccountServiceTest, TheBrowserSignInComesBackThroughTheLoopbackListener) {
  const PanelAccountReply begun = handle(request(Action::beginGoogleLogin));
  ASSERT_TRUE(begun.page) << begun.failure.value_or("");
  EXPECT_THAT(*begun.page, ::testing::StartsWith("https://login.example/orvin2?from=panel&loopback="));
  EXPECT_THAT(openedPages, ElementsAre(*begun.page));
  const auto query = queryOf(*begun.page);
  const auto port = static_cast<std::uint16_t>(std::stoi(query.at("loopback")));
  const std::string& state = query.at("loopback_state");

  // The sign-in page hands the browser a real session's refresh token.
  backend.addUser("google@example.com", "from google");
  // A second service signs in on the side, so the pending browser sign-in of the first is not
  // disturbed. Both use the same directory, which is why the refresh token can be read from
  // sessionFile().
  const PanelAccountReply signedInElsewhere = [&] {
    PanelAccountService other(options(), config, http, clock);
    return other.handle(request(Action::signIn, "google@example.com", "from google"), {});
  }();
  ASSERT_TRUE(signedInElsewhere.account);
  const std::string refreshToken =
      Json::parse(std::ifstream(sessionFile()))["refresh_token"].get<std::string>();

  // No wait for a sleeper is needed here: the listener has been running since the begin, and it
  // keeps its outcome if the browser is faster than this thread.
  auto finishing = finishGoogleLoginLater();
  LoopbackBrowser browser(port);
  // A state of 48 zeros has the right length but is not the one from the page; the sign-in must
  // survive it and accept the next request.
  const auto stale = browser.get("/signin?token=" + refreshToken + "&state=" + std::string(48, '0'));
  ASSERT_TRUE(stale);
  EXPECT_EQ(statusLine(*stale), "HTTP/1.1 403 Forbidden");
  const auto answer = browser.get("/signin?token=" + refreshToken + "&state=" + state);
  ASSERT_TRUE(answer);
  EXPECT_EQ(statusLine(*answer), "HTTP/1.1 200 OK");

  const PanelAccountReply finished = finishing.get();
  ASSERT_TRUE(finished.account) << finished.failure.value_or("");
  EXPECT_EQ(finished.account, signedInElsewhere.account);
  EXPECT_EQ(handle(request(Action::currentAccount)).account, finished.account);
  EXPECT_EQ(handle(request(Action::finishGoogleLogin)), failed("Google sign-in was cancelled."))
      << "a finished sign-in is not waited for again";
}

// A time-out is remembered, unlike a finished sign-in: the second finish gets the same sentence at
// once, although the clock no longer moves. The port is closed as well.
TEST_F(PanelAccountServiceTest, TheBrowserSignInTimesOutOnTheInjectedClockAndStaysTimedOut) {
  const PanelAccountReply begun = handle(request(Action::beginGoogleLogin));
  ASSERT_TRUE(begun.page);
  auto finishing = finishGoogleLoginLater();
  clock.waitForSleepers(1);
  clock.advance(300s);
  EXPECT_EQ(finishing.get(), failed("Google sign-in took too long. Try again."));
  EXPECT_EQ(handle(request(Action::finishGoogleLogin)), failed("Google sign-in took too long. Try again."));
  EXPECT_TRUE(LoopbackBrowser(static_cast<std::uint16_t>(std::stoi(queryOf(*begun.page).at("loopback"))))
                  .refusesConnections());
}

// There is at most one sign-in to wait for. Beginning another or signing out ends the one that is
// waiting, and its thread gets the cancelled sentence instead of staying blocked.
TEST_F(PanelAccountServiceTest, ANewBeginOrASignOutCancelsTheWaitingSignIn) {
  EXPECT_EQ(handle(request(Action::finishGoogleLogin)), failed("Google sign-in was cancelled.")) << "none begun";

  const PanelAccountReply first = handle(request(Action::beginGoogleLogin));
  ASSERT_TRUE(first.page);
  auto finishing = finishGoogleLoginLater();
  // Makes sure the thread is waiting on the first sign-in. If it started later it would wait on
  // the second one, and the get() below would not return.
  clock.waitForSleepers(1);
  const PanelAccountReply second = handle(request(Action::beginGoogleLogin));
  ASSERT_TRUE(second.page);
  EXPECT_EQ(finishing.get(), failed("Google sign-in was cancelled."));
  EXPECT_NE(queryOf(*first.page).at("loopback_state"), queryOf(*second.page).at("loopback_state"));

  auto finishingSecond = finishGoogleLoginLater();
  clock.waitForSleepers(1);
  EXPECT_EQ(handle(request(Action::signOut)), PanelAccountReply{});
  EXPECT_EQ(finishingSecond.get(), failed("Google sign-in was cancelled."));
}

// A button that is switched off and a missing row lead to the same sentence. No page is opened and
// no sign-in is left pending, so a finish reads as cancelled.
TEST_F(PanelAccountServiceTest, TheBrowserSignInNeedsAnActiveButton) {
  backend.setUtilsRows({Json{{"dynamic_components",
                              {{"login_button", {{"url", "https://login.example/"}, {"is_active", false}}}}}}});
  EXPECT_EQ(handle(request(Action::beginGoogleLogin)), failed("Google sign-in is not available right now."));
  backend.setUtilsRows({});
  EXPECT_EQ(handle(request(Action::beginGoogleLogin)), failed("Google sign-in is not available right now."));
  EXPECT_THAT(openedPages, IsEmpty());
  EXPECT_EQ(handle(request(Action::finishGoogleLogin)), failed("Google sign-in was cancelled."));
}

// Only a real boolean in content.active is passed on. A string, content that is not an object or a
// missing row gives an empty reply without a failure or a log message, which keeps "not set" apart
// from false.
TEST_F(PanelAccountServiceTest, TheOnboardingFlagIsReadFromTheProductsApiRow) {
  platform::LogCapture capture({.subsystem = "com.varda.Orvin2", .category = "network"});
  struct Case {
    const char* what;
    std::vector<Json> rows;
    PanelAccountReply expected;
  };
  const Case cases[] = {
      {"true", {Json{{"name", "panel_onboarding_skip"}, {"content", {{"active", true}}}}}, {.onboardingSkip = true}},
      {"false", {Json{{"name", "panel_onboarding_skip"}, {"content", {{"active", false}}}}}, {.onboardingSkip = false}},
      {"a string", {Json{{"name", "panel_onboarding_skip"}, {"content", {{"active", "true"}}}}}, {}},
      {"no content object", {Json{{"name", "panel_onboarding_skip"}, {"content", 1}}}, {}},
      {"another row only", {Json{{"name", "something_else"}, {"content", {{"active", true}}}}}, {}},
  };
  for (const Case& c : cases) {
    backend.setApiRows("orvin", c.rows);
    EXPECT_EQ(handle(request(Action::onboardingSkip)), c.expected) << c.what;
  }
  backend.setApiRows("marlo", {Json{{"name", "panel_onboarding_skip"}, {"content", {{"active", true}}}}});
  backend.setApiRows("orvin", {});
  EXPECT_EQ(handle(request(Action::onboardingSkip)), PanelAccountReply{}) << "another product's schema is not read";
  EXPECT_THAT(capture.messages(), IsEmpty());

  // An HTTP error is not the same as a missing row: it gives a failure and one log message with
  // the status. A server that cannot be reached gives a different sentence.
  backend.failNext("/rest/v1/api", 404);
  EXPECT_EQ(handle(request(Action::onboardingSkip)), failed("The server did not answer. Try again in a moment."));
  EXPECT_THAT(capture.messages(), ElementsAre("[Account] api 'panel_onboarding_skip' answered HTTP 404"));
  backend.stop();
  EXPECT_EQ(handle(request(Action::onboardingSkip)),
            failed("Can't reach the server. Check your connection and try again."));
}

// The new items follow "?" when the address has no query and "&" when it has one. They go before a
// fragment, so "p?a=1#top" still ends in "#top"; what stands after "#" is not part of the query.
TEST(PanelAccountServiceAddress, AppendsTheLoopbackItemsAfterTheExistingOnes) {
  const std::string state(48, 'a');
  EXPECT_EQ(PanelAccountService::signInAddress("https://l.example/p", 5000, state),
            "https://l.example/p?loopback=5000&loopback_state=" + state);
  EXPECT_EQ(PanelAccountService::signInAddress("https://l.example/p?a=1&b=2", 5000, state),
            "https://l.example/p?a=1&b=2&loopback=5000&loopback_state=" + state);
  EXPECT_EQ(PanelAccountService::signInAddress("https://l.example/p?a=1#top", 5000, state),
            "https://l.example/p?a=1&loopback=5000&loopback_state=" + state + "#top");
}

}  // namespace
}  // namespace orvin2
