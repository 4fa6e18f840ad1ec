// PanelHostEditModeError: a host edit mode word this kit cannot read: a base above 4, or (when
// asked to refuse them) modifier bits it does not know. Hexadecimal in lower case.
#pragma once

#include <cstdint>
#include <stdexcept>

namespace varda::panelkit {

class PanelHostEditModeError : public std::runtime_error {
 public:
  enum class Kind { unsupportedBase, unknownModifierBits };

  PanelHostEditModeError(Kind kind, std::uint16_t value);

  Kind kind() const { return kind_; }
  std::uint16_t value() const { return value_; }

  friend bool operator==(const PanelHostEditModeError& a, const PanelHostEditModeError& b) {
    return a.kind_ == b.kind_ && a.value_ == b.value_;
  }

 private:
  Kind kind_;
  std::uint16_t value_;
};

}  // namespace varda::panelkit
