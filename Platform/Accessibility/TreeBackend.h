// TreeBackend: an accessibility backend over a tree of elements that a unit test builds in
// memory.
//
// For tests of code written against Backend (the query layer, the window drivers) that need a
// user interface without an application: build the application element's subtree with
// addElement, give elements attributes, settable attributes and actions (as callbacks), and remove
// elements to make them stale. BackendEndpointService serves a TreeBackend over the endpoint wire,
// so the same tree also stands behind a real socket.
//
// Behaviour, as an application's endpoint answers:
//   - "AXChildren" is the element's children in insertion order and "AXParent" its parent; both
//     are derived from the tree and always present ("AXParent" is noValue on the application).
//     "AXRole" is the role given to addElement. Other attributes are what setAttribute stored;
//     setNoValue makes a known attribute without value (noValue).
//   - An attribute the element does not have answers attributeUnsupported (copy, set, settable);
//     an action it does not have answers actionUnsupported.
//   - set succeeds only on attributes made settable (setSettable); the value is stored, unless a
//     setter callback was given, which then decides (and stores what it wants). Otherwise
//     attributeUnsupported.
//   - perform calls the action's callback and answers what it returns.
//   - failWith(element, attribute, kind) makes every read of that attribute answer `kind`;
//     failWith(element, kind) makes every request on that element answer `kind`.
//   - A removed element (and its subtree) answers invalidElement to everything, for good.
//   - pid answers the pid given to the constructor; appElement(pid) answers the application
//     element for that pid and the null element for any other.
//   - Messaging time-outs are recorded (messagingTimeout) but nothing here ever times out.
//
// Ids are "app" for the application and "e1", "e2", ... in creation order, never reused.
//
// Threads: every member is safe from any thread. Callbacks are called without the tree's lock
// held, on the calling thread, so they may change the tree.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Platform/Accessibility/Backend.h"

namespace platform::ax {

class TreeBackend final : public Backend {
 public:
  // What perform answers.
  using ActionHandler = std::function<AxError()>;
  // Decides a write to a settable attribute; the tree stores nothing by itself when one is given.
  using SetHandler = std::function<AxError(const Value&)>;

  static constexpr std::string_view kDefaultEndpoint = "tree";
  static constexpr pid_t kDefaultPid = 4242;

  // An empty tree: the application element alone, with role "AXApplication", as `pid` on
  // `endpoint` (the endpoint part of every element this tree gives out).
  explicit TreeBackend(pid_t pid = kDefaultPid, std::string endpoint = std::string(kDefaultEndpoint));

  // The application element.
  Element application() const;

  // Adds a child of `parent` (appended after its other children) with "AXRole" `role` and, when
  // given, "AXTitle" `title`. Throws std::invalid_argument for a parent that is not a live element
  // of this tree.
  Element addElement(const Element& parent, std::string role, std::optional<std::string> title = std::nullopt);

  // Stores `value` under `attribute` (replacing any earlier value or no-value mark).
  void setAttribute(const Element& element, std::string attribute, Value value);
  // Makes `attribute` known without a value: copy answers noValue.
  void setNoValue(const Element& element, std::string attribute);
  // Forgets `attribute`: copy answers attributeUnsupported again.
  void removeAttribute(const Element& element, std::string_view attribute);
  // Makes `attribute` writable (or not); with `handler`, writes go to it.
  void setSettable(const Element& element, std::string attribute, bool settable = true,
                   SetHandler handler = nullptr);
  // Gives the element the action `name`.
  void setAction(const Element& element, std::string name, ActionHandler handler);

  // Every read of `attribute` on `element` answers `error` (success lifts it).
  void failWith(const Element& element, std::string attribute, AxError error);
  // Every request on `element` answers `error` (success lifts it).
  void failWith(const Element& element, AxError error);

  // Removes `element` and its subtree from its parent's children; they answer invalidElement from
  // now on. The application element cannot be removed (std::invalid_argument).
  void remove(const Element& element);
  // Removes every child of `element` (as remove does for each).
  void removeChildren(const Element& element);

  // Whether `element` is a live element of this tree.
  bool contains(const Element& element) const;
  // The attribute value stored on `element`, as set by setAttribute or a write; nothing when
  // absent or without value.
  std::optional<Value> storedValue(const Element& element, std::string_view attribute) const;
  // The time-out last set for `element` (or the system-wide one for Element::systemWide()).
  std::optional<Clock::Duration> messagingTimeout(const Element& element) const;
  // How many requests (every Backend call except appElement and setMessagingTimeout) were made.
  std::size_t requestCount() const;

  // Backend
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

 private:
  struct Node {
    std::string id;
    std::string parent;  // empty for the application
    std::vector<std::string> children;
    std::string role;
    // nullopt: known without a value
    std::map<std::string, std::optional<Value>, std::less<>> attributes;
    std::map<std::string, SetHandler, std::less<>> settable;  // a null handler stores the value
    std::map<std::string, ActionHandler, std::less<>> actions;
    std::map<std::string, AxError, std::less<>> attributeFailures;
    AxError failure = AxError::success;
  };

  // The live node of `element`, or the error a request on it answers. Needs mutex_ held.
  Node* findLocked(const Element& element, AxError& error);
  const Node* findLocked(const Element& element, AxError& error) const;
  Node& nodeOrThrowLocked(const Element& element);
  Result<Value> copyLocked(const Node& node, std::string_view attribute) const;
  void removeLocked(const std::string& id);
  Element elementFor(const std::string& id) const { return Element(endpoint_, id); }

  const pid_t pid_;
  const std::string endpoint_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Node> nodes_;
  std::uint64_t nextId_ = 1;
  std::size_t requests_ = 0;
  std::map<Element, Clock::Duration> timeouts_;
};

}  // namespace platform::ax
