// PanelHostEditMode: the host's edit mode at the moment of a drop, decoded from its 32-bit word:
// base in bits 0-15 (unknown, slip, shuffle, spot, grid), override in bit 16, relative in 17, snap to
// grid in 18, and modifiers this kit does not know in 19-31, kept in place in unknownModifierBits
// (the upper half word with its three known bits cleared) so that rawValue() gives the word back.
// A plain value; any thread.
#pragma once

#include <cstdint>
#include <optional>

namespace varda::panelkit {

struct PanelHostEditMode {
  enum class Base : std::uint16_t { unknown = 0, slip = 1, shuffle = 2, spot = 3, grid = 4 };
  enum class UnknownModifierPolicy { preserve, reject };

  Base base = Base::unknown;
  bool isOverride = false;
  bool isRelative = false;
  bool snapsToGrid = false;
  std::uint16_t unknownModifierBits = 0;

  PanelHostEditMode() = default;
  PanelHostEditMode(Base base, bool isOverride, bool isRelative, bool snapsToGrid)
      : base(base), isOverride(isOverride), isRelative(isRelative), snapsToGrid(snapsToGrid) {}
  // Decodes the host's word: a base above 4 throws unsupportedBase (under either policy, before any
  // modifier is looked at); under `reject` unknown modifier bits throw unknownModifierBits.
  PanelHostEditMode(std::uint32_t rawValue, UnknownModifierPolicy policy);

  std::uint32_t rawValue() const;
  bool hasSameBase(const PanelHostEditMode& other) const { return base == other.base; }

  friend bool operator==(const PanelHostEditMode&, const PanelHostEditMode&) = default;
};

std::optional<PanelHostEditMode::Base> panelHostEditModeBase(std::uint16_t rawValue);

}  // namespace varda::panelkit
