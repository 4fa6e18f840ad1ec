// PtslTestServer: a real gRPC server of the scripting service (ptsl.PTSL) on a free loopback port,
// for the transport's tests. Each call is answered as the test's script says; the server records
// every request with the peer address it came from, and counts the calls the client cancelled.
//
// Thread-safe: the recorders and waits may be used from any thread while calls are served.
#pragma once

#include <grpcpp/grpcpp.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "VardaProToolsKit/Proto/ptsl.grpc.pb.h"
#include "VardaProToolsKit/Proto/ptsl.pb.h"

namespace varda::protools::test {

// What the server does with one call.
struct Answer {
  // Unary: the reply (an empty Response when there is none). Streaming: every reply, in order.
  std::vector<ptsl::Response> replies;
  // How the call ends; a unary call with a failure status sends no reply.
  grpc::Status status = grpc::Status::OK;
  // Keep the call open (after the streamed replies) until the client cancels it.
  bool holdUntilCancelled = false;
  // Unary: answer only once this many requests have arrived in all.
  std::size_t holdUntilRequests = 0;
};

class PtslTestServer final : public ptsl::PTSL::CallbackService {
 public:
  using Script = std::function<Answer(const ptsl::Request&)>;

  explicit PtslTestServer(Script script) : script_(std::move(script)) {
    grpc::ServerBuilder builder;
    int port = 0;
    builder.AddListeningPort("127.0.0.1:0", grpc::InsecureServerCredentials(), &port);
    builder.RegisterService(this);
    server_ = builder.BuildAndStart();
    if (!server_ || port <= 0) throw std::runtime_error("the test server did not start");
    port_ = static_cast<std::uint16_t>(port);
  }

