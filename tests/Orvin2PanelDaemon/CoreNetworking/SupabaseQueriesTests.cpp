#include "Orvin2PanelDaemon/CoreNetworking/SupabaseQueries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "Orvin2PanelDaemon/CoreNetworking/SupabaseAuthError.h"
#include "Platform/Http/HttpError.h"
#include "Platform/Logging/LogCapture.h"
#include "Platform/Uuid/Uuid.h"
#include "tests/Orvin2PanelDaemon/CoreNetworking/AccountBackendFixture.h"

namespace orvin2 {
namespace {

using namespace std::chrono_literals;
using Kind = BackendAuthError::Kind;
using Json = nlohmann::json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

template <class F>
std::optional<BackendAuthError> failureOf(F&& operation) {
  try {
    operation();
    return std::nullopt;
  } catch (const BackendAuthError& error) {
    return error;
  }
}

// ---- Mapping, without a back-end ----

TEST(SupabaseQueriesMapping, SignUpFailuresMapInTheirOrderWithTheCallersFallback) {
  struct Case {
    const char* what;
    std::exception_ptr error;
    Kind expected;
    const char* sentence;
  };
  const auto api = [](const char* code, int status = 400) {
    return std::make_exception_ptr(SupabaseAuthError::api(code, status, "back-end text"));
  };
  const Case cases[] = {
      {"no answer", std::make_exception_ptr(platform::HttpError(platform::HttpError::Code::timedOut, "t")),
       Kind::network, "Can't reach the server. Check your connection and try again."},
      {"weak, with a message", std::make_exception_ptr(SupabaseAuthError::weakPassword(422, "Use 8 characters.")),
       Kind::weakPassword, "Use 8 characters."},
      {"weak, without one", std::make_exception_ptr(SupabaseAuthError::weakPassword(422, "")), Kind::weakPassword,
       "That password is too weak."},
      {"user_already_exists", api("user_already_exists", 422), Kind::emailTaken,
       "An account with this email already exists. Sign in instead."},
      {"email_exists", api("email_exists", 422), Kind::emailTaken, nullptr},
      {"otp_expired", api("otp_expired", 403), Kind::invalidCode,
       "That code isn't right or has expired. Check the email and try again."},
      {"otp_disabled", api("otp_disabled"), Kind::invalidCode, nullptr},
      {"validation_failed", api("validation_failed"), Kind::invalidCode, nullptr},
      {"over_email_send_rate_limit", api("over_email_send_rate_limit", 429), Kind::rateLimited,
       "Please wait a moment before requesting another code."},
      {"weak_password code", api("weak_password", 422), Kind::weakPassword, "back-end text"},
      {"an unlisted code", api("signup_disabled"), Kind::unknown,
       "Something went wrong. Check your connection and try again."},
      {"session missing", std::make_exception_ptr(SupabaseAuthError::sessionMissing()), Kind::unknown, nullptr},
      {"anything else", std::make_exception_ptr(std::runtime_error("x")), Kind::unknown, nullptr},
  };
  for (const Case& c : cases) {
    const BackendAuthError mapped = SupabaseQueries::mapSignUpError(c.error, Kind::unknown);
    EXPECT_EQ(mapped.kind(), c.expected) << c.what;
    if (c.sentence != nullptr) {
      EXPECT_EQ(mapped.sentence(), c.sentence) << c.what;
    }
  }
  EXPECT_EQ(SupabaseQueries::mapSignUpError(api("signup_disabled"), Kind::invalidCode).kind(), Kind::invalidCode);
}

TEST(SupabaseQueriesMapping, ASessionBecomesTheAccountServicesForm) {
  struct Case {
    Json user;
    std::string email;
    std::optional<std::string> name;
  };
  const Case cases[] = {
      {{{"id", "6f1c2b1e-9d2a-4c57-8f0e-1a2b3c4d5e6f"}, {"email", "a@example.com"},
        {"user_metadata", {{"full_name", "Ada Lovelace"}, {"name", "Ada"}}}},
       "a@example.com", "Ada Lovelace"},
      {{{"id", "6f1c2b1e-9d2a-4c57-8f0e-1a2b3c4d5e6f"}, {"user_metadata", {{"full_name", 7}, {"name", "Ada"}}}},
       "", "Ada"},
      {{{"id", "6f1c2b1e-9d2a-4c57-8f0e-1a2b3c4d5e6f"}, {"user_metadata", {{"first_name", "Ada"}}}}, "",
       std::nullopt},
  };
  for (const Case& c : cases) {
    SupabaseSession session;
    session.accessToken = "access";
    session.user = *SupabaseUser::fromJson(c.user);
    const BackendUserSession mapped = SupabaseQueries::map(session);
    EXPECT_EQ(mapped.userId, "6F1C2B1E-9D2A-4C57-8F0E-1A2B3C4D5E6F");
    EXPECT_EQ(mapped.email, c.email);
    EXPECT_EQ(mapped.name, c.name);
    EXPECT_EQ(mapped.accessToken, "access");
  }
}

TEST(SupabaseQueriesMapping, OnlyHttpAddressesWithAHostAreUsable) {
  EXPECT_EQ(SupabaseQueries::usableAddress("https://project.example"), "https://project.example");
  EXPECT_EQ(SupabaseQueries::usableAddress("http://127.0.0.1:8080/"), "http://127.0.0.1:8080/");
  for (const char* bad : {"project.example", "https://", "https:///path", "ftp://x", "https://a b", ""}) {
    EXPECT_EQ(SupabaseQueries::usableAddress(bad), SupabaseQueries::kUnusableAddress) << bad;
  }
}

// ---- Against the stand-in ----

class SupabaseQueriesTest : public daemontest::AccountBackendFixture {
 protected:
  std::unique_ptr<SupabaseQueries> makeQueries() {
    return std::make_unique<SupabaseQueries>(config, http, clock, sessions.path() / "PanelSession");
  }

