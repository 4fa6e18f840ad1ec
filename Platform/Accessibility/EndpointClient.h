// EndpointClient: sends requests to applications' accessibility endpoints and waits for their
// replies, with a deadline.
//
// The one client path of the endpoint wire (EndpointProtocol.h), shared by the accessibility
// backend (EndpointBackend), the desktop calls (Workspace) and the input poster
// (EndpointInputPoster). call() gives the request an id, sends its line, and waits on the injected
// Sleeper until the reply with that id arrives or the time-out passes: no reply in time answers
// cannotComplete and the late reply is dropped when it comes. Requests to one endpoint may be in
// flight from several threads at once; their replies may come in any order.
//
// Two transports implement it and behave identically above the transport:
//   - SocketEndpointClient: Unix sockets, one connection per endpoint path, (re)opened on demand;
//   - LocalEndpointClient: EndpointServices in this process, reached by name, with the same JSON
//     lines passing both ways (and the same deadline on the same clock).
//
// Failures: an endpoint that is not there (empty name, no socket, nobody listening, no such local
// service) answers invalidElement at once; a connection that ends while requests are waiting ends
// them with cannotComplete; an unreadable reply is logged and dropped (its call then times out).
// Nothing hangs past the time-out and nothing throws except for running out of memory.
//
// The default time-out is the system-wide messaging time-out (EndpointBackend's
// setMessagingTimeout on Element::systemWide() changes it here, for every user of this client).
//
// Threads: call() and the time-out setters are safe from any thread. Destroy the client only when
// no call is running.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Platform/Accessibility/AxError.h"
#include "Platform/Accessibility/Result.h"
#include "Platform/Concurrency/Clock.h"
#include "Platform/Concurrency/Sleeper.h"

namespace platform::ax {

class EndpointClient {
 public:
  static constexpr Clock::Duration kDefaultTimeout = std::chrono::seconds(2);

  virtual ~EndpointClient();

  EndpointClient(const EndpointClient&) = delete;
  EndpointClient& operator=(const EndpointClient&) = delete;

  // Sends `request` (a JSON object with "op" and the op's fields; any "id" is replaced) to the
  // endpoint `endpoint` and waits for its reply for `timeout` (defaultTimeout() when absent) on
  // the sleeper's clock. Gives the reply's value (null when it has none) or its error kind, or
  // cannotComplete on time-out or lost connection, invalidElement when the endpoint is not there,
  // illegalArgument when `request` is not an object.
  Result<nlohmann::json> call(const std::string& endpoint, nlohmann::json request,
                              std::optional<Clock::Duration> timeout = std::nullopt);

  // The time-out of calls that name none. A duration of zero or less resets it to kDefaultTimeout.
  void setDefaultTimeout(Clock::Duration timeout);
  Clock::Duration defaultTimeout() const;

  // The clock deadlines are measured on.
  Sleeper& sleeper() const { return sleeper_; }

  // How many calls are waiting for a reply now (for tests).
  std::size_t pendingCount() const;

 protected:
  explicit EndpointClient(Sleeper& sleeper);

  // Sends the request line `line` (with its "\n") of call `id` to `endpoint`. Before writing, the
  // transport binds the call to the channel (connection) it writes on with bindToChannel. Returns
  // success when the line was handed to the endpoint, invalidElement when the endpoint is not
  // there, cannotComplete when it could not be sent. May deliver the reply before it returns.
  // Called without locks held.
  virtual AxError transmit(const std::string& endpoint, std::uint64_t id, const std::string& line) = 0;

  // A fresh channel number (never 0, never reused) for a new connection.
  std::uint64_t newChannel();
  // Binds call `id` to `channel`: only replies read from that channel answer it, and closing the
  // channel ends it. False (the call must not be sent there) when the channel is closed already.
  bool bindToChannel(std::uint64_t id, std::uint64_t channel);
  // Transports hand every reply line read from `channel` here, from any thread. Lines that are
  // not a reply (EndpointProtocol::decodeReply), answer no waiting call of that channel, or come
  // after their call gave up are logged and dropped.
  void deliver(std::uint64_t channel, std::string_view line);
  // Transports report here that `channel` ended: every call bound to it that still waits ends
  // with cannotComplete, and later bindToChannel calls for it fail.
  void channelClosed(std::uint64_t channel);

 private:
  struct Pending {
    std::string endpoint;
    std::uint64_t channel = 0;
    std::optional<Result<nlohmann::json>> reply;
  };

  Sleeper& sleeper_;
  mutable std::mutex mutex_;
  std::condition_variable_any replied_;
  std::uint64_t nextId_ = 1;
  std::uint64_t nextChannel_ = 1;
  std::map<std::uint64_t, Pending> pending_;
  std::set<std::uint64_t> closedChannels_;
  Clock::Duration defaultTimeout_ = kDefaultTimeout;
};

}  // namespace platform::ax
