// PanelTaskFailure: why a panel could not answer a drop task: a code the plug-in passes to the host
// and a message, always bounded (no NUL, at most 512 bytes of UTF-8, never a split character).
// Also thrown as an error. Written as "code" and "message".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"
#include "VardaAAXPanelKit/AAXPanel/PanelTaskFamily.h"

namespace varda::panelkit {

class PanelTaskFailure : public std::runtime_error {
 public:
  enum class Code : std::uint32_t {
    invalidArguments = 1,
    unsupportedTask = 2,
    handlerUnavailable = 3,
    ioFailure = 4,
    cancelledByHost = 5,
    internalFailure = 6,
  };
  static constexpr std::size_t maximumMessageByteCount = 512;

  PanelTaskFailure(Code code, std::string_view message);
  // "task family <name> is not implemented by this panel", code unsupportedTask.
  static PanelTaskFailure unsupported(PanelTaskFamily family);

  Code code() const { return code_; }
  const std::string& message() const { return message_; }

  // Without NUL characters, then cut to whole characters within 512 bytes.
  static std::string bounded(std::string_view message);

  static PanelTaskFailure decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const PanelTaskFailure& a, const PanelTaskFailure& b) {
    return a.code_ == b.code_ && a.message_ == b.message_;
  }

 private:
  Code code_;
  std::string message_;
};

std::optional<PanelTaskFailure::Code> panelTaskFailureCode(std::uint32_t rawValue);

}  // namespace varda::panelkit
