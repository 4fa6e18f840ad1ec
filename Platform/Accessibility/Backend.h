// Backend: the accessibility interface the automation drives other applications' windows through.
//
// Everything the helper reads from or does to the workstation's user interface goes through one
// Backend: copy an attribute, copy several in one round trip, write a settable attribute, ask
// whether one is settable, perform an action, list attribute and action names (diagnostics), ask
// an element's pid. Implementations:
//   - EndpointBackend: the real one, over the application's accessibility endpoint (a Unix socket
//     the application publishes; see EndpointProtocol.h);
//   - LocalEndpointBackend: the same requests and replies, in the same JSON, handed to an
//     EndpointService in this process instead of a socket (in-process tests of the stand-in and
//     the automation's scenario tests);
//   - TreeBackend: a tree of elements built by a unit test, answering directly.
//
// Errors are kept distinct (AxError); the query layer above turns every one into "absent".
//
// Time-outs: every request that makes a round trip is bounded by the messaging time-out that
// applies to its element: the element's own (setMessagingTimeout on it) else the system-wide one
// (kDefaultMessagingTimeout until changed). A request with no reply in time answers
// cannotComplete, and the late reply, if it ever comes, is dropped. Time-outs are measured on the
// implementation's injected clock, so tests run them on a VirtualClock.
//
// Threads: every member may be called from any thread, concurrently; each call blocks its caller
// for at most one round trip (bounded by the messaging time-out). No call throws except for
// running out of memory.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Accessibility/AxError.h"
#include "Platform/Accessibility/Element.h"
#include "Platform/Accessibility/Result.h"
#include "Platform/Accessibility/Value.h"
#include "Platform/Concurrency/Clock.h"

namespace platform::ax {

class Backend {
 public:
  // The system-wide messaging time-out until setMessagingTimeout changes it.
  static constexpr Clock::Duration kDefaultMessagingTimeout = std::chrono::seconds(2);

  virtual ~Backend() = default;

  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;

  // The application element of process `pid`, made locally (no round trip): the endpoint comes
  // from the workspace registry's entry for that pid. A pid no registered application answers for
  // gives the null element, on which every later request answers invalidElement.
  virtual Element appElement(pid_t pid) = 0;

  // The value of `attribute`. noValue for a known attribute that has no value now,
  // attributeUnsupported for an attribute the element does not have.
  virtual Result<Value> copy(const Element& element, std::string_view attribute) = 0;

  // The values of `attributes` in one round trip, one slot per attribute in the same order; a
  // slot that failed holds its own error. The whole call fails only with invalidElement,
  // cannotComplete or apiDisabled (or illegalArgument for a malformed reply).
  virtual Result<std::vector<Result<Value>>> copyMulti(const Element& element,
                                                       const std::vector<std::string>& attributes) = 0;

  // Writes `value` into `attribute`. success does not promise that the value stuck: read it back
  // when it matters. A read-only attribute answers attributeUnsupported (or illegalArgument).
  virtual AxError set(const Element& element, std::string_view attribute, const Value& value) = 0;

  // Whether `attribute` can be written.
  virtual Result<bool> isSettable(const Element& element, std::string_view attribute) = 0;

  // Performs `action` ("AXPress", "AXShowMenu", ...). The application may answer late (a menu held
  // open answers when it closes); the messaging time-out bounds the wait. A disabled control
  // answers cannotComplete.
  virtual AxError perform(const Element& element, std::string_view action) = 0;

  // Names of the element's attributes and actions, for diagnostics.
  virtual Result<std::vector<std::string>> attributeNames(const Element& element) = 0;
  virtual Result<std::vector<std::string>> actionNames(const Element& element) = 0;

  // The pid of the application the element belongs to.
  virtual Result<pid_t> pid(const Element& element) = 0;

  // Sets the messaging time-out of `element`, or the system-wide one for Element::systemWide().
  // Local, no round trip. A time-out of zero or less resets: an element goes back to the
  // system-wide time-out, the system-wide one back to kDefaultMessagingTimeout.
  virtual void setMessagingTimeout(const Element& element, Clock::Duration timeout) = 0;

 protected:
  Backend() = default;
};

}  // namespace platform::ax
