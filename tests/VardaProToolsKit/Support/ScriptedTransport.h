// ScriptedTransport: a PTSLTransport for the scripting client's unit tests that answers each command
// from a script and records every request, so a test can assert the exact envelope and body the
// client sent and feed replies no real host would produce (unknown statuses, broken payloads).
// Whole-client behaviour over real gRPC is tested against the workstation stand-in.
//
// Thread-safe: the client may call it from several threads at once.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Concurrency/CancellableWait.h"
#include "VardaProToolsKit/Envelope/PTSLRequest.h"
#include "VardaProToolsKit/Protocols/PTSLTransport.h"

namespace testsupport {

using varda::protools::PTSLCommand;
using varda::protools::PTSLError;
using varda::protools::PTSLRequest;
using varda::protools::PTSLResponse;
using varda::protools::PTSLTaskStatus;
using varda::protools::PTSLVersion;

// A reply as the transport would map it.
inline PTSLResponse reply(std::string body, std::optional<std::string> error = std::nullopt,
                          std::optional<PTSLTaskStatus> status = PTSLTaskStatus::completed,
                          std::optional<PTSLVersion> hostVersion = std::nullopt) {
  return PTSLResponse{std::move(body), std::move(error), status, hostVersion};
}

class ScriptedTransport : public varda::protools::PTSLTransport {
 public:
  using Handler = std::function<PTSLResponse(const PTSLRequest&)>;

  // Registration answers with session id "S1" and the given host version in the reply header
  // (absent: the client then asks GetPTSLVersion, which answers "{}"); every other command answers
  // "{}" completed until scripted otherwise.
  explicit ScriptedTransport(std::optional<PTSLVersion> hostVersion = std::nullopt) {
    on(PTSLCommand::registerConnection,
       [hostVersion](const PTSLRequest&) { return reply(R"({"session_id":"S1"})", std::nullopt,
                                                        PTSLTaskStatus::completed, hostVersion); });
  }

  // The answer to every later request of `command` (replaces an earlier handler).
  void on(PTSLCommand command, Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_[command] = std::move(handler);
  }
  // One answer for the next request of `command`, before its handler; queued answers are used in order.
  void enqueue(PTSLCommand command, PTSLResponse response) {
    std::lock_guard lock(mutex_);
    queued_[command].push_back([response](const PTSLRequest&) { return response; });
  }
  // The next request of `command` fails with `error`.
  void enqueueFailure(PTSLCommand command, PTSLError error) {
    std::lock_guard lock(mutex_);
    queued_[command].push_back([error](const PTSLRequest&) -> PTSLResponse { throw error; });
  }
  // The next request of `command` waits until release() or until the caller's stop token fires.
  void holdNext(PTSLCommand command) {
    std::lock_guard lock(mutex_);
    held_[command] += 1;
  }
  void release() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    changed_.notify_all();
  }
  // Blocks until `count` requests are waiting in holdNext.
  void waitUntilHeld(int count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return waiting_ >= count; });
  }

  std::vector<PTSLRequest> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  std::vector<PTSLRequest> requests(PTSLCommand command) const {
    std::lock_guard lock(mutex_);
    std::vector<PTSLRequest> matching;
    for (const auto& request : requests_) {
      if (request.command == command) matching.push_back(request);
    }
    return matching;
  }
  std::vector<PTSLCommand> commands() const {
    std::lock_guard lock(mutex_);
    std::vector<PTSLCommand> sent;
    for (const auto& request : requests_) sent.push_back(request.command);
    return sent;
  }

  PTSLResponse send(const PTSLRequest& request, std::stop_token stop) override {
    Handler handler;
    {
      std::unique_lock lock(mutex_);
      requests_.push_back(request);
      if (auto held = held_.find(request.command); held != held_.end() && held->second > 0) {
        held->second -= 1;
        waiting_ += 1;
        changed_.notify_all();
        struct Leave {
          int& waiting;
          ~Leave() { waiting -= 1; }
        } leave{waiting_};
        platform::waitCancellable(lock, changed_, stop, [&] { return released_; });
      }
      if (auto queue = queued_.find(request.command); queue != queued_.end() && !queue->second.empty()) {
        handler = std::move(queue->second.front());
        queue->second.pop_front();
      } else if (auto found = handlers_.find(request.command); found != handlers_.end()) {
        handler = found->second;
      }
    }
    if (!handler) return reply("{}");
    return handler(request);
  }

  // Streams replay what pushStreamed() queued, then end (or fail with finishStreams' error).
  std::unique_ptr<varda::protools::PTSLResponseStream> stream(const PTSLRequest& request) override {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    auto stream = std::make_unique<Stream>(*this);
    return stream;
  }
  void pushStreamed(PTSLResponse response) {
    {
      std::lock_guard lock(mutex_);
      streamed_.push_back(std::move(response));
    }
    changed_.notify_all();
  }
  void finishStreams(std::exception_ptr failure = nullptr) {
    {
      std::lock_guard lock(mutex_);
      streamsFinished_ = true;
      streamFailure_ = failure;
    }
    changed_.notify_all();
  }

 private:
  class Stream : public varda::protools::PTSLResponseStream {
   public:
    explicit Stream(ScriptedTransport& owner) : owner_(owner) {}
    std::optional<PTSLResponse> next(std::stop_token stop) override {
      std::unique_lock lock(owner_.mutex_);
      platform::waitCancellable(lock, owner_.changed_, stop, [&] {
        return cancelled_ || read_ < owner_.streamed_.size() || owner_.streamsFinished_;
      });
      if (cancelled_) return std::nullopt;
      if (read_ < owner_.streamed_.size()) return owner_.streamed_[read_++];
      if (owner_.streamFailure_) std::rethrow_exception(owner_.streamFailure_);
      return std::nullopt;
    }
    void cancel() override {
      {
        std::lock_guard lock(owner_.mutex_);
        cancelled_ = true;
      }
      owner_.changed_.notify_all();
    }

   private:
    ScriptedTransport& owner_;
    std::size_t read_ = 0;
    bool cancelled_ = false;
  };

  mutable std::mutex mutex_;
  std::condition_variable_any changed_;
  std::map<PTSLCommand, Handler> handlers_;
  std::map<PTSLCommand, std::deque<Handler>> queued_;
  std::map<PTSLCommand, int> held_;
  int waiting_ = 0;
  bool released_ = false;
  std::vector<PTSLRequest> requests_;
  std::vector<PTSLResponse> streamed_;
  bool streamsFinished_ = false;
  std::exception_ptr streamFailure_;
};

}  // namespace testsupport
