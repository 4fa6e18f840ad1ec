#include "Platform/Accessibility/TreeBackend.h"

#include <stdexcept>
#include <utility>

namespace platform::ax {
namespace {

constexpr std::string_view kChildren = "AXChildren";
constexpr std::string_view kParent = "AXParent";
constexpr std::string_view kRole = "AXRole";
constexpr std::string_view kTitle = "AXTitle";
constexpr std::string_view kApplicationRole = "AXApplication";

}  // namespace

TreeBackend::TreeBackend(pid_t pid, std::string endpoint) : pid_(pid), endpoint_(std::move(endpoint)) {
  Node application;
  application.id = std::string(Element::kApplicationId);
  application.role = std::string(kApplicationRole);
  nodes_.emplace(application.id, std::move(application));
}

Element TreeBackend::application() const { return elementFor(std::string(Element::kApplicationId)); }

TreeBackend::Node* TreeBackend::findLocked(const Element& element, AxError& error) {
  return const_cast<Node*>(std::as_const(*this).findLocked(element, error));
}

const TreeBackend::Node* TreeBackend::findLocked(const Element& element, AxError& error) const {
  if (element.isSystemWide()) {
    error = AxError::illegalArgument;
    return nullptr;
  }
  if (element.endpoint() != endpoint_) {
    error = AxError::invalidElement;
    return nullptr;
  }
  const auto node = nodes_.find(element.id());
  if (node == nodes_.end()) {
    error = AxError::invalidElement;
    return nullptr;
  }
  if (node->second.failure != AxError::success) {
    error = node->second.failure;
    return nullptr;
  }
  error = AxError::success;
  return &node->second;
}

TreeBackend::Node& TreeBackend::nodeOrThrowLocked(const Element& element) {
  const auto node = element.endpoint() == endpoint_ ? nodes_.find(element.id()) : nodes_.end();
  if (node == nodes_.end()) throw std::invalid_argument("not an element of this tree: " + element.description());
  return node->second;
}

Element TreeBackend::addElement(const Element& parent, std::string role, std::optional<std::string> title) {
  const std::lock_guard lock(mutex_);
  Node& parentNode = nodeOrThrowLocked(parent);
  Node node;
  node.id = "e" + std::to_string(nextId_++);
  node.parent = parentNode.id;
  node.role = std::move(role);
  if (title) node.attributes.emplace(std::string(kTitle), Value::fromString(std::move(*title)));
  parentNode.children.push_back(node.id);
  const std::string id = node.id;
  nodes_.emplace(id, std::move(node));
  return elementFor(id);
}

void TreeBackend::setAttribute(const Element& element, std::string attribute, Value value) {
  const std::lock_guard lock(mutex_);
  Node& node = nodeOrThrowLocked(element);
  if (attribute == kRole) {
    if (const std::optional<std::string> role = value.asString()) {
      node.role = *role;
      return;
    }
  }
  node.attributes.insert_or_assign(std::move(attribute), std::optional<Value>(std::move(value)));
}

void TreeBackend::setNoValue(const Element& element, std::string attribute) {
  const std::lock_guard lock(mutex_);
  nodeOrThrowLocked(element).attributes.insert_or_assign(std::move(attribute), std::nullopt);
}

void TreeBackend::removeAttribute(const Element& element, std::string_view attribute) {
  const std::lock_guard lock(mutex_);
  Node& node = nodeOrThrowLocked(element);
  if (const auto found = node.attributes.find(attribute); found != node.attributes.end()) node.attributes.erase(found);
}

void TreeBackend::setSettable(const Element& element, std::string attribute, bool settable, SetHandler handler) {
  const std::lock_guard lock(mutex_);
  Node& node = nodeOrThrowLocked(element);
  if (settable) {
    node.settable.insert_or_assign(std::move(attribute), std::move(handler));
  } else if (const auto found = node.settable.find(attribute); found != node.settable.end()) {
    node.settable.erase(found);
  }
}

void TreeBackend::setAction(const Element& element, std::string name, ActionHandler handler) {
  const std::lock_guard lock(mutex_);
  nodeOrThrowLocked(element).actions.insert_or_assign(std::move(name), std::move(handler));
}

void TreeBackend::failWith(const Element& element, std::string attribute, AxError error) {
  const std::lock_guard lock(mutex_);
  Node& node = nodeOrThrowLocked(element);
  if (error == AxError::success) {
    if (const auto found = node.attributeFailures.find(attribute); found != node.attributeFailures.end()) {
      node.attributeFailures.erase(found);
    }
  } else {
    node.attributeFailures.insert_or_assign(std::move(attribute), error);
  }
}

void TreeBackend::failWith(const Element& element, AxError error) {
  const std::lock_guard lock(mutex_);
  nodeOrThrowLocked(element).failure = error;
}

void TreeBackend::removeLocked(const std::string& id) {
  const auto node = nodes_.find(id);
  if (node == nodes_.end()) return;
  const std::vector<std::string> children = node->second.children;
  nodes_.erase(node);
  for (const std::string& child : children) removeLocked(child);
}

void TreeBackend::remove(const Element& element) {
  const std::lock_guard lock(mutex_);
  Node& node = nodeOrThrowLocked(element);
  if (node.parent.empty()) throw std::invalid_argument("the application element cannot be removed");
  Node& parent = nodes_.at(node.parent);
  std::erase(parent.children, node.id);
  removeLocked(node.id);
}

void TreeBackend::removeChildren(const Element& element) {
  const std::lock_guard lock(mutex_);
  Node& node = nodeOrThrowLocked(element);
  const std::vector<std::string> children = std::exchange(node.children, {});
  for (const std::string& child : children) removeLocked(child);
}

bool TreeBackend::contains(const Element& element) const {
  const std::lock_guard lock(mutex_);
  return element.endpoint() == endpoint_ && nodes_.contains(element.id());
}

std::optional<Value> TreeBackend::storedValue(const Element& element, std::string_view attribute) const {
  const std::lock_guard lock(mutex_);
  if (element.endpoint() != endpoint_) return std::nullopt;
  const auto node = nodes_.find(element.id());
  if (node == nodes_.end()) return std::nullopt;
  const auto found = node->second.attributes.find(attribute);
  if (found == node->second.attributes.end()) return std::nullopt;
  return found->second;
}

std::optional<Clock::Duration> TreeBackend::messagingTimeout(const Element& element) const {
  const std::lock_guard lock(mutex_);
  const auto found = timeouts_.find(element);
  if (found == timeouts_.end()) return std::nullopt;
  return found->second;
}

std::size_t TreeBackend::requestCount() const {
  const std::lock_guard lock(mutex_);
  return requests_;
}

Element TreeBackend::appElement(pid_t pid) {
  if (pid != pid_) return Element();
  return application();
}

Result<Value> TreeBackend::copyLocked(const Node& node, std::string_view attribute) const {
  if (const auto failure = node.attributeFailures.find(attribute); failure != node.attributeFailures.end()) {
    return failure->second;
  }
  if (attribute == kChildren) {
    std::vector<Element> children;
    children.reserve(node.children.size());
    for (const std::string& child : node.children) children.push_back(elementFor(child));
    return Value::fromElements(std::move(children));
  }
  if (attribute == kParent) {
    if (node.parent.empty()) return AxError::noValue;
    return Value::fromElement(elementFor(node.parent));
  }
  if (attribute == kRole) return Value::fromString(node.role);
  const auto found = node.attributes.find(attribute);
  if (found == node.attributes.end()) return AxError::attributeUnsupported;
  if (!found->second) return AxError::noValue;
  return *found->second;
}

Result<Value> TreeBackend::copy(const Element& element, std::string_view attribute) {
  const std::lock_guard lock(mutex_);
  ++requests_;
  AxError error = AxError::success;
  const Node* node = findLocked(element, error);
  if (node == nullptr) return error;
  return copyLocked(*node, attribute);
}

Result<std::vector<Result<Value>>> TreeBackend::copyMulti(const Element& element,
                                                         const std::vector<std::string>& attributes) {
  const std::lock_guard lock(mutex_);
  ++requests_;
  AxError error = AxError::success;
  const Node* node = findLocked(element, error);
  if (node == nullptr) return error;
  std::vector<Result<Value>> values;
  values.reserve(attributes.size());
  for (const std::string& attribute : attributes) values.push_back(copyLocked(*node, attribute));
  return values;
}

AxError TreeBackend::set(const Element& element, std::string_view attribute, const Value& value) {
  SetHandler handler;
  {
    const std::lock_guard lock(mutex_);
    ++requests_;
    AxError error = AxError::success;
    Node* node = findLocked(element, error);
    if (node == nullptr) return error;
    const auto settable = node->settable.find(attribute);
    if (settable == node->settable.end()) return AxError::attributeUnsupported;
    if (!settable->second) {
      node->attributes.insert_or_assign(std::string(attribute), std::optional<Value>(value));
      return AxError::success;
    }
    handler = settable->second;
  }
  return handler(value);
}

Result<bool> TreeBackend::isSettable(const Element& element, std::string_view attribute) {
  const std::lock_guard lock(mutex_);
  ++requests_;
  AxError error = AxError::success;
  const Node* node = findLocked(element, error);
  if (node == nullptr) return error;
  if (node->settable.contains(attribute)) return true;
  if (attribute == kChildren || attribute == kParent || attribute == kRole || node->attributes.contains(attribute)) {
    return false;
  }
  return AxError::attributeUnsupported;
}

AxError TreeBackend::perform(const Element& element, std::string_view action) {
  ActionHandler handler;
  {
    const std::lock_guard lock(mutex_);
    ++requests_;
    AxError error = AxError::success;
    const Node* node = findLocked(element, error);
    if (node == nullptr) return error;
    const auto found = node->actions.find(action);
    if (found == node->actions.end()) return AxError::actionUnsupported;
    handler = found->second;
  }
  return handler ? handler() : AxError::success;
}

Result<std::vector<std::string>> TreeBackend::attributeNames(const Element& element) {
  const std::lock_guard lock(mutex_);
  ++requests_;
  AxError error = AxError::success;
  const Node* node = findLocked(element, error);
  if (node == nullptr) return error;
  std::vector<std::string> names{std::string(kRole), std::string(kChildren), std::string(kParent)};
  for (const auto& [name, value] : node->attributes) {
    if (name != kRole && name != kChildren && name != kParent) names.push_back(name);
  }
  return names;
}

Result<std::vector<std::string>> TreeBackend::actionNames(const Element& element) {
  const std::lock_guard lock(mutex_);
  ++requests_;
  AxError error = AxError::success;
  const Node* node = findLocked(element, error);
  if (node == nullptr) return error;
  std::vector<std::string> names;
  for (const auto& [name, handler] : node->actions) names.push_back(name);
  return names;
}

Result<pid_t> TreeBackend::pid(const Element& element) {
  const std::lock_guard lock(mutex_);
  ++requests_;
  AxError error = AxError::success;
  if (findLocked(element, error) == nullptr) return error;
  return pid_;
}

void TreeBackend::setMessagingTimeout(const Element& element, Clock::Duration timeout) {
  const std::lock_guard lock(mutex_);
  if (timeout <= Clock::Duration::zero()) {
    timeouts_.erase(element);
  } else {
    timeouts_.insert_or_assign(element, timeout);
  }
}

}  // namespace platform::ax
