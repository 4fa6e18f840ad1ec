// AxError: the outcome kinds of an accessibility request, kept distinct for logs and tests.
//
// Every Backend operation that can fail reports one of these. The query layer above the backend
// turns every error into "absent"; the backend and the endpoint wire keep the kinds apart so that
// a time-out, a vanished element and an unsupported attribute can be told apart in a log line or a
// test. On the endpoint wire each kind travels as its raw value (the enumerator's name), for
// example {"id":7,"error":"cannotComplete"}.
//
// A plain enumeration; safe to use from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::ax {

enum class AxError : std::uint8_t {
  success,               // not an error: the request was carried out
  failure,               // the application failed in a way no other kind describes
  illegalArgument,       // a malformed request, a value of the wrong kind, an unknown operation
  invalidElement,        // the element is gone (removed, its application quit) or never existed
  cannotComplete,        // the application did not answer in time, or could not carry it out now
  attributeUnsupported,  // the element has no such attribute, or it is not settable
  actionUnsupported,     // the element has no such action
  noValue,               // a known attribute that has no value now
  apiDisabled,           // this process is not trusted to use Accessibility
};

// The raw value: the enumerator's name ("cannotComplete").
std::string_view rawValue(AxError error);
// The kind named `name` exactly (case-sensitive); nothing for any other text.
std::optional<AxError> axErrorFromRawValue(std::string_view name);

}  // namespace platform::ax
