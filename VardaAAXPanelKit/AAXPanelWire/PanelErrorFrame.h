// PanelErrorFrame: the body of an error frame (opcode 0x85): a machine-readable code and a message
// for people.
//
// The helper's server sends one to end a request that failed or to refuse a handshake; the panel
// reads the code (one of PanelDaemonErrorCode or a code of the product's router) to decide what
// happened. The message is bounded as an invariant of the type: every construction and every
// decoding removes U+0000 and keeps at most maximumMessageByteCount UTF-8 bytes of whole
// user-perceived characters, so an error frame stays small whatever text the failure produced.
// Ill-formed UTF-8 (a file name in another encoding, a system message) is repaired first, each
// maximal ill-formed sequence becoming U+FFFD, so every message can be written. The code is kept as
// given, never shortened nor repaired: a code that cannot be written fails the encoding.
//
// Coded as a dictionary with "code" and "message" (both always written); on decoding, a missing
// key reads as the empty text and a key of another type fails. A plain value with field-wise
// equality; safe to copy between threads.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace varda::panelkit {

class PanelErrorFrame {
 public:
  static constexpr std::size_t maximumMessageByteCount = 512;

  PanelErrorFrame() = default;
  PanelErrorFrame(std::string code, std::string_view message);

  const std::string& code() const { return code_; }
  const std::string& message() const { return message_; }

  // `message` as well-formed UTF-8 (ill-formed sequences replaced by U+FFFD) without U+0000, cut
  // before the first character that would take its UTF-8 length past maximumMessageByteCount
  // (nothing after that character is kept, and no marker is added).
  static std::string boundedMessage(std::string_view message);

  static PanelErrorFrame decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const PanelErrorFrame&, const PanelErrorFrame&) = default;

 private:
  std::string code_;
  std::string message_;
};

}  // namespace varda::panelkit
