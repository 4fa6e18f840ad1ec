// EndpointProtocol: the accessibility endpoint wire, and the coding both of its ends share.
//
// An application that publishes its user interface (the workstation stand-in does) listens on a
// Unix stream socket of mode 0600 in the per-user runtime folder; the path is the
// "accessibilityEndpoint" of its workspace registry entry. Only processes of the same user are
// served (the server checks the peer's uid). EndpointServer is that server, EndpointBackend and
// the desktop and input layers (Workspace, EndpointInputPoster) are its clients.
//
// Framing: one JSON object per line (UTF-8, "\n"-terminated, no raw newline inside). A request
// line is at most kMaxRequestLength bytes and a reply line at most kMaxReplyLength; a longer line
// is discarded whole (the server answers it with an illegalArgument error without id).
//
// Requests and replies:
//     request   {"id":7,"op":"copy","element":"e12","attribute":"AXTitle"}
//     reply     {"id":7,"value":{"string":"Edit: Song"}}
//     failure   {"id":7,"error":"cannotComplete"}
// "id" is a whole number 0 ≤ id < 2^53 chosen by the client, unique among its requests in flight
// on the connection; the reply carries it back. Several requests may be in flight on one
// connection and replies may come in any order: the server reads and dispatches a connection's
// requests in arrival order but an application may hold a reply (AXShowMenu is answered when the
// menu closes) and keeps answering everything else meanwhile. The client applies the messaging
// time-out: no reply in time ends the call with cannotComplete and a later reply for that id is
// dropped. A reply without "error" succeeds; its "value" (null when absent) is the result. The
// error kinds are the raw values of AxError ("invalidElement", "cannotComplete", ...).
// A line that is not a JSON object with a usable "id" is answered {"error":"illegalArgument"}
// (with the id when one could be read); an unknown "op" or a missing or mistyped field
// {"id":n,"error":"illegalArgument"}. Replies the client cannot read are logged and dropped.
//
// Element ids are texts chosen by the application, never reused within one run; "app" is the
// application element. A removed element answers invalidElement to every request.
//
// Values travel tagged by kind (Value):
//     {"string":"…"} {"number":1.5} {"bool":true} {"element":"id"} {"elements":["id",…]}
//     {"point":[x,y]} {"size":[w,h]}
// and a slot of copyMulti that failed is {"error":"kind"}. Numbers are finite.
//
// Accessibility ops (always about the workstation's own element tree; every one names "element"):
//     copy            "attribute"                     → tagged value
//     copyMulti       "attributes": [text…]           → [slot…], one per attribute, in order
//     set             "attribute", "value": tagged    → null
//     settable        "attribute"                     → true | false
//     perform         "action"                        → null
//     attributeNames                                  → [text…]
//     actionNames                                     → [text…]
//     pid                                             → whole number
// Application ops (one endpoint may serve several applications, so they name their target by
// "bundleIdentifier"):
//     activate        "bundleIdentifier", "ignoringOthers": bool → true (now frontmost) | false (refused)
//     hide            "bundleIdentifier"              → true (hidden) | false
//     openDocuments   "bundleIdentifier", "documents": [path…], "activates": bool → null
// Input ops (InputEventCoding in Platform/Events codes their fields):
//     postKey         "code": 0…65535, "down": bool, "flags": whole number, "utf16": [unit…]
//                     (optional payload, UTF-16 code units kept verbatim), and the target:
//                     "target":"hid" with "bundleIdentifier" (the frontmost application it is
//                     delivered to) or "target":"pid" with "pid" (the endpoint's own application)
//                     → null
//     postMouse       "kind": "leftDown"|"leftUp"|"rightDown"|"rightUp", "point": [x,y],
//                     "flags": whole number, "target":"hid", "bundleIdentifier" → null
// Test ops, named "standin.<name>", carry switches and observable state; their fields and replies
// are the stand-in's own.
//
// Everything here is stateless and safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Accessibility/AxError.h"
#include "Platform/Accessibility/Result.h"
#include "Platform/Accessibility/Value.h"

