/*
 * Runs the HTTP client against a real server on the loopback interface, started afresh for each
 * fixture test on a port the system picks. The tests send requests to its fixed routes and check
 * either the response or the HttpError code that comes back. A mutex, a condition variable and a
 * gate shared with the slow route let a test know when a request is being held and let the
 * teardown release it. The last two tests need no server: one connects to a port where nobody
 * listens, the other checks the error numbers.
 */
#include "Platform/Http/CurlHttpClient.h"

#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Http/HttpError.h"
#include "tests/Support/OneShotGate.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>

namespace platform {
namespace {

// Both sides use this: the client as its response limit, and the routes to build bodies that go
// past it.
constexpr std::size_t kSmallLimit = 1024;

// A loopback server with a few fixed routes; "/slow" holds its request until the test ends.
class CurlHttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The number in the path becomes the status, so /status/404 answers 404. The same header is
    // set twice in different case to give the lookup two candidates, of which the first must win.
    server_.Get(R"(/status/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
      response.status = std::stoi(request.matches[1]);
      response.set_header("X-Trace", "first");
      response.set_header("x-trace", "second");
      response.set_content("status body", "text/plain");
    });
    server_.Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
      response.set_content(request.method + " " + request.get_header_value("X-Token") + " " + request.body,
                           "text/plain");
    });
    // Echoes the Content-Length header, or "none" if there is none, so a test can tell a length of
    // 0 from a missing one.
    server_.Post("/length", [](const httplib::Request& request, httplib::Response& response) {
      response.set_content(request.has_header("Content-Length") ? request.get_header_value("Content-Length") : "none",
                           "text/plain");
    });
    server_.Patch("/echo", [](const httplib::Request& request, httplib::Response& response) {
      response.set_content(request.method + " " + request.body, "text/plain");
    });
    server_.Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
      {
        // The flag is set under the mutex that the waiting test holds while it checks it, so the
        // notification cannot slip in between that check and the wait.
        std::lock_guard lock(mutex_);
        slowEntered_ = true;
      }
      slowEnteredChanged_.notify_all();
      // Blocks this server thread until TearDown opens the gate, so to the client the server looks
      // silent.
      release_.waitIgnoringStop();
      response.set_content("late", "text/plain");
    });
    server_.Get("/big", [](const httplib::Request&, httplib::Response& response) {
      // 1025 bytes, just one over the limit, sent with a Content-Length.
      response.set_content(std::string(kSmallLimit + 1, 'x'), "text/plain");
    });
    server_.Get("/big-chunked", [](const httplib::Request&, httplib::Response& response) {
      response.set_chunked_content_provider("text/plain", [](std::size_t offset, httplib::DataSink& sink) {
        // Chunks of 256 bytes go out while the offset is at most 8192, which makes 33 chunks or
        // 8448 bytes. No total length is announced, so the client can notice the excess only by
        // counting what arrives.
        if (offset > 8 * kSmallLimit) {
          sink.done();
          return true;
        }
        const std::string chunk(256, 'y');
        return sink.write(chunk.data(), chunk.size());
      });
    });
    server_.Get("/to-file", [](const httplib::Request&, httplib::Response& response) {
      response.status = 302;
      response.set_header("Location", "file:///etc/hostname");
    });
    server_.Get("/to-status", [](const httplib::Request&, httplib::Response& response) {
      response.status = 302;
      response.set_header("Location", "/status/201");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    // On failure SetUp returns here, before the thread exists. TearDown still runs, which is why
    // it checks joinable().
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] {
      server_.listen_after_bind();
      // Ends the wait below if listening fails at once. Without it, that loop would spin for good
      // on a server that never gets to run.
      listenEnded_ = true;
    });
    // stop() is lost on a server that has not started listening yet; wait until it has.
    while (!server_.is_running() && !listenEnded_) std::this_thread::yield();
  }

  void TearDown() override {
    // The gate has to open first: a handler still held in "/slow" would keep the server from
    // finishing, and the join would hang.
    release_.open();
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  void waitUntilSlowEntered() {
    std::unique_lock lock(mutex_);
    // The predicate also covers a request that arrived before this call, in which case there is no
    // wait at all.
    slowEnteredChanged_.wait(lock, [this] { return slowEntered_; });
  }

  // Returns the code of the HttpError that send() throws. If none is thrown it records a failure
  // itself, so a case that expects Code::other cannot pass by way of the fallback value.
  // Exceptions of other types go through to the test.
  static HttpError::Code errorCodeOf(HttpClient& client, const HttpRequest& request) {
    try {
      client.send(request);
    } catch (const HttpError& error) {
      return error.code();
    }
    ADD_FAILURE() << "no HttpError for " << request.url;
    return HttpError::Code::other;
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  // Atomic because the server thread writes it while SetUp polls it without a lock.
  std::atomic<bool> listenEnded_{false};
  testsupport::OneShotGate release_;
  std::mutex mutex_;
  std::condition_variable slowEnteredChanged_;
  bool slowEntered_ = false;
};

TEST_F(CurlHttpClientTest, AnyStatusIsAResponseWithItsHeadersInOrder) {
  CurlHttpClient client;
  for (int status : {200, 204, 404, 503}) {
    HttpRequest request;
    request.url = url("/status/" + std::to_string(status));
    const HttpResponse response = client.send(request);
    EXPECT_EQ(response.status, status);
    EXPECT_EQ(response.header("X-TRACE"), "first") << "first match, ignoring case";
    EXPECT_EQ(response.header("x-missing"), std::nullopt);
    // A 204 response has no content by definition, so the body is compared for the other statuses
    // only.
    if (status != 204) {
      EXPECT_EQ(response.body, "status body");
    }
  }
}

TEST_F(CurlHttpClientTest, SendsMethodHeadersAndBody) {
  CurlHttpClient client;
  HttpRequest post;
  post.method = "POST";
  post.url = url("/echo");
  post.headers = {{"X-Token", "abc"}, {"Content-Type", "application/json"}};
  post.body = R"({"a":1})";
  EXPECT_EQ(client.send(post).body, R"(POST abc {"a":1})");

  HttpRequest patch;
  patch.method = "PATCH";
  patch.url = url("/echo");
  patch.body = std::string(4096, 'p');  // large enough that an Expect round trip would show
  EXPECT_EQ(client.send(patch).body, "PATCH " + patch.body);

  // Without a length the server would wait for a body that never comes.
  HttpRequest empty;
  empty.method = "POST";
  empty.url = url("/length");
  EXPECT_EQ(client.send(empty).body, "0");
}

TEST_F(CurlHttpClientTest, RedirectsAreFollowedOnlyWhenAskedAndNeverToOtherSchemes) {
  HttpRequest toStatus;
  toStatus.url = url("/to-status");
  CurlHttpClient plain;
  // By default the redirect itself is the result, with its 302 status.
  EXPECT_EQ(plain.send(toStatus).status, 302);

  CurlHttpClient following(CurlHttpClient::Options{.followRedirects = true});
  const HttpResponse followed = following.send(toStatus);
  EXPECT_EQ(followed.status, 201);
  // The 302 did carry a Location header, so finding none shows that headers of the earlier
  // response were discarded.
  EXPECT_EQ(followed.header("Location"), std::nullopt) << "only the final response's headers";

  HttpRequest toFile;
  toFile.url = url("/to-file");
  EXPECT_EQ(errorCodeOf(following, toFile), HttpError::Code::unsupportedURL);
}

TEST_F(CurlHttpClientTest, RefusesRequestsThatMustNotBeSent) {
  struct Case {
    std::string url;
    std::string method;
    std::pair<std::string, std::string> header;
    HttpError::Code expected;
  };
  const std::string good = url("/status/200");
  // The first five rows vary only the URL. The last three use a good URL, so the refusal must come
  // from the method or the header: line breaks in the method, a line break in a header value, and
  // a space in a header name.
  const Case cases[] = {
      {"", "GET", {"A", "b"}, HttpError::Code::badURL},
      {"not a url", "GET", {"A", "b"}, HttpError::Code::badURL},
      {"http://", "GET", {"A", "b"}, HttpError::Code::badURL},
      {"file:///etc/hostname", "GET", {"A", "b"}, HttpError::Code::unsupportedURL},
      {"ftp://127.0.0.1/x", "GET", {"A", "b"}, HttpError::Code::unsupportedURL},
      {good, "GET /x HTTP/1.1\r\n", {"A", "b"}, HttpError::Code::other},
      {good, "GET", {"A", "b\r\nInjected: 1"}, HttpError::Code::other},
      {good, "GET", {"Bad Name", "b"}, HttpError::Code::other},
  };
  CurlHttpClient client;
  for (const auto& c : cases) {
    HttpRequest request;
    request.url = c.url;
    request.method = c.method;
    request.headers = {c.header};
    EXPECT_EQ(errorCodeOf(client, request), c.expected) << c.url << " " << c.method;
  }
}

TEST_F(CurlHttpClientTest, ResponsesOverTheLimitFail) {
  CurlHttpClient client(CurlHttpClient::Options{.maximumResponseBytes = kSmallLimit});
  for (const char* path : {"/big", "/big-chunked"}) {
    HttpRequest request;
    request.url = url(path);
    EXPECT_EQ(errorCodeOf(client, request), HttpError::Code::responseTooLarge) << path;
  }
  // Sent with the same client, to show that an aborted transfer does not spoil the next one.
  HttpRequest small;
  small.url = url("/status/200");
  EXPECT_EQ(client.send(small).status, 200);
}

// A download streams its content to the request's sink, bounded by the request's own limit in
// place of the client's; a sink that cannot keep a chunk ends the transfer.
TEST_F(CurlHttpClientTest, ADownloadStreamsToItsSinkWithinItsOwnLimit) {
  CurlHttpClient client(CurlHttpClient::Options{.maximumResponseBytes = kSmallLimit});
  HttpRequest request;
  request.url = url("/big");
  std::string streamed;
  int chunks = 0;
  request.bodySink = [&](std::string_view chunk) {
    streamed += chunk;
    ++chunks;
    return true;
  };
  // 4096 bytes, above the client's own 1024. The 1025 bytes of "/big" would fail under the
  // client's limit and pass under this one.
  request.maximumResponseBytes = 4 * kSmallLimit;
  const HttpResponse response = client.send(request);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(streamed, std::string(kSmallLimit + 1, 'x'));
  // How the content is cut into chunks depends on the transfer, so only the joined text is
  // compared exactly.
  EXPECT_GE(chunks, 1);
  EXPECT_TRUE(response.body.empty()) << "the content went to the sink only";

  request.url = url("/big-chunked");
  // The 8448 bytes of this route exceed even the raised limit of 4096.
  EXPECT_EQ(errorCodeOf(client, request), HttpError::Code::responseTooLarge) << "past the request's own limit";

  request.url = url("/big");
  request.bodySink = [](std::string_view) { return false; };
  EXPECT_EQ(errorCodeOf(client, request), HttpError::Code::other);
}

TEST_F(CurlHttpClientTest, ASilentServerTimesOut) {
  CurlHttpClient client;
  HttpRequest request;
  request.url = url("/slow");
  // The route does not answer until TearDown, so the outcome does not depend on server speed, and
  // the short limit keeps the test quick.
  request.timeout = std::chrono::milliseconds(200);
  try {
    client.send(request);
    FAIL() << "no time-out";
  } catch (const HttpError& error) {
    EXPECT_EQ(error.code(), HttpError::Code::timedOut);
    EXPECT_EQ(error.numericCode(), -1001);
  }
}

TEST_F(CurlHttpClientTest, StopRequestCancelsARunningTransfer) {
  CurlHttpClient client;
  HttpRequest request;
  request.url = url("/slow");
  std::stop_source stop;
  // Sent from another thread because send() blocks, and this thread has to request the stop in the
  // meantime.
  auto sending = std::async(std::launch::async, [&] { return client.send(request, stop.get_token()); });
  // Without this wait the stop could come before the transfer began, and the test would cover only
  // the case checked at the end.
  waitUntilSlowEntered();
  stop.request_stop();
  EXPECT_THROW(sending.get(), CancellationError);

  std::stop_source stopped;
  stopped.request_stop();
  EXPECT_THROW(client.send(request, stopped.get_token()), CancellationError) << "stopped before the start";
}

TEST(CurlHttpClientErrorsTest, NobodyListeningIsCannotConnect) {
  // A bound socket that does not listen: connections to its port are refused, and no other
  // program can take the port while the test runs.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  // Zero-filled, so the port is 0 and bind picks a free one.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  // Overwrites the address with the one actually bound. Its port is in network byte order, hence
  // the ntohs when the URL is built.
  ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);

  CurlHttpClient client;
  HttpRequest request;
  request.url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
  try {
    client.send(request);
    ADD_FAILURE() << "connected";
  } catch (const HttpError& error) {
    EXPECT_EQ(error.code(), HttpError::Code::cannotConnectToHost);
    EXPECT_EQ(error.numericCode(), -1004);
  }
  ::close(fd);
}

TEST(HttpErrorTest, NumericCodesAreTheFamiliarOnes) {
  using Code = HttpError::Code;
  const std::pair<Code, long> cases[] = {
      {Code::badURL, -1000},          {Code::timedOut, -1001},
      {Code::unsupportedURL, -1002},  {Code::cannotFindHost, -1003},
      {Code::cannotConnectToHost, -1004}, {Code::networkConnectionLost, -1005},
      {Code::responseTooLarge, -1103}, {Code::secureConnectionFailed, -1200},
      {Code::other, -1},
  };
  // The message is arbitrary, as the number has to follow from the code alone.
  for (const auto& [code, number] : cases) EXPECT_EQ(HttpError(code, "x").numericCode(), number);
}

}  // namespace
}  // namespace platform