  // Cancels the calls still open and waits until every call has ended.
  ~PtslTestServer() override {
    server_->Shutdown(std::chrono::system_clock::now());
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return liveCalls_ == 0; });
  }

  PtslTestServer(const PtslTestServer&) = delete;
  PtslTestServer& operator=(const PtslTestServer&) = delete;

  std::uint16_t port() const { return port_; }

  std::vector<ptsl::Request> requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
  }
  // The peer address ("ipv4:127.0.0.1:<client port>") of each request: one per client connection.
  std::vector<std::string> peers() const {
    const std::lock_guard lock(mutex_);
    return peers_;
  }
  std::size_t cancellations() const {
    const std::lock_guard lock(mutex_);
    return cancellations_;
  }

  void waitForRequests(std::size_t count) const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return requests_.size() >= count; });
  }
  void waitForCancellations(std::size_t count) const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return cancellations_ >= count; });
  }

  grpc::ServerUnaryReactor* SendGrpcRequest(grpc::CallbackServerContext* context, const ptsl::Request* request,
                                            ptsl::Response* response) override {
    const Answer answer = script_(*request);
    std::vector<UnaryCall*> due;
    UnaryCall* call = nullptr;
    {
      const std::lock_guard lock(mutex_);
      record(*context, *request);
      call = &unaryCalls_.emplace_back(*this, response, answer);
      if (!answer.holdUntilCancelled) waiting_.push_back(call);
      for (auto it = waiting_.begin(); it != waiting_.end();) {
        if ((*it)->dueAt(requests_.size())) {
          due.push_back(*it);
          it = waiting_.erase(it);
        } else {
          ++it;
        }
      }
    }
    changed_.notify_all();
    for (UnaryCall* ready : due) ready->answer();
    return call;
  }

  grpc::ServerWriteReactor<ptsl::Response>* SendGrpcStreamingRequest(grpc::CallbackServerContext* context,
                                                                      const ptsl::Request* request) override {
    const Answer answer = script_(*request);
    StreamCall* call = nullptr;
    {
      const std::lock_guard lock(mutex_);
      record(*context, *request);
      call = &streamCalls_.emplace_back(*this, answer);
    }
    changed_.notify_all();
    call->start();
    return call;
  }

 private:
  class UnaryCall final : public grpc::ServerUnaryReactor {
   public:
    UnaryCall(PtslTestServer& server, ptsl::Response* response, Answer answer)
        : server_(server), response_(response), answer_(std::move(answer)) {}

    bool dueAt(std::size_t requestCount) const { return requestCount >= answer_.holdUntilRequests; }

    void answer() {
      if (answer_.status.ok() && !answer_.replies.empty()) *response_ = answer_.replies.front();
      finishOnce(answer_.status);
    }

    void OnCancel() override {
      server_.noteCancelled();
      finishOnce(grpc::Status::CANCELLED);
    }
    void OnDone() override { server_.noteDone(); }

   private:
    void finishOnce(const grpc::Status& status) {
      {
        const std::lock_guard lock(mutex_);
        if (finished_) return;
        finished_ = true;
      }
      Finish(status);
    }

    PtslTestServer& server_;
    ptsl::Response* const response_;
    const Answer answer_;
    std::mutex mutex_;
    bool finished_ = false;
  };

  class StreamCall final : public grpc::ServerWriteReactor<ptsl::Response> {
   public:
    StreamCall(PtslTestServer& server, Answer answer) : server_(server), answer_(std::move(answer)) {}

    void start() { writeNextOrFinish(); }

    void OnWriteDone(bool ok) override {
      bool stop = false;
      {
        const std::lock_guard lock(mutex_);
        writing_ = false;
        ++written_;
        stop = !ok || cancelled_;
      }
      if (stop) {
        finishOnce(grpc::Status::CANCELLED);
      } else {
        writeNextOrFinish();
      }
    }

    void OnCancel() override {
      server_.noteCancelled();
      bool writing = false;
      {
        const std::lock_guard lock(mutex_);
        cancelled_ = true;
        writing = writing_;
      }
      // An outstanding write ends first (OnWriteDone finishes the call then).
      if (!writing) finishOnce(grpc::Status::CANCELLED);
    }
    void OnDone() override { server_.noteDone(); }

   private:
    void writeNextOrFinish() {
      const ptsl::Response* next = nullptr;
      {
        const std::lock_guard lock(mutex_);
        if (cancelled_) return;
        if (written_ < answer_.replies.size()) {
          writing_ = true;
          next = &answer_.replies[written_];
        }
      }
      if (next != nullptr) {
        StartWrite(next);
      } else if (!answer_.holdUntilCancelled) {
        finishOnce(answer_.status);
      }
    }

    void finishOnce(const grpc::Status& status) {
      {
        const std::lock_guard lock(mutex_);
        if (finished_) return;
        finished_ = true;
      }
      Finish(status);
    }

    PtslTestServer& server_;
    const Answer answer_;
    std::mutex mutex_;
    std::size_t written_ = 0;
    bool writing_ = false;
    bool cancelled_ = false;
    bool finished_ = false;
  };

  // Needs mutex_ held.
  void record(const grpc::CallbackServerContext& context, const ptsl::Request& request) {
    requests_.push_back(request);
    peers_.push_back(context.peer());
    ++liveCalls_;
  }

  void noteCancelled() {
    {
      const std::lock_guard lock(mutex_);
      ++cancellations_;
    }
    changed_.notify_all();
  }

  void noteDone() {
    {
      const std::lock_guard lock(mutex_);
      --liveCalls_;
    }
    changed_.notify_all();
  }

  const Script script_;
  std::uint16_t port_ = 0;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<ptsl::Request> requests_;
  std::vector<std::string> peers_;
  std::size_t cancellations_ = 0;
  std::size_t liveCalls_ = 0;
  // Every call's reactor lives until the server is destroyed, so no reactor is freed while another
  // thread may still answer it.
  std::list<UnaryCall> unaryCalls_;
  std::list<StreamCall> streamCalls_;
  // Unary calls waiting for their request count.
  std::list<UnaryCall*> waiting_;

  // Last: shut down and destroyed before the reactors and records above.
  std::unique_ptr<grpc::Server> server_;
};

}  // namespace varda::protools::test
