#include "StandIns/AccountBackend/AccountBackendStandIn.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Platform/Http/CurlHttpClient.h"
#include "Platform/Http/HttpRequest.h"

namespace standin {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;

class AccountBackendStandInTest : public ::testing::Test {
 protected:
  AccountBackendStandInTest() { backend.start(); }

  // Sends a request with the public key (unless `key` says otherwise) and returns status and body.
  std::pair<int, Json> send(const std::string& method, const std::string& target, const Json& body = nullptr,
                            std::vector<std::pair<std::string, std::string>> headers = {},
                            const std::string& key = "standin-anon-key") {
    platform::HttpRequest request;
    request.method = method;
    request.url = backend.url() + target;
    request.headers = std::move(headers);
    request.headers.emplace_back("apikey", key);
    if (!body.is_null()) {
      request.body = body.dump();
      request.headers.emplace_back("Content-Type", "application/json");
    }
    const platform::HttpResponse response = http.send(request);
    return {response.status, response.body.empty() ? Json() : Json::parse(response.body)};
  }

  AccountBackendStandIn backend;
  platform::CurlHttpClient http;
};

TEST_F(AccountBackendStandInTest, SignUpWaitsForTheCodeWhichSignsTheUserIn) {
  auto [status, user] = send("POST", "/auth/v1/signup", {{"email", "a@example.com"}, {"password", "long enough"}});
  EXPECT_EQ(status, 200);
  EXPECT_FALSE(user.contains("access_token"));
  EXPECT_EQ(user["email"], "a@example.com");
  const auto code = backend.code("a@example.com");
  ASSERT_TRUE(code);

  EXPECT_EQ(send("POST", "/auth/v1/token?grant_type=password", {{"email", "a@example.com"}, {"password", "long enough"}})
                .second["error_code"],
            "email_not_confirmed");
  EXPECT_EQ(send("POST", "/auth/v1/verify", {{"type", "signup"}, {"email", "a@example.com"}, {"token", "x"}}).first, 403);
  auto [verified, session] =
      send("POST", "/auth/v1/verify", {{"type", "signup"}, {"email", "a@example.com"}, {"token", *code}});
  EXPECT_EQ(verified, 200);
  EXPECT_EQ(session["user"]["id"], user["id"]);
  EXPECT_EQ(send("POST", "/auth/v1/signup", {{"email", "a@example.com"}, {"password", "long enough"}}).second["error_code"],
            "user_already_exists");
  const Json weak = send("POST", "/auth/v1/signup", {{"email", "b@example.com"}, {"password", "short"}}).second;
  EXPECT_EQ(weak["error_code"], "weak_password");
  EXPECT_TRUE(weak["weak_password"].is_object());
}

TEST_F(AccountBackendStandInTest, RefreshTokensAreGoodOnceAndAccessTokensForTheirLifetime) {
  backend.addUser("a@example.com", "long enough");
  backend.setAccessTokenLifetime(0s);
  const Json session =
      send("POST", "/auth/v1/token?grant_type=password", {{"email", "a@example.com"}, {"password", "long enough"}}).second;
  EXPECT_EQ(session["expires_in"], 0);
  EXPECT_EQ(send("GET", "/auth/v1/user", nullptr, {{"Authorization", "Bearer " + session["access_token"].get<std::string>()}})
                .first,
            403);
  const Json refresh = {{"refresh_token", session["refresh_token"]}};
  EXPECT_EQ(send("POST", "/auth/v1/token?grant_type=refresh_token", refresh).first, 200);
  EXPECT_EQ(send("POST", "/auth/v1/token?grant_type=refresh_token", refresh).second["error_code"],
            "refresh_token_not_found");
}

TEST_F(AccountBackendStandInTest, TheKeyIsRequiredAndInjectedFailuresAnswerOnce) {
  EXPECT_EQ(send("GET", "/rest/v1/api?name=eq.x&select=content", nullptr, {}, "wrong key").first, 401);
  backend.failNext("/rest/v1/api", 503);
  EXPECT_EQ(send("GET", "/rest/v1/api?name=eq.x&select=content").first, 503);
  EXPECT_EQ(send("GET", "/rest/v1/api?name=eq.x&select=content").first, 200);
  EXPECT_EQ(backend.requestCount("/rest/v1/api"), 3u);
}

TEST_F(AccountBackendStandInTest, RowReadsFollowTheSchemaAndTheSingleObjectRule) {
  backend.setApiRows("orvin", {Json{{"name", "flag"}, {"content", {{"active", true}}}}});
  const std::vector<std::pair<std::string, std::string>> orvin = {{"Accept-Profile", "orvin"}};
  EXPECT_EQ(send("GET", "/rest/v1/api?name=eq.flag&select=content", nullptr, orvin).second,
            Json::parse(R"([{"content":{"active":true}}])"));
  EXPECT_EQ(send("GET", "/rest/v1/api?name=eq.flag&select=content").second, Json::array());

  const std::vector<std::pair<std::string, std::string>> single = {{"Accept", "application/vnd.pgrst.object+json"}};
  backend.setUtilsRows({Json{{"dynamic_components", Json::object()}, {"other", 1}}});
  EXPECT_EQ(send("GET", "/rest/v1/utils?select=dynamic_components", nullptr, single).second,
            (Json{{"dynamic_components", Json::object()}}));
  backend.setUtilsRows({Json::object(), Json::object()});
  EXPECT_EQ(send("GET", "/rest/v1/utils?select=dynamic_components", nullptr, single).first, 406);
}

}  // namespace
}  // namespace standin