  std::unique_ptr<SupabaseQueries> queries = makeQueries();
};

TEST_F(SupabaseQueriesTest, SignInStoresTheSessionForTheNextRunOfTheHelper) {
  const std::string id = backend.addUser("ada@example.com", "correct horse", {{"full_name", "Ada"}});
  const BackendUserSession session = queries->signIn("ada@example.com", "correct horse", {});
  EXPECT_EQ(session.email, "ada@example.com");
  EXPECT_EQ(session.name, "Ada");
  EXPECT_EQ(*platform::Uuid::parse(session.userId), *platform::Uuid::parse(id));
  EXPECT_EQ(session.userId, platform::Uuid::parse(id)->text());

  const auto restarted = makeQueries();
  EXPECT_EQ(restarted->currentSession({}), session);
}

TEST_F(SupabaseQueriesTest, SignInTellsWrongCredentialsFromServerAndNetworkFailures) {
  backend.addUser("ada@example.com", "correct horse");
  EXPECT_EQ(failureOf([&] { queries->signIn("ada@example.com", "wrong", {}); })->kind(), Kind::invalidCredentials);
  EXPECT_EQ(failureOf([&] { queries->signIn("nobody@example.com", "x", {}); })->kind(), Kind::invalidCredentials);
  backend.failNext("/auth/v1/token", 503);
  EXPECT_EQ(failureOf([&] { queries->signIn("ada@example.com", "correct horse", {}); })->kind(),
            Kind::serverUnavailable);
  backend.failNext("/auth/v1/token", 429, "over_request_rate_limit");
  EXPECT_EQ(failureOf([&] { queries->signIn("ada@example.com", "correct horse", {}); })->kind(),
            Kind::serverUnavailable);
  EXPECT_FALSE(std::filesystem::exists(sessionFile()));

  environment.set(std::string(AppConfig::kSupabaseUrl), "http://127.0.0.1:1");
  const auto unreachable = makeQueries();
  EXPECT_EQ(failureOf([&] { unreachable->signIn("ada@example.com", "correct horse", {}); })->kind(), Kind::network);
}

TEST_F(SupabaseQueriesTest, SignUpWaitsForTheCodeAndTheCodeSignsTheUserIn) {
  EXPECT_EQ(queries->signUp("new@example.com", "long enough", "Ada", "", true, {}), std::nullopt);
  EXPECT_EQ(backend.userMetadata("new@example.com"), (Json{{"first_name", "Ada"}, {"last_name", ""}, {"wants_offers", true}}));
  EXPECT_TRUE(std::filesystem::exists(sessions.path() / "PanelSession" / "varda-panel-session-code-verifier.json"));

  EXPECT_EQ(failureOf([&] { queries->verifySignUpCode("new@example.com", "000000x", {}); })->kind(), Kind::invalidCode);
  const BackendUserSession session = queries->verifySignUpCode("new@example.com", *backend.code("new@example.com"), {});
  EXPECT_EQ(session.email, "new@example.com");
  EXPECT_EQ(queries->currentSession({}), session);
  EXPECT_FALSE(std::filesystem::exists(sessions.path() / "PanelSession" / "varda-panel-session-code-verifier.json"));

  EXPECT_EQ(failureOf([&] { queries->signUp("new@example.com", "long enough", "", "", false, {}); })->kind(),
            Kind::emailTaken);
  const auto weak = failureOf([&] { queries->signUp("weak@example.com", "short", "", "", false, {}); });
  ASSERT_TRUE(weak);
  EXPECT_EQ(weak->kind(), Kind::weakPassword);
  EXPECT_EQ(weak->sentence(), "Password should be at least 8 characters.");
}

TEST_F(SupabaseQueriesTest, RefusedCodeRequestsMapByTheBackEndsCode) {
  backend.failNext("/auth/v1/resend", 429, "over_email_send_rate_limit");
  EXPECT_EQ(failureOf([&] { queries->resendSignUpCode("a@example.com", {}); })->kind(), Kind::rateLimited);
  backend.failNext("/auth/v1/signup", 400, "something_new");
  EXPECT_EQ(failureOf([&] { queries->signUp("a@example.com", "long enough", "", "", false, {}); })->kind(), Kind::unknown);
  backend.failNext("/auth/v1/verify", 400, "something_new");
  EXPECT_EQ(failureOf([&] { queries->verifySignUpCode("a@example.com", "123456", {}); })->kind(), Kind::invalidCode);
  queries->resendSignUpCode("a@example.com", {});
}

TEST_F(SupabaseQueriesTest, AnExpiredAccessTokenIsRenewedAndTheRenewalStored) {
  backend.addUser("ada@example.com", "correct horse");
  backend.setAccessTokenLifetime(120s);
  const BackendUserSession first = queries->signIn("ada@example.com", "correct horse", {});
  EXPECT_EQ(queries->currentSession({})->accessToken, first.accessToken) << "still fresh";
  const std::size_t grants = backend.requestCount("/auth/v1/token");

  clock.advance(121s);
  const auto renewed = queries->currentSession({});
  ASSERT_TRUE(renewed);
  EXPECT_NE(renewed->accessToken, first.accessToken);
  EXPECT_EQ(renewed->userId, first.userId);
  EXPECT_EQ(backend.requestCount("/auth/v1/token"), grants + 1);
  EXPECT_EQ(makeQueries()->currentSession({})->accessToken, renewed->accessToken) << "the renewal was stored";
}

TEST_F(SupabaseQueriesTest, ARefusedRenewalEndsTheSessionButAFailedOneKeepsIt) {
  backend.addUser("ada@example.com", "correct horse");
  backend.setAccessTokenLifetime(60s);
  queries->signIn("ada@example.com", "correct horse", {});
  clock.advance(61s);
  backend.failNext("/auth/v1/token", 502);
  EXPECT_EQ(queries->currentSession({}), std::nullopt);
  EXPECT_TRUE(std::filesystem::exists(sessionFile())) << "a server failure says nothing about the token";

  backend.failNext("/auth/v1/token", 400, "refresh_token_not_found");
  EXPECT_EQ(queries->currentSession({}), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(sessionFile()));
}

TEST_F(SupabaseQueriesTest, SignOutEndsTheSessionEverywhereAndLocallyEvenWhenTheRequestFails) {
  backend.addUser("ada@example.com", "correct horse");
  queries->signIn("ada@example.com", "correct horse", {});
  queries->signIn("ada@example.com", "correct horse", {});
  EXPECT_EQ(backend.liveSessions("ada@example.com"), 2u);
  queries->signOut({});
  EXPECT_EQ(backend.liveSessions("ada@example.com"), 0u) << "global scope";
  EXPECT_FALSE(std::filesystem::exists(sessionFile()));
  EXPECT_EQ(queries->currentSession({}), std::nullopt);

  const std::size_t logouts = backend.requestCount("/auth/v1/logout");
  queries->signOut({});
  EXPECT_EQ(backend.requestCount("/auth/v1/logout"), logouts) << "nothing to sign out: no request";

  queries->signIn("ada@example.com", "correct horse", {});
  backend.failNext("/auth/v1/logout", 500);
  EXPECT_EQ(failureOf([&] { queries->signOut({}); })->kind(), Kind::unknown);
  EXPECT_EQ(queries->currentSession({}), std::nullopt);

  queries->signIn("ada@example.com", "correct horse", {});
  backend.stop();
  EXPECT_EQ(failureOf([&] { queries->signOut({}); })->kind(), Kind::network);
  EXPECT_EQ(queries->currentSession({}), std::nullopt);
}

TEST_F(SupabaseQueriesTest, TheLoginButtonComesFromTheOneUtilsRow) {
  const auto row = [](Json button) { return Json{{"dynamic_components", {{"login_button", std::move(button)}}}}; };
  struct Case {
    const char* what;
    std::vector<Json> rows;
    std::optional<WebLoginButton> expected;
  };
  const Case cases[] = {
      {"an active button, the name filled in twice",
       {row({{"url", "https://login.example/{appname}/start?app={appname}"}, {"is_active", true}})},
       WebLoginButton{"https://login.example/orvin2/start?app=orvin2", true}},
      {"an inactive button is still returned",
       {row({{"url", "https://login.example/"}, {"is_active", false}})},
       WebLoginButton{"https://login.example/", false}},
      {"a null button", {row(nullptr)}, std::nullopt},
      {"no button", {Json{{"dynamic_components", Json::object()}}}, std::nullopt},
      {"a button without is_active", {row({{"url", "https://login.example/"}})}, std::nullopt},
      {"is_active as text", {row({{"url", "https://login.example/"}, {"is_active", "true"}})}, std::nullopt},
      {"an address that is not one", {row({{"url", "not an address"}, {"is_active", true}})}, std::nullopt},
      {"two rows", {row({{"url", "https://a.example/"}, {"is_active", true}}), row(nullptr)}, std::nullopt},
      {"no row", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    backend.setUtilsRows(c.rows);
    EXPECT_EQ(queries->fetchGoogleLoginButton({}), c.expected) << c.what;
  }
}

TEST_F(SupabaseQueriesTest, AFailedTokenExchangeIsLoggedByKindWithoutTheToken) {
  platform::LogCapture capture({.subsystem = "com.varda.Orvin2", .category = "network"});
  EXPECT_EQ(failureOf([&] { queries->completeWebLogin("stale-refresh-token", {}); })->kind(), Kind::unknown);
  environment.set(std::string(AppConfig::kSupabaseUrl), "http://127.0.0.1:1");
  const auto unreachable = makeQueries();
  EXPECT_EQ(failureOf([&] { unreachable->completeWebLogin("stale-refresh-token", {}); })->kind(), Kind::network);
  EXPECT_THAT(capture.messages(),
              ElementsAre("Google login token exchange failed: Supabase code=refresh_token_not_found HTTP=400",
                          "Google login token exchange failed: URL error code=-1004"));
}

TEST_F(SupabaseQueriesTest, AnAddressThatIsNotAUrlFailsEveryOperationWithoutStoppingAnything) {
  environment.set(std::string(AppConfig::kSupabaseUrl), "not a url");
  const auto broken = makeQueries();
  EXPECT_EQ(failureOf([&] { broken->signIn("a@example.com", "password", {}); })->kind(), Kind::network);
  EXPECT_EQ(broken->currentSession({}), std::nullopt);
  EXPECT_EQ(broken->fetchGoogleLoginButton({}), std::nullopt);
}

}  // namespace
}  // namespace orvin2
