#include "Platform/Accessibility/EndpointBackend.h"

#include <limits>
#include <set>
#include <utility>

#include "Platform/Accessibility/EndpointLogging.h"
#include "Platform/Accessibility/EndpointProtocol.h"

namespace platform::ax {

using json = nlohmann::json;
using P = EndpointProtocol;

namespace {

json requestFor(std::string_view op) {
  json request = json::object();
  request[std::string(P::kOp)] = std::string(op);
  return request;
}

// A reply that does not have the shape its op promises.
AxError malformed(const Element& element, std::string_view op) {
  endpointLogger().error("endpoint {}: malformed {} reply", element.endpoint(), op);
  return AxError::illegalArgument;
}

}  // namespace

EndpointBackend::EndpointBackend(std::shared_ptr<EndpointClient> client, EndpointResolver resolver)
    : EndpointBackend(std::move(client), std::move(resolver), Options{}) {}

EndpointBackend::EndpointBackend(std::shared_ptr<EndpointClient> client, EndpointResolver resolver, Options options)
    : client_(std::move(client)), resolver_(std::move(resolver)), options_(std::move(options)) {}

EndpointBackend::~EndpointBackend() = default;

Element EndpointBackend::appElement(pid_t pid) {
  if (pid <= 0 || !resolver_) return Element();
  std::optional<std::string> endpoint;
  try {
    endpoint = resolver_(pid);
  } catch (const std::exception& error) {
    endpointLogger().error("no endpoint for pid {}: {}", pid, error.what());
  }
  if (!endpoint || endpoint->empty()) return Element();
  return Element(std::move(*endpoint), std::string(Element::kApplicationId));
}

Clock::Duration EndpointBackend::messagingTimeout(const Element& element) const {
  {
    const std::lock_guard lock(mutex_);
    if (const auto found = timeouts_.find(element); found != timeouts_.end()) return found->second;
  }
  return client_->defaultTimeout();
}

void EndpointBackend::setMessagingTimeout(const Element& element, Clock::Duration timeout) {
  if (element.isSystemWide()) {
    client_->setDefaultTimeout(timeout);
    return;
  }
  const std::lock_guard lock(mutex_);
  if (timeout <= Clock::Duration::zero()) {
    timeouts_.erase(element);
    return;
  }
  if (timeouts_.insert_or_assign(element, timeout).second) timeoutOrder_.push_back(element);
  while (timeouts_.size() > kMaxElementTimeouts && !timeoutOrder_.empty()) {
    timeouts_.erase(timeoutOrder_.front());
    timeoutOrder_.pop_front();
  }
  // The order also remembers elements reset since; compact it now and then.
  if (timeoutOrder_.size() > 2 * kMaxElementTimeouts) {
    std::deque<Element> live;
    std::set<Element> kept;
    for (const Element& remembered : timeoutOrder_) {
      if (timeouts_.contains(remembered) && kept.insert(remembered).second) live.push_back(remembered);
    }
    timeoutOrder_.swap(live);
  }
}

Result<json> EndpointBackend::request(const Element& element, json request) {
  if (element.isSystemWide()) return AxError::illegalArgument;
  if (element.isNull() || element.id().empty()) return AxError::invalidElement;
  if (options_.isTrusted && !options_.isTrusted()) return AxError::apiDisabled;
  request[std::string(P::kElement)] = element.id();
  return client_->call(element.endpoint(), std::move(request), messagingTimeout(element));
}

Result<Value> EndpointBackend::copy(const Element& element, std::string_view attribute) {
  json message = requestFor(P::kCopy);
  message[std::string(P::kAttribute)] = std::string(attribute);
  const Result<json> reply = request(element, std::move(message));
  if (!reply.ok()) return reply.error();
  std::optional<Value> value = P::decodeValue(reply.value(), element.endpoint());
  if (!value) return malformed(element, P::kCopy);
  return std::move(*value);
}

Result<std::vector<Result<Value>>> EndpointBackend::copyMulti(const Element& element,
                                                             const std::vector<std::string>& attributes) {
  json message = requestFor(P::kCopyMulti);
  message[std::string(P::kAttributes)] = attributes;
  const Result<json> reply = request(element, std::move(message));
  if (!reply.ok()) return reply.error();
  const json& slots = reply.value();
  if (!slots.is_array() || slots.size() != attributes.size()) return malformed(element, P::kCopyMulti);
  std::vector<Result<Value>> values;
  values.reserve(slots.size());
  for (const json& slot : slots) {
    std::optional<Result<Value>> value = P::decodeSlot(slot, element.endpoint());
    if (!value) return malformed(element, P::kCopyMulti);
    values.push_back(std::move(*value));
  }
  return values;
}

AxError EndpointBackend::set(const Element& element, std::string_view attribute, const Value& value) {
  json message = requestFor(P::kSet);
  message[std::string(P::kAttribute)] = std::string(attribute);
  message[std::string(P::kValue)] = P::encodeValue(value);
  return request(element, std::move(message)).error();
}

Result<bool> EndpointBackend::isSettable(const Element& element, std::string_view attribute) {
  json message = requestFor(P::kSettable);
  message[std::string(P::kAttribute)] = std::string(attribute);
  const Result<json> reply = request(element, std::move(message));
  if (!reply.ok()) return reply.error();
  if (!reply.value().is_boolean()) return malformed(element, P::kSettable);
  return reply.value().get<bool>();
}

AxError EndpointBackend::perform(const Element& element, std::string_view action) {
  json message = requestFor(P::kPerform);
  message[std::string(P::kAction)] = std::string(action);
  return request(element, std::move(message)).error();
}

Result<std::vector<std::string>> EndpointBackend::attributeNames(const Element& element) {
  const Result<json> reply = request(element, requestFor(P::kAttributeNames));
  if (!reply.ok()) return reply.error();
  std::optional<std::vector<std::string>> names = P::decodeTexts(reply.value());
  if (!names) return malformed(element, P::kAttributeNames);
  return std::move(*names);
}

Result<std::vector<std::string>> EndpointBackend::actionNames(const Element& element) {
  const Result<json> reply = request(element, requestFor(P::kActionNames));
  if (!reply.ok()) return reply.error();
  std::optional<std::vector<std::string>> names = P::decodeTexts(reply.value());
  if (!names) return malformed(element, P::kActionNames);
  return std::move(*names);
}

Result<pid_t> EndpointBackend::pid(const Element& element) {
  const Result<json> reply = request(element, requestFor(P::kPid));
  if (!reply.ok()) return reply.error();
  const json& value = reply.value();
  if (!value.is_number_integer()) return malformed(element, P::kPid);
  const std::int64_t pid = value.get<std::int64_t>();
  if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return malformed(element, P::kPid);
  return static_cast<pid_t>(pid);
}

}  // namespace platform::ax
