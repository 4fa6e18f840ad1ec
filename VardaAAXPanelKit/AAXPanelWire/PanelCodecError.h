// PanelCodecError: why a body could not be turned into a payload, or a payload back into a body.
//
// Thrown by PanelCodec. A decoding failure of any cause is reported as malformedPropertyList with
// nothing more: the receiver answers it the same way whatever went wrong. Two errors are equal when
// they are the same case with the same carried count. A plain value, safe to pass between threads.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace varda::panelkit {

class PanelCodecError : public std::runtime_error {
 public:
  enum class Kind {
    payloadTooLarge,        // byteCount(): the encoded body is longer than PanelWire::maxPayloadLength
    malformedPropertyList,  // a payload was empty or did not decode as the requested body
    errorBodyTooLarge,      // an error body did not fit a frame
  };

  static PanelCodecError payloadTooLarge(std::int64_t byteCount);
  static PanelCodecError malformedPropertyList();
  static PanelCodecError errorBodyTooLarge();

  // The case's name as peers and logs spell it: "payloadTooLarge", "malformedPropertyList",
  // "errorBodyTooLarge".
  static std::string_view name(Kind kind);

  Kind kind() const { return kind_; }
  // The encoded size for payloadTooLarge; 0 otherwise.
  std::int64_t byteCount() const { return byteCount_; }

  friend bool operator==(const PanelCodecError& a, const PanelCodecError& b) {
    return a.kind_ == b.kind_ && a.byteCount_ == b.byteCount_;
  }

 private:
  PanelCodecError(Kind kind, std::int64_t byteCount);

  Kind kind_;
  std::int64_t byteCount_;
};

}  // namespace varda::panelkit
