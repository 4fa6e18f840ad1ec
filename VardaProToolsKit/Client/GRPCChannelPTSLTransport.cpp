#include "VardaProToolsKit/Client/GRPCChannelPTSLTransport.h"

#include <grpc/support/time.h>
#include <grpcpp/channel.h>
#include <grpcpp/client_context.h>
#include <grpcpp/completion_queue.h>
#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>
#include <grpcpp/support/channel_arguments.h>
#include <grpcpp/support/status.h>
#include <grpcpp/support/sync_stream.h>

#include <climits>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include "Platform/Concurrency/CancellableWait.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Concurrency/Sleeper.h"
#include "Platform/Concurrency/SteadyClock.h"
#include "Platform/Logging/LogLevel.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Text/Graphemes.h"
#include "VardaProToolsKit/Errors/PTSLError.h"
#include "VardaProToolsKit/Models/PtslLog.h"
#include "VardaProToolsKit/Proto/ptsl.grpc.pb.h"
#include "VardaProToolsKit/Proto/ptsl.pb.h"

namespace varda::protools {

namespace {

// Connection back-off: Pro Tools runs on this machine, so retry quickly when it is not (yet) up.
// The rest are gRPC's defaults, written out so a change of library default cannot move them.
constexpr int kInitialReconnectBackoffMs = 500;
constexpr int kMaxReconnectBackoffMs = 2'000;
// gRPC reads its "minimum reconnect back-off" as the minimum time given to one connection attempt.
constexpr int kMinConnectTimeoutMs = 20'000;
constexpr int kMaxReceiveMessageBytes = 4 * 1024 * 1024;
constexpr int kIdleTimeoutMs = 30 * 60 * 1'000;
constexpr int kHttp2MaxFrameBytes = 16'384;

grpc::ChannelArguments channelArguments() {
  grpc::ChannelArguments arguments;
  arguments.SetInt(GRPC_ARG_INITIAL_RECONNECT_BACKOFF_MS, kInitialReconnectBackoffMs);
  arguments.SetInt(GRPC_ARG_MAX_RECONNECT_BACKOFF_MS, kMaxReconnectBackoffMs);
  arguments.SetInt(GRPC_ARG_MIN_RECONNECT_BACKOFF_MS, kMinConnectTimeoutMs);
  arguments.SetMaxReceiveMessageSize(kMaxReceiveMessageBytes);
  arguments.SetInt(GRPC_ARG_CLIENT_IDLE_TIMEOUT_MS, kIdleTimeoutMs);
  arguments.SetInt(GRPC_ARG_HTTP2_MAX_FRAME_SIZE, kHttp2MaxFrameBytes);
  // No keep-alive pings, with or without calls.
  arguments.SetInt(GRPC_ARG_KEEPALIVE_TIME_MS, INT_MAX);
  arguments.SetInt(GRPC_ARG_KEEPALIVE_PERMIT_WITHOUT_CALLS, 0);
  // The transport's connection is its own: another channel to the same address in this process
  // (another transport) neither shares nor disturbs it.
  arguments.SetInt(GRPC_ARG_USE_LOCAL_SUBCHANNEL_POOL, 1);
  return arguments;
}

std::string channelTarget(const std::string& host, std::uint16_t port) {
  // An IPv6 literal needs brackets to be told apart from the port.
  const bool bareIpv6 = host.find(':') != std::string::npos && host.front() != '[';
  return (bareIpv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::string_view statusCodeName(grpc::StatusCode code) {
  switch (code) {
    case grpc::StatusCode::OK: return "ok";
    case grpc::StatusCode::CANCELLED: return "cancelled";
    case grpc::StatusCode::UNKNOWN: return "unknown";
    case grpc::StatusCode::INVALID_ARGUMENT: return "invalid argument";
    case grpc::StatusCode::DEADLINE_EXCEEDED: return "deadline exceeded";
    case grpc::StatusCode::NOT_FOUND: return "not found";
    case grpc::StatusCode::ALREADY_EXISTS: return "already exists";
    case grpc::StatusCode::PERMISSION_DENIED: return "permission denied";
    case grpc::StatusCode::RESOURCE_EXHAUSTED: return "resource exhausted";
    case grpc::StatusCode::FAILED_PRECONDITION: return "failed precondition";
    case grpc::StatusCode::ABORTED: return "aborted";
    case grpc::StatusCode::OUT_OF_RANGE: return "out of range";
    case grpc::StatusCode::UNIMPLEMENTED: return "unimplemented";
    case grpc::StatusCode::INTERNAL: return "internal";
    case grpc::StatusCode::UNAVAILABLE: return "unavailable";
    case grpc::StatusCode::DATA_LOSS: return "data loss";
    case grpc::StatusCode::UNAUTHENTICATED: return "unauthenticated";
    default: return "unrecognised code";
  }
}

// The status message, or "gRPC status unavailable (14)" and the like when there is none.
PTSLError failureOf(const grpc::Status& status) {
  if (!status.error_message().empty()) return PTSLError::connectionFailed(status.error_message());
  return PTSLError::connectionFailed("gRPC status " + std::string(statusCodeName(status.error_code())) + " (" +
                                     std::to_string(static_cast<int>(status.error_code())) + ")");
}

// A call that fails in any other way carries the failure's own description.
PTSLError failureOf(const std::exception& error) { return PTSLError::connectionFailed(error.what()); }

ptsl::Request makeRequest(const PTSLRequest& request) {
  ptsl::Request wire;
  ptsl::RequestHeader& header = *wire.mutable_header();
  header.set_task_id(std::to_string(request.taskId));
  header.set_command(static_cast<ptsl::CommandId>(commandId(request.command)));
  // The header versions the system sends are small constants, so the narrowing never bites.
  header.set_version(static_cast<std::int32_t>(request.headerVersion.major));
  header.set_session_id(request.sessionId);
  header.set_version_minor(static_cast<std::int32_t>(request.headerVersion.minor.value_or(0)));
  header.set_version_revision(static_cast<std::int32_t>(request.headerVersion.revision.value_or(0)));
  // versioned_request_header_json stays empty.
  wire.set_request_body_json(request.bodyJSON);
  return wire;
}

void logResponse(const PTSLResponse& response, PTSLCommand command, std::int32_t progress) {
  const platform::Logger& log = ptslLog();
  // Counting characters walks the whole body: only when the line is recorded.
  if (platform::Logger::isEnabled(platform::LogLevel::debug)) {
    log.debug("PTSL {} → status={} progress={} host={} body={}B", platform::rawValue(command),
              platform::rawValue(response.status.value_or(PTSLTaskStatus::queued)), progress,
              response.hostVersion ? response.hostVersion->description() : std::string("unreported"),
              platform::Graphemes::count(response.bodyJSON));
  }
  if (response.errorJSON) log.info("PTSL {} error payload: {}", platform::rawValue(command), *response.errorJSON);
}

PTSLResponse makeResponse(const ptsl::Response& reply, PTSLCommand command) {
  // A reply without a header reads as the default header: status queued, version 0.
  const ptsl::ResponseHeader& header = reply.header();
  PTSLResponse response;
  response.bodyJSON = reply.response_body_json();
  if (!reply.response_error_json().empty()) response.errorJSON = reply.response_error_json();
  response.status = taskStatusForNumber(header.status());
  if (header.version() >= 1) {
    response.hostVersion = PTSLVersion{header.version(), header.version_minor(), header.version_revision()};
  }
  logResponse(response, command, header.progress());
  return response;
}

}  // namespace

// The one channel of a transport, made on first use, and a watcher thread that reports the
// channel's connectivity changes to the calls waiting for a connection.
//
// Thread-safe. Destroyed when the transport and every stream it made are gone, so no call is in
// flight then; the destructor closes the channel and joins the watcher.
class GRPCChannelPTSLTransport::Connection {
 public:
  Connection(std::string target, Options options)
      : target_(std::move(target)),
        sleeper_(options.sleeper != nullptr ? *options.sleeper : platform::SteadyClock::shared()),
        waitLimit_(options.connectionWaitLimit) {}

  ~Connection() {
    std::shared_ptr<grpc::Channel> channel;
    {
      const std::lock_guard lock(mutex_);
      stub_.reset();
      channel = std::move(channel_);
    }
    if (!events_) return;  // never used
    // Releasing the last reference shuts the channel down; that completes the pending state watch,
    // and the watcher, finding no channel, arms no other and drains the queue.
    channel.reset();
    events_->Shutdown();
    if (watcher_.joinable()) {
      watcher_.join();
    } else {
      drainEvents();
    }
  }

  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // The stub over the shared channel once the channel is connected, making the channel first if
  // there is none. Fails with connectionFailed "gRPC status unavailable (14)" when the channel does
  // not connect within the wait limit, and with CancellationError when `stop` is requested first.
  // The stub lives as long as this object.
  ptsl::PTSL::Stub& connectedStub(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    if (!channel_) openLocked();
    const std::shared_ptr<grpc::Channel> channel = channel_;
    const bool connected = sleeper_.waitFor(lock, stateChanged_, waitLimit_, stop, [&channel] {
      // Asking with try_to_connect also wakes an idle channel (after its idle time-out, or after
      // a lost connection) so that it connects again.
      return channel->GetState(true) == GRPC_CHANNEL_READY;
    });
    if (!connected) throw failureOf(grpc::Status(grpc::StatusCode::UNAVAILABLE, ""));
    return *stub_;
  }

 private:
  // The event queue and its watcher first, so a failure to start the thread leaves no channel
  // behind; then the channel, whose first state watch starts the watcher's cycle.
  void openLocked() {
    if (!events_) events_ = std::make_unique<grpc::CompletionQueue>();
    if (!watcher_.joinable()) watcher_ = std::thread([this] { watch(); });
    auto channel = grpc::CreateCustomChannel(target_, grpc::InsecureChannelCredentials(), channelArguments());
    stub_ = ptsl::PTSL::NewStub(channel);
    channel_ = std::move(channel);
    armWatchLocked();
  }

  void armWatchLocked() {
    channel_->NotifyOnStateChange(channel_->GetState(false), gpr_inf_future(GPR_CLOCK_MONOTONIC), events_.get(),
                                  this);
  }

  // The watcher thread: every completed watch means the state changed (or the channel closed);
  // re-arm on the new state and wake the waiting calls, which read the state themselves.
  void watch() {
    void* tag = nullptr;
    bool ok = false;
    while (events_->Next(&tag, &ok)) {
      const std::lock_guard lock(mutex_);
      if (!channel_) continue;  // closing: arm nothing more and let the queue drain
      armWatchLocked();
      stateChanged_.notify_all();
    }
  }

  void drainEvents() {
    void* tag = nullptr;
    bool ok = false;
    while (events_->Next(&tag, &ok)) {
    }
  }

  const std::string target_;
  platform::Sleeper& sleeper_;
  const std::chrono::steady_clock::duration waitLimit_;

  std::mutex mutex_;
  // Notified by the watcher whenever the channel's connectivity state changed.
  std::condition_variable_any stateChanged_;
  std::shared_ptr<grpc::Channel> channel_;
  std::unique_ptr<ptsl::PTSL::Stub> stub_;
  std::unique_ptr<grpc::CompletionQueue> events_;
  std::thread watcher_;
};

// One streaming call, read on its own thread into an unbounded buffer. The thread holds no
// reference to the stream; the stream joins it before anything it uses goes away.
class GRPCChannelPTSLTransport::ResponseStream final : public PTSLResponseStream {
 public:
  ResponseStream(std::shared_ptr<Connection> connection, PTSLRequest request)
      : connection_(std::move(connection)),
        reader_([this, request = std::move(request)](std::stop_token stop) { read(request, stop); }) {}

  ~ResponseStream() override { cancel(); }

  ResponseStream(const ResponseStream&) = delete;
  ResponseStream& operator=(const ResponseStream&) = delete;

  std::optional<PTSLResponse> next(std::stop_token stop) override {
    std::unique_lock lock(mutex_);
    try {
      platform::waitCancellable(lock, changed_, stop, [this] { return cancelled_ || !replies_.empty() || ended_; });
    } catch (const platform::CancellationError&) {
      lock.unlock();
      cancel();
      throw;
    }
    if (cancelled_) return std::nullopt;
    if (!replies_.empty()) {
      PTSLResponse reply = std::move(replies_.front());
      replies_.pop_front();
      return reply;
    }
    if (failure_) {
      // Reported once; the stream is then simply over.
      PTSLError failure = std::move(*failure_);
      failure_.reset();
      throw failure;
    }
    return std::nullopt;
  }

  void cancel() override {
    {
      const std::lock_guard lock(mutex_);
      cancelled_ = true;
    }
    changed_.notify_all();
    reader_.request_stop();
  }

 private:
  // The reader thread: waits for the connection, makes the call and buffers every reply; a stop
  // request cancels the call.
  void read(const PTSLRequest& request, std::stop_token stop) {
    try {
      ptsl::PTSL::Stub& stub = connection_->connectedStub(stop);
      grpc::ClientContext context;
      const std::stop_callback cancelCall(stop, [&context] { context.TryCancel(); });
      const auto call = stub.SendGrpcStreamingRequest(&context, makeRequest(request));
      ptsl::Response reply;
      while (call->Read(&reply)) deliver(makeResponse(reply, request.command));
      const grpc::Status status = call->Finish();
      // A call cancelled by its owner is not a failure to report.
      if (status.ok() || stop.stop_requested()) {
        end(std::nullopt);
      } else {
        end(failureOf(status));
      }
    } catch (const platform::CancellationError&) {
      end(std::nullopt);
    } catch (const PTSLError& failure) {
      end(failure);
    } catch (const std::exception& error) {
      end(failureOf(error));
    }
  }

  void deliver(PTSLResponse reply) {
    {
      const std::lock_guard lock(mutex_);
      replies_.push_back(std::move(reply));
    }
    changed_.notify_all();
  }

  void end(std::optional<PTSLError> failure) {
    {
      const std::lock_guard lock(mutex_);
      ended_ = true;
      failure_ = std::move(failure);
    }
    changed_.notify_all();
  }

  const std::shared_ptr<Connection> connection_;

  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::deque<PTSLResponse> replies_;
  std::optional<PTSLError> failure_;
  bool ended_ = false;      // the reader is done: the call ended, failed or never started
  bool cancelled_ = false;  // the owner gave the call up; next() returns nothing from now on

  // Last: started once everything above exists, stopped and joined before any of it goes away.
  std::jthread reader_;
};

GRPCChannelPTSLTransport::GRPCChannelPTSLTransport(std::string host, std::uint16_t port)
    : GRPCChannelPTSLTransport(std::move(host), port, Options{}) {}

GRPCChannelPTSLTransport::GRPCChannelPTSLTransport(std::string host, std::uint16_t port, Options options)
    : connection_(std::make_shared<Connection>(channelTarget(host, port), options)) {}

GRPCChannelPTSLTransport::~GRPCChannelPTSLTransport() = default;

PTSLResponse GRPCChannelPTSLTransport::send(const PTSLRequest& request, std::stop_token stop) {
  platform::checkCancellation(stop);
  ptsl::PTSL::Stub& stub = connection_->connectedStub(stop);
  const ptsl::Request wire = makeRequest(request);
  ptsl::Response reply;
  grpc::ClientContext context;
  grpc::Status status;
  {
    const std::stop_callback cancelCall(stop, [&context] { context.TryCancel(); });
    status = stub.SendGrpcRequest(&context, wire, &reply);
  }
  platform::checkCancellation(stop);
  if (!status.ok()) throw failureOf(status);
  return makeResponse(reply, request.command);
}

std::unique_ptr<PTSLResponseStream> GRPCChannelPTSLTransport::stream(const PTSLRequest& request) {
  return std::make_unique<ResponseStream>(connection_, request);
}

}  // namespace varda::protools
