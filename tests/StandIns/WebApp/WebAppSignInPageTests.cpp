// The web sign-in page of the web application stand-in, against the account back-end stand-in: it
// signs its user in and sends the browser on to the helper's loopback listener with the session's
// refresh token and the state, without the token when the sign-in fails, and nowhere but to this
// machine.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Platform/Http/CurlHttpClient.h"
#include "Platform/Http/HttpRequest.h"
#include "StandIns/AccountBackend/AccountBackendStandIn.h"
#include "StandIns/WebApp/WebAppStandIn.h"

namespace standin {
namespace {

TEST(WebAppSignInPage, SendsTheBrowserToTheLoopbackListenerWithTheRefreshTokenOrWithoutIt) {
  AccountBackendStandIn backend;
  backend.start();
  backend.addUser("g@orvin.test", "long enough");
  struct Case {
    const char* name;
    std::optional<WebAppStandIn::LoginUser> user;
    std::string query;
    int status;
    // The redirect's address up to the token, and after it.
    std::string before;
    std::string after;
    bool signsIn;
  };
  platform::CurlHttpClient http;
  const WebAppStandIn::LoginUser right{"g@orvin.test", "long enough"};
  const WebAppStandIn::LoginUser wrong{"g@orvin.test", "not the one"};
  const Case cases[] = {
      {"signed in", right, "?loopback=4567&loopback_state=ab%2Bc%20d&app=orvin", 302,
       "http://127.0.0.1:4567/signin?token=", "&state=ab%2Bc%20d", true},
      {"a wrong password", wrong, "?loopback=4567&loopback_state=s1", 302, "http://127.0.0.1:4567/signin?state=s1", "",
       false},
      {"no user", std::nullopt, "?loopback=4567&loopback_state=s1", 302, "http://127.0.0.1:4567/signin?state=s1", "",
       false},
      {"no port", right, "?loopback_state=s1", 400, "", "", false},
      {"a host in the port", right, "?loopback=80@elsewhere.example&loopback_state=s1", 400, "", "", false},
      {"a port out of range", right, "?loopback=70000&loopback_state=s1", 400, "", "", false},
      {"port 0", right, "?loopback=0&loopback_state=s1", 400, "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WebAppStandIn::Options options;
    options.backend = backend.url();
    options.anonKey = backend.anonKey();
    options.loginUser = c.user;
    WebAppStandIn webApp(options);
    webApp.start();
    const std::size_t sessionsBefore = backend.liveSessions("g@orvin.test");

    // The browser's first request; the address it is sent on to as the page wrote it.
    platform::HttpRequest request;
    request.url = webApp.url() + WebAppStandIn::kLoginPath + c.query;
    const platform::HttpResponse page = http.send(request);
    EXPECT_EQ(page.status, c.status);
    EXPECT_EQ(backend.liveSessions("g@orvin.test"), sessionsBefore + (c.signsIn ? 1 : 0));
    std::optional<std::string> location;
    for (const auto& [name, value] : page.headers) {
      if (name == "Location") location = value;
    }
    if (c.status != 302) {
      EXPECT_FALSE(location);
      continue;
    }
    ASSERT_TRUE(location);
    ASSERT_EQ(location->rfind(c.before, 0), 0u) << *location;
    if (!c.signsIn) {
      EXPECT_EQ(*location, c.before);
      continue;
    }
    const std::size_t end = location->find('&', c.before.size());
    ASSERT_NE(end, std::string::npos) << *location;
    EXPECT_GT(end, c.before.size()) << "a token";
    EXPECT_EQ(location->substr(end), c.after);
    // The token is the user's (the stand-in's tokens need no escaping): the back-end renews a
    // session with it.
    platform::HttpRequest renewal;
    renewal.method = "POST";
    renewal.url = backend.url() + "/auth/v1/token?grant_type=refresh_token";
    renewal.headers = {{"apikey", backend.anonKey()}, {"Content-Type", "application/json"}};
    renewal.body = nlohmann::json{{"refresh_token", location->substr(c.before.size(), end - c.before.size())}}.dump();
    const platform::HttpResponse renewed = http.send(renewal);
    EXPECT_EQ(renewed.status, 200) << renewed.body;
  }
}

}  // namespace
}  // namespace standin
