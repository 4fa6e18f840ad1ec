// HttpRecorder: a loopback HTTP server for tests that records every request it gets (method,
// path, headers, body) and answers each with a fixed status and body, so a test can watch what a
// client sends: analytics events, back-end calls.
//
//     testsupport::HttpRecorder recorder;                 // listening on 127.0.0.1, a free port
//     client.post(recorder.url() + "/capture/", ...);
//     ASSERT_TRUE(recorder.waitForRequests(1, std::chrono::seconds(10)));
//     EXPECT_EQ(recorder.requests()[0].path, "/capture/");
//
// holdResponses() makes the server keep each request waiting (after recording it) until
// releaseResponses(), to stand for a slow or dead service. Waiting uses a condition variable; the
// time-out only bounds a test that would otherwise hang.
//
// Link httplib::httplib (and Debian's cpp-httplib library). Thread safety: every member may be
// called from any thread.
#pragma once

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

struct RecordedRequest {
  std::string method;
  std::string path;  // without the query
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // The first header named `name` (ASCII case ignored), or "".
  std::string header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
      if (key.size() == name.size() && std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
          })) {
        return value;
      }
    }
    return "";
  }
};

class HttpRecorder {
 public:
  HttpRecorder() {
    server_.set_payload_max_length(16 * 1024 * 1024);
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
      record(request);
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return !holding_; });
      response.status = status_;
      response.set_content(responseBody_, "application/json");
    };
    server_.Get(".*", handler);
    server_.Post(".*", handler);
    server_.Put(".*", handler);
    server_.Patch(".*", handler);
    server_.Delete(".*", handler);
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the recorder could not bind a loopback port");
    thread_ = std::thread([this] {
      server_.listen_after_bind();
      listenEnded_ = true;
    });
    // cpp-httplib ignores stop() until the server runs its accept loop, and offers no way to wait
    // for that: yield until it does (a moment), so that the destructor's stop() is never lost.
    while (!server_.is_running() && !listenEnded_) std::this_thread::yield();
  }

  ~HttpRecorder() {
    releaseResponses();
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }

  HttpRecorder(const HttpRecorder&) = delete;
  HttpRecorder& operator=(const HttpRecorder&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:<port>", without a trailing slash.
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // The status and body of every later answer (200 and "{}" at first).
  void respondWith(int status, std::string body = "{}") {
    std::lock_guard lock(mutex_);
    status_ = status;
    responseBody_ = std::move(body);
  }

  void holdResponses() {
    std::lock_guard lock(mutex_);
    holding_ = true;
  }
  void releaseResponses() {
    {
      std::lock_guard lock(mutex_);
      holding_ = false;
    }
    changed_.notify_all();
  }

  // Waits until at least `count` requests have been recorded; false when `timeout` passed first.
  bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
  }

  std::vector<RecordedRequest> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  void record(const httplib::Request& request) {
    RecordedRequest recorded{request.method, request.path, {}, request.body};
    for (const auto& [key, value] : request.headers) recorded.headers.emplace_back(key, value);
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(std::move(recorded));
    }
    changed_.notify_all();
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> listenEnded_{false};
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<RecordedRequest> requests_;
  int status_ = 200;
  std::string responseBody_ = "{}";
  bool holding_ = false;
};

}  // namespace testsupport
