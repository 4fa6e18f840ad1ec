// EndpointService: what an application implements to publish its user interface (and take
// application, input and test requests) on its accessibility endpoint.
//
// The endpoint's server (EndpointServer over a socket, or LocalEndpointClient in process) reads
// each request line, checks that it is a JSON object with a usable id and a text "op", and hands
// it to handle() with an EndpointResponder for the reply. Malformed lines never reach the service.
// The service answers through the responder, at once or later from any thread: an AXShowMenu
// press, for example, keeps its responder and answers when the menu closes, while the service
// goes on answering other requests. A request never answered is ended by the client's time-out.
//
// Contract for implementers:
//   - handle() is called on the connection's reading thread (EndpointServer) or on the client's
//     calling thread (LocalEndpointClient), once per request, in the order the connection's
//     requests arrive. Requests of different connections come concurrently, so handle() must be
//     thread-safe. It must not block for long (hold the responder instead of waiting), and should
//     not throw: an exception is caught, logged, and answered as failure.
//   - Unknown ops should be answered illegalArgument (EndpointResponder::fail).
//   - BackendEndpointService answers the accessibility ops from any Backend; an application can
//     build on it and answer its application, input and test ops itself.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Accessibility/AxError.h"
#include "Platform/Accessibility/Result.h"
#include "Platform/Accessibility/Value.h"

namespace platform::ax {

// One decoded request: its id, its op and the whole object as received (with "id" and "op").
// Typed getters read the common fields; each gives nothing when the field is missing or of
// another type. A plain value.
class EndpointRequest {
 public:
  EndpointRequest(std::uint64_t id, std::string op, nlohmann::json message);

  std::uint64_t id() const { return id_; }
  const std::string& op() const { return op_; }
  const nlohmann::json& message() const { return message_; }

  std::optional<std::string> text(std::string_view key) const;
  std::optional<bool> flag(std::string_view key) const;
  // A text list ("attributes", "documents").
  std::optional<std::vector<std::string>> texts(std::string_view key) const;

  // "element", "attribute", "action", "bundleIdentifier".
  std::optional<std::string> element() const;
  std::optional<std::string> attribute() const;
  std::optional<std::string> action() const;
  std::optional<std::string> bundleIdentifier() const;
  // "value" decoded as a tagged Value; element ids are given with an empty endpoint (the service
  // knows its own elements by id).
  std::optional<Value> value() const;

 private:
  std::uint64_t id_;
  std::string op_;
  nlohmann::json message_;
};

// Answers one request, once. Copyable: every copy answers the same request, and only the first
// answer is sent; later ones are ignored. Safe from any thread. An answer given after the
// connection closed (or after the client gave up) goes nowhere.
class EndpointResponder {
 public:
  // Where the reply line goes; called at most once.
  using Sink = std::function<void(std::string line)>;

  EndpointResponder(std::uint64_t id, Sink sink);

  // Success with a plain JSON value (null, a list of texts, a number, ...).
  void reply(const nlohmann::json& value) const;
  // Success with a tagged Value (copy).
  void reply(const Value& value) const;
  // Success with no value (set, perform).
  void done() const;
  // Failure with `error`; success is sent as done().
  void fail(AxError error) const;
  // The result of a Backend call.
  void reply(const Result<Value>& result) const;
  void reply(AxError result) const { fail(result); }

  // Whether an answer was given (by any copy).
  bool answered() const;
  std::uint64_t id() const;

 private:
  struct State;
  void send(std::string line) const;
  std::shared_ptr<State> state_;
};

class EndpointService {
 public:
  virtual ~EndpointService() = default;

  // Handles one request; see the contract above.
  virtual void handle(const EndpointRequest& request, EndpointResponder responder) = 0;

  // What an endpoint's transport does with one request line (without its "\n"): a line that is
  // not a JSON object with a usable "id" and a text "op" is answered through `sink` with an
  // illegalArgument error (with the id when one could be read); a well-formed request goes to
  // `service.handle` with a responder writing to `sink`. An exception thrown by the service is
  // logged and answered failure (unless it answered already). EndpointServer and
  // LocalEndpointClient both use it, so both paths read requests alike.
  static void dispatch(EndpointService& service, std::string_view line, const EndpointResponder::Sink& sink);

 protected:
  EndpointService() = default;
  EndpointService(const EndpointService&) = default;
  EndpointService& operator=(const EndpointService&) = default;
};

}  // namespace platform::ax
