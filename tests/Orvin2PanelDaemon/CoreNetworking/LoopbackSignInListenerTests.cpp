/*
 * Checks the small HTTP listener that waits for the browser to bring back a sign-in token, using
 * real loopback connections but a virtual clock for time-outs. LoopbackBrowser sends the requests;
 * each test then looks at the answer the browser gets and at the outcome that wait() gives the
 * program. A request with the right state ends the sign-in, with or without a token, while
 * requests with a wrong state or path leave it going. Once there is an outcome it stays, and later
 * waits get it again.
 */
#include "Orvin2PanelDaemon/CoreNetworking/LoopbackSignInListener.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "tests/Orvin2PanelDaemon/CoreNetworking/LoopbackBrowser.h"

namespace orvin2 {
namespace {

using namespace std::chrono_literals;
using daemontest::bodyOf;
using daemontest::LoopbackBrowser;
using daemontest::statusLine;
using Failure = LoopbackSignInError::Failure;
using ::testing::HasSubstr;
using ::testing::Not;

// The failure wait() throws, or nothing when it returns a token.
std::optional<Failure> failureOfWait(LoopbackSignInListener& listener, platform::Clock::Duration timeout = 0s) {
  // Just the listener's own failures are turned into a value; any other exception, such as the one
  // for a stop request, goes on to the caller. The default time-out of 0 suits a listener that
  // already has its outcome.
  try {
    listener.wait(timeout, {});
    return std::nullopt;
  } catch (const LoopbackSignInError& error) {
    return error.failure();
  }
}

class LoopbackSignInListenerTest : public ::testing::Test {
 protected:
  // The order of the members matters: the listener takes the clock, start() gives the port, and
  // the browser needs that port.
  platform::VirtualClock clock;
  LoopbackSignInListener listener{"Orvin", clock};
  std::uint16_t port = listener.start();
  LoopbackBrowser browser{port};
  std::string state = listener.state();
};

// The state is there as soon as the listener is built; neither of these two is started.
TEST(LoopbackSignInListenerState, IsFortyEightLowerCaseHexDigitsAndNewForEveryListener) {
  platform::VirtualClock clock;
  LoopbackSignInListener first("Orvin", clock);
  LoopbackSignInListener second("Orvin", clock);
  EXPECT_THAT(first.state(), ::testing::MatchesRegex("[0-9a-f]{48}"));
  EXPECT_NE(first.state(), second.state());
}

TEST_F(LoopbackSignInListenerTest, TheRightStateAndATokenSignInAndCloseTheListener) {
  const auto answer = browser.get("/signin?token=T0k%2Ben&state=" + state);
  ASSERT_TRUE(answer);
  EXPECT_EQ(statusLine(*answer), "HTTP/1.1 200 OK");
  EXPECT_THAT(*answer, HasSubstr("\r\nContent-Type: text/html; charset=utf-8\r\n"));
  EXPECT_THAT(*answer, HasSubstr("\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n"));
  EXPECT_EQ(bodyOf(*answer), LoopbackSignInListener::page(LoopbackSignInListener::Page::signedIn, "Orvin"));
  // The page must not repeat the state that came in with the address.
  EXPECT_THAT(*answer, Not(HasSubstr(state)));

  // The virtual clock stands still here, so this returns only because the request has already
  // settled the outcome.
  EXPECT_EQ(listener.wait(300s, {}), "T0k+en") << "the token arrives percent-decoded";
  EXPECT_TRUE(browser.refusesConnections());
  EXPECT_EQ(listener.wait(0s, {}), "T0k+en") << "the outcome stays";
}

// Each target fails in its own way: another state, none, one without a value, one that is a digit
// short, and an item name in the wrong case. The last request shows that the order of the items
// does not matter.
TEST_F(LoopbackSignInListenerTest, AWrongOrMissingStateGetsAnErrorPageAndTheSignInGoesOn) {
  // The plain literals are wrapped in std::string because a braced list in a range-for needs
  // elements of one type.
  for (const std::string& target : {"/signin?token=T&state=" + std::string(48, 'a'), std::string("/signin?token=T"),
                                   std::string("/signin?token=T&state"), "/signin?token=T&state=" + state.substr(0, 47),
                                   "/signin?token=T&State=" + state}) {
    const auto answer = browser.get(target);
    ASSERT_TRUE(answer) << target;
    EXPECT_EQ(statusLine(*answer), "HTTP/1.1 403 Forbidden") << target;
    EXPECT_EQ(bodyOf(*answer), LoopbackSignInListener::page(LoopbackSignInListener::Page::foreign, "Orvin"));
    EXPECT_FALSE(listener.isFinished()) << target;
  }
  ASSERT_TRUE(browser.get("/signin?state=" + state + "&token=right"));
  EXPECT_EQ(listener.wait(300s, {}), "right");
}

// Unlike a wrong state, this settles the outcome: the browser still gets a 200, but with the page
// for an unfinished sign-in, and wait() throws.
TEST_F(LoopbackSignInListenerTest, TheRightStateWithoutAUsableTokenEndsTheSignIn) {
  // The first "token" item counts, even when it is empty.
  const auto answer = browser.get("/signin?token=&token=second&state=" + state);
  ASSERT_TRUE(answer);
  EXPECT_EQ(statusLine(*answer), "HTTP/1.1 200 OK");
  EXPECT_EQ(bodyOf(*answer), LoopbackSignInListener::page(LoopbackSignInListener::Page::notFinished, "Orvin"));
  EXPECT_EQ(failureOfWait(listener, 300s), Failure::noToken);
}

// The path has to match exactly: a closing slash or upper-case letters give 404 even with the
// right state.
TEST_F(LoopbackSignInListenerTest, OtherPathsAndUnreadableRequestsGet404AndChangeNothing) {
  struct Case {
    std::string bytes;
    const char* status;
  };
  const Case cases[] = {
      {"GET /favicon.ico HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 404 Not Found"},
      {"GET /signin/?token=T&state=" + state + " HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found"},
      {"GET /SIGNIN?token=T&state=" + state + " HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found"},
      {"\x01\x02 garbage\r\n\r\n", "HTTP/1.1 404 Not Found"},
      {"", "HTTP/1.1 404 Not Found"},
      {"GET /signin?token=T&sta", "HTTP/1.1 400 Bad Request"},  // cut inside the request line
  };
  for (const Case& c : cases) {
    // Shutting the sending side tells the listener that nothing more comes. Without it the empty
    // and the cut requests would leave both sides waiting for each other.
    const auto answer = browser.exchange(c.bytes, /*finishSending=*/true);
    ASSERT_TRUE(answer);
    EXPECT_EQ(statusLine(*answer), c.status) << c.bytes;
    EXPECT_THAT(*answer, HasSubstr("\r\nContent-Length: 0\r\n")) << c.bytes;
    EXPECT_EQ(bodyOf(*answer), "") << c.bytes;
  }
  EXPECT_FALSE(listener.isFinished());
}

// The request line is complete up to its HTTP version here, which is enough; the one cut inside
// the query gets a 400 instead.
TEST_F(LoopbackSignInListenerTest, AnyMethodAndARequestLineWithoutItsLineEndAreServedAlike) {
  const auto answer = browser.exchange("POST /signin?token=T&state=" + state + " HTTP/1.1", /*finishSending=*/true);
  ASSERT_TRUE(answer);
  EXPECT_EQ(statusLine(*answer), "HTTP/1.1 200 OK");
  EXPECT_EQ(listener.wait(300s, {}), "T");
}

TEST_F(LoopbackSignInListenerTest, NoRequestBeforeTheTimeOutTimesOutOnTheInjectedClock) {
  auto waiting = std::async(std::launch::async, [&] { return failureOfWait(listener, 300s); });
  // The wait has to be asleep before the clock moves. If it began after the advance, its 300
  // seconds would count from the later time and never run out.
  clock.waitForSleepers(1);
  clock.advance(299s);
  EXPECT_FALSE(listener.isFinished());
  clock.advance(1s);
  EXPECT_EQ(waiting.get(), Failure::timedOut);
  EXPECT_TRUE(browser.refusesConnections());
  EXPECT_EQ(failureOfWait(listener), Failure::timedOut) << "a later wait gets the same outcome at once";
}

// A stop request makes its own wait throw CancellationError and touches no other; cancel() settles
// the outcome for the whole listener, so both remaining waits end with the same failure.
TEST_F(LoopbackSignInListenerTest, CancelEndsEveryWaitAtOnceAndAStopRequestEndsOneWait) {
  std::stop_source stopOne;
  auto stopped = std::async(std::launch::async, [&] {
    try {
      listener.wait(300s, stopOne.get_token());
      return false;
    } catch (const platform::CancellationError&) {
      return true;
    }
  });
  auto first = std::async(std::launch::async, [&] { return failureOfWait(listener, 300s); });
  auto second = std::async(std::launch::async, [&] { return failureOfWait(listener, 300s); });
  // All three threads must be waiting first, or the stop request and cancel() would not be tested
  // on running waits.
  clock.waitForSleepers(3);
  stopOne.request_stop();
  EXPECT_TRUE(stopped.get());
  EXPECT_FALSE(listener.isFinished()) << "a cancelled wait leaves the sign-in going";
  listener.cancel();
  EXPECT_EQ(first.get(), Failure::cancelled);
  EXPECT_EQ(second.get(), Failure::cancelled);
}

TEST(LoopbackSignInListenerPage, CountsContentLengthInBytes) {
  platform::VirtualClock clock;
  // A hex escape goes on for as long as hex digits follow, so a name with a letter from a to f
  // right after an escape would need the literal split.
  LoopbackSignInListener listener("\xC3\x96rv\xC3\xAEn", clock);  // Örvîn: 5 characters, 7 bytes
  LoopbackBrowser browser(listener.start());
  const auto answer = browser.get("/signin?token=T&state=" + listener.state());
  ASSERT_TRUE(answer);
  const std::string body = bodyOf(*answer);
  EXPECT_THAT(body, HasSubstr("continue with \xC3\x96rv\xC3\xAEn."));
  EXPECT_THAT(*answer, HasSubstr("\r\nContent-Length: " + std::to_string(body.size()) + "\r\n"));
}

// Compares the page byte for byte, line breaks included, so a change to the markup or the sentence
// has to be made here as well.
TEST(LoopbackSignInListenerPage, IsTheFixedPageAroundTheSentence) {
  EXPECT_EQ(LoopbackSignInListener::page(LoopbackSignInListener::Page::notFinished, "Orvin"),
            "<!doctype html><html><head><meta charset=\"utf-8\"><title>Orvin</title>\n"
            "<style>body{font:16px -apple-system,sans-serif;background:#1e1e1e;color:#ddd;display:flex;\n"
            "height:100vh;margin:0;align-items:center;justify-content:center;text-align:center}</style>\n"
            "</head><body><p>Sign-in did not finish. Go back to Pro Tools and try again."
            "<br><br>You can close this tab.</p></body></html>");
}

}  // namespace
}  // namespace orvin2
