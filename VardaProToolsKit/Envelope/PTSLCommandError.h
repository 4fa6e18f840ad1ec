// PTSLCommandError: one entry of the error payload Pro Tools sends next to a reply body. The client
// core decodes every payload into these entries (see PTSLResponseError) and classifies them to
// decide between a warning, a user error, a header-version fallback or a new registration.
//
// A plain value; copy it on any thread.
#pragma once

#include <optional>
#include <string>

#include "Platform/Coding/Decoder.h"

namespace varda::protools {

struct PTSLCommandError {
  // Pro Tools' error code, such as "PT_NoOpenedSession" or "PT_Info" (key "command_error_type").
  std::optional<std::string> commandErrorType;
  // Pro Tools' message text (key "command_error_message").
  std::optional<std::string> commandErrorMessage;
  // True when Pro Tools marks the entry as a warning (key "is_warning").
  std::optional<bool> isWarning;

  // Every key may be missing or null (the field is then absent); unknown keys are ignored. A key
  // holding a value of another JSON type, or a value that is not an object, fails with
  // platform::DecodingError.
  static PTSLCommandError decode(const platform::Decoder& decoder);

  friend bool operator==(const PTSLCommandError&, const PTSLCommandError&) = default;
};

}  // namespace varda::protools
