#include "Platform/Accessibility/BackendEndpointService.h"

#include <utility>

#include "Platform/Accessibility/EndpointProtocol.h"

namespace platform::ax {

using json = nlohmann::json;
using P = EndpointProtocol;

BackendEndpointService::BackendEndpointService(Backend& backend, std::string backendEndpoint)
    : backend_(backend), backendEndpoint_(std::move(backendEndpoint)) {}

void BackendEndpointService::handle(const EndpointRequest& request, EndpointResponder responder) {
  if (!handleAccessibility(request, responder)) responder.fail(AxError::illegalArgument);
}

bool BackendEndpointService::handleAccessibility(const EndpointRequest& request, const EndpointResponder& responder) {
  const std::string& op = request.op();
  const bool known = op == P::kCopy || op == P::kCopyMulti || op == P::kSet || op == P::kSettable ||
                     op == P::kPerform || op == P::kAttributeNames || op == P::kActionNames || op == P::kPid;
  if (!known) return false;

  const std::optional<std::string> id = request.element();
  if (!id || id->empty()) {
    responder.fail(AxError::illegalArgument);
    return true;
  }
  const Element element(backendEndpoint_, *id);

  if (op == P::kCopy || op == P::kSet || op == P::kSettable) {
    const std::optional<std::string> attribute = request.attribute();
    if (!attribute) {
      responder.fail(AxError::illegalArgument);
    } else if (op == P::kCopy) {
      const Result<Value> value = backend_.copy(element, *attribute);
      if (value.ok()) {
        // Elements come back as ids on the backend's endpoint; the wire writes ids only.
        responder.reply(P::encodeValue(value.value()));
      } else {
        responder.fail(value.error());
      }
    } else if (op == P::kSet) {
      const auto field = request.message().find(P::kValue);
      std::optional<Value> value;
      if (field != request.message().end()) value = P::decodeValue(*field, backendEndpoint_);
      if (!value) {
        responder.fail(AxError::illegalArgument);
      } else {
        responder.fail(backend_.set(element, *attribute, *value));
      }
    } else {
      const Result<bool> settable = backend_.isSettable(element, *attribute);
      if (settable.ok()) {
        responder.reply(json(settable.value()));
      } else {
        responder.fail(settable.error());
      }
    }
    return true;
  }

  if (op == P::kCopyMulti) {
    const std::optional<std::vector<std::string>> attributes = request.texts(P::kAttributes);
    if (!attributes) {
      responder.fail(AxError::illegalArgument);
      return true;
    }
    const Result<std::vector<Result<Value>>> values = backend_.copyMulti(element, *attributes);
    if (!values.ok()) {
      responder.fail(values.error());
      return true;
    }
    json slots = json::array();
    for (const Result<Value>& slot : values.value()) slots.push_back(P::encodeSlot(slot));
    responder.reply(slots);
    return true;
  }

  if (op == P::kPerform) {
    const std::optional<std::string> action = request.action();
    if (!action) {
      responder.fail(AxError::illegalArgument);
    } else {
      responder.fail(backend_.perform(element, *action));
    }
    return true;
  }

  if (op == P::kAttributeNames || op == P::kActionNames) {
    const Result<std::vector<std::string>> names =
        op == P::kAttributeNames ? backend_.attributeNames(element) : backend_.actionNames(element);
    if (names.ok()) {
      responder.reply(json(names.value()));
    } else {
      responder.fail(names.error());
    }
    return true;
  }

  const Result<pid_t> pid = backend_.pid(element);
  if (pid.ok()) {
    responder.reply(json(pid.value()));
  } else {
    responder.fail(pid.error());
  }
  return true;
}

}  // namespace platform::ax
