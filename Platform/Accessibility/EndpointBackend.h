// EndpointBackend: the accessibility Backend over applications' accessibility endpoints.
//
// Each Backend call is one request on the endpoint wire (EndpointProtocol.h) to the endpoint the
// element names, through an EndpointClient (SocketEndpointClient in the product,
// LocalEndpointClient in process: see LocalEndpointBackend). appElement(pid) is local: the
// resolver (normally Workspace::endpointResolver(), the registry entry of that pid) gives the
// endpoint, and no request is sent.
//
// Time-outs: each request waits at most the messaging time-out of its element, else the
// system-wide one, which lives in the client (EndpointClient::defaultTimeout, 2 s until changed)
// so that the desktop and input calls sharing the client follow it too. Elements' own time-outs
// are kept for the kMaxElementTimeouts elements set most recently (elements come and go; an
// evicted one falls back to the system-wide time-out). No reply in time answers
// cannotComplete and the late reply is dropped. A reply of the wrong shape answers
// illegalArgument and is logged.
//
// Trust: with Options::isTrusted given, every request first asks it and answers apiDisabled,
// without sending anything, when this process is not trusted (as the system's interface does).
//
// Threads: every member is safe from any thread (see Backend). The client must outlive the
// backend only as far as the shared pointer keeps it.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/Accessibility/Backend.h"
#include "Platform/Accessibility/EndpointClient.h"

namespace platform::ax {

class EndpointBackend : public Backend {
 public:
  // The endpoint of the application running as `pid`; nothing when none is known. Must be safe
  // from any thread.
  using EndpointResolver = std::function<std::optional<std::string>(pid_t pid)>;

  static constexpr std::size_t kMaxElementTimeouts = 1024;

  struct Options {
    // Whether this process may use Accessibility now; absent: always.
    std::function<bool()> isTrusted;
  };

  EndpointBackend(std::shared_ptr<EndpointClient> client, EndpointResolver resolver);
  EndpointBackend(std::shared_ptr<EndpointClient> client, EndpointResolver resolver, Options options);
  ~EndpointBackend() override;

  EndpointClient& client() const { return *client_; }

  Element appElement(pid_t pid) override;
  Result<Value> copy(const Element& element, std::string_view attribute) override;
  Result<std::vector<Result<Value>>> copyMulti(const Element& element,
                                               const std::vector<std::string>& attributes) override;
  AxError set(const Element& element, std::string_view attribute, const Value& value) override;
  Result<bool> isSettable(const Element& element, std::string_view attribute) override;
  AxError perform(const Element& element, std::string_view action) override;
  Result<std::vector<std::string>> attributeNames(const Element& element) override;
  Result<std::vector<std::string>> actionNames(const Element& element) override;
  Result<pid_t> pid(const Element& element) override;
  void setMessagingTimeout(const Element& element, Clock::Duration timeout) override;

  // The time-out requests on `element` wait for now.
  Clock::Duration messagingTimeout(const Element& element) const;

 private:
  // One round trip of `request` (op and fields, "element" added here) about `element`.
  Result<nlohmann::json> request(const Element& element, nlohmann::json request);

  std::shared_ptr<EndpointClient> client_;
  EndpointResolver resolver_;
  Options options_;
  mutable std::mutex mutex_;
  std::map<Element, Clock::Duration> timeouts_;
  std::deque<Element> timeoutOrder_;  // oldest first; may name elements reset since
};

}  // namespace platform::ax