namespace platform::ax {

class EndpointProtocol {
 public:
  EndpointProtocol() = delete;

  static constexpr std::size_t kMaxRequestLength = 1024 * 1024;
  static constexpr std::size_t kMaxReplyLength = 16 * 1024 * 1024;
  // Ids above this do not survive a trip through a double.
  static constexpr std::uint64_t kMaxId = (std::uint64_t{1} << 53) - 1;

  // Keys.
  static constexpr std::string_view kId = "id";
  static constexpr std::string_view kOp = "op";
  static constexpr std::string_view kValue = "value";
  static constexpr std::string_view kError = "error";
  static constexpr std::string_view kElement = "element";
  static constexpr std::string_view kAttribute = "attribute";
  static constexpr std::string_view kAttributes = "attributes";
  static constexpr std::string_view kAction = "action";
  static constexpr std::string_view kBundleIdentifier = "bundleIdentifier";
  static constexpr std::string_view kIgnoringOthers = "ignoringOthers";
  static constexpr std::string_view kDocuments = "documents";
  static constexpr std::string_view kActivates = "activates";

  // Operations.
  static constexpr std::string_view kCopy = "copy";
  static constexpr std::string_view kCopyMulti = "copyMulti";
  static constexpr std::string_view kSet = "set";
  static constexpr std::string_view kSettable = "settable";
  static constexpr std::string_view kPerform = "perform";
  static constexpr std::string_view kAttributeNames = "attributeNames";
  static constexpr std::string_view kActionNames = "actionNames";
  static constexpr std::string_view kPid = "pid";
  static constexpr std::string_view kActivate = "activate";
  static constexpr std::string_view kHide = "hide";
  static constexpr std::string_view kOpenDocuments = "openDocuments";
  static constexpr std::string_view kPostKey = "postKey";
  static constexpr std::string_view kPostMouse = "postMouse";
  // Test operations start with this.
  static constexpr std::string_view kTestOpPrefix = "standin.";

  // One reply line as the client reads it.
  struct Reply {
    std::uint64_t id = 0;
    // The "value" (null when absent), or the error kind.
    Result<nlohmann::json> body = nlohmann::json();
  };

  // The tagged form of `value`; elements are written as their ids (the endpoint is implied by the
  // connection).
  static nlohmann::json encodeValue(const Value& value);
  // The value tagged in `json`, its elements on `endpoint`; nothing for anything else (an unknown
  // or missing tag, extra keys, a wrong payload type, a non-finite number, an element id that is
  // not a non-empty text).
  static std::optional<Value> decodeValue(const nlohmann::json& json, std::string_view endpoint);

  // A copyMulti slot: the tagged value, or {"error":"kind"}.
  static nlohmann::json encodeSlot(const Result<Value>& slot);
  // Nothing for a slot that is neither; {"error":"success"} is not a slot.
  static std::optional<Result<Value>> decodeSlot(const nlohmann::json& json, std::string_view endpoint);

  // A list of texts ([text…]); nothing when `json` is not an array of texts.
  static std::optional<std::vector<std::string>> decodeTexts(const nlohmann::json& json);

  // The line (with its "\n") of `request` with `id` set. Texts that are not valid UTF-8 are
  // written with U+FFFD in place of the bad bytes.
  static std::string encodeRequest(std::uint64_t id, nlohmann::json request);
  // The reply lines a server writes.
  static std::string encodeValueReply(std::uint64_t id, const nlohmann::json& value);
  static std::string encodeErrorReply(std::optional<std::uint64_t> id, AxError error);

  // The reply in `line` (with or without its "\n"); nothing for a line that is not a JSON object
  // with a valid "id" and either a known "error" kind other than success or no "error" at all.
  // Never throws except for running out of memory.
  static std::optional<Reply> decodeReply(std::string_view line);

  // The id of a request object: a whole number within 0…kMaxId. Nothing otherwise.
  static std::optional<std::uint64_t> requestId(const nlohmann::json& request);
};

}  // namespace platform::ax
