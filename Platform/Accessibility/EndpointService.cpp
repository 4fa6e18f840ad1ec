#include "Platform/Accessibility/EndpointService.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <utility>

#include "Platform/Accessibility/EndpointProtocol.h"
#include "Platform/Accessibility/EndpointLogging.h"

namespace platform::ax {

using json = nlohmann::json;

// ---- EndpointRequest

EndpointRequest::EndpointRequest(std::uint64_t id, std::string op, json message)
    : id_(id), op_(std::move(op)), message_(std::move(message)) {}

std::optional<std::string> EndpointRequest::text(std::string_view key) const {
  if (!message_.is_object()) return std::nullopt;
  const auto field = message_.find(key);
  if (field == message_.end() || !field->is_string()) return std::nullopt;
  return field->get<std::string>();
}

std::optional<bool> EndpointRequest::flag(std::string_view key) const {
  if (!message_.is_object()) return std::nullopt;
  const auto field = message_.find(key);
  if (field == message_.end() || !field->is_boolean()) return std::nullopt;
  return field->get<bool>();
}

std::optional<std::vector<std::string>> EndpointRequest::texts(std::string_view key) const {
  if (!message_.is_object()) return std::nullopt;
  const auto field = message_.find(key);
  if (field == message_.end()) return std::nullopt;
  return EndpointProtocol::decodeTexts(*field);
}

std::optional<std::string> EndpointRequest::element() const { return text(EndpointProtocol::kElement); }
std::optional<std::string> EndpointRequest::attribute() const { return text(EndpointProtocol::kAttribute); }
std::optional<std::string> EndpointRequest::action() const { return text(EndpointProtocol::kAction); }
std::optional<std::string> EndpointRequest::bundleIdentifier() const {
  return text(EndpointProtocol::kBundleIdentifier);
}

std::optional<Value> EndpointRequest::value() const {
  if (!message_.is_object()) return std::nullopt;
  const auto field = message_.find(EndpointProtocol::kValue);
  if (field == message_.end()) return std::nullopt;
  return EndpointProtocol::decodeValue(*field, "");
}

// ---- EndpointResponder

struct EndpointResponder::State {
  std::uint64_t id = 0;
  std::atomic<bool> answered{false};
  Sink sink;
};

EndpointResponder::EndpointResponder(std::uint64_t id, Sink sink) : state_(std::make_shared<State>()) {
  state_->id = id;
  state_->sink = std::move(sink);
}

void EndpointResponder::send(std::string line) const {
  if (state_->answered.exchange(true)) return;
  // The sink is called once, so it may be moved out; a sink that throws loses only this reply.
  Sink sink = std::move(state_->sink);
  if (!sink) return;
  try {
    sink(std::move(line));
  } catch (const std::exception& error) {
    endpointLogger().error("could not send the reply to request {}: {}", state_->id, error.what());
  }
}

void EndpointResponder::reply(const json& value) const {
  send(EndpointProtocol::encodeValueReply(state_->id, value));
}

void EndpointResponder::reply(const Value& value) const { reply(EndpointProtocol::encodeValue(value)); }

void EndpointResponder::done() const { reply(json()); }

void EndpointResponder::fail(AxError error) const {
  if (error == AxError::success) {
    done();
    return;
  }
  send(EndpointProtocol::encodeErrorReply(state_->id, error));
}

void EndpointResponder::reply(const Result<Value>& result) const {
  if (result.ok()) {
    reply(result.value());
  } else {
    fail(result.error());
  }
}

bool EndpointResponder::answered() const { return state_->answered.load(); }

std::uint64_t EndpointResponder::id() const { return state_->id; }

// ---- EndpointService

void EndpointService::dispatch(EndpointService& service, std::string_view line, const EndpointResponder::Sink& sink) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  json message = json::parse(line, nullptr, /*allow_exceptions=*/false);
  const std::optional<std::uint64_t> id = EndpointProtocol::requestId(message);
  if (!id) {
    endpointLogger().error("endpoint request refused: not a JSON object with a usable id ({} bytes)", line.size());
    sink(EndpointProtocol::encodeErrorReply(std::nullopt, AxError::illegalArgument));
    return;
  }
  const auto op = message.find(EndpointProtocol::kOp);
  if (op == message.end() || !op->is_string() || op->get_ref<const std::string&>().empty()) {
    endpointLogger().error("endpoint request {} refused: no op", *id);
    sink(EndpointProtocol::encodeErrorReply(id, AxError::illegalArgument));
    return;
  }
  std::string name = op->get<std::string>();
  const EndpointResponder responder(*id, sink);
  try {
    service.handle(EndpointRequest(*id, std::move(name), std::move(message)), responder);
  } catch (const std::exception& error) {
    endpointLogger().error("endpoint service failed on request {}: {}", *id, error.what());
    responder.fail(AxError::failure);
  } catch (...) {
    endpointLogger().error("endpoint service failed on request {}", *id);
    responder.fail(AxError::failure);
  }
}

}  // namespace platform::ax
