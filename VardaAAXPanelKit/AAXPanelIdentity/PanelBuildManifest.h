// PanelBuildManifest: the record that states what a panel library hosts: the schema version, the
// panel's identity, appearance and declaring type (PanelManifest), and its helper's packaging when
// it has one. The panel library hands it out as JSON through its exported manifest entry point;
// nothing in the system reads it back, but decoding enforces the same rules.
//
// A panel declares itself with a type that satisfies PanelDeclaration:
//   struct MixerPanel {
//     static constexpr std::string_view kPanelType = "MixerModule.MixerPanel";
//     static PanelIdentity identity();
//     static PanelAppearance appearance();
//     static PanelHelper helper();   // optional; no helper when absent
//   };
// C++ has no stable reflected type name, so the declaring type states its fully qualified name
// (module, enclosing types, the type, joined by "."). A name that holds "(unknown context" cannot
// be stable and PanelManifest::unresolvableTypeReason explains why.
//
// Plain values compared field-wise; building reads only the declaration's three properties.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelAppearance.h"
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelDaemonPackaging.h"
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelHelper.h"
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelIdentity.h"

namespace varda::panelkit {

template <class T>
concept PanelDeclaration = requires {
  { T::identity() } -> std::convertible_to<PanelIdentity>;
  { T::appearance() } -> std::convertible_to<PanelAppearance>;
  { T::kPanelType } -> std::convertible_to<std::string_view>;
};

// The declared helper of T: T::helper() when T states one, else none.
template <PanelDeclaration T>
PanelHelper declaredHelper() {
  if constexpr (requires { { T::helper() } -> std::convertible_to<PanelHelper>; }) {
    return T::helper();
  } else {
    return PanelHelper::none();
  }
}

// The panel half of the manifest: "identity", "appearance" and "panelType", all required.
struct PanelManifest {
  static constexpr std::string_view kUnknownContextMarker = "(unknown context";

  PanelIdentity identity;
  PanelAppearance appearance;
  std::string panelType;

  template <PanelDeclaration T>
  static PanelManifest of() {
    return PanelManifest{T::identity(), T::appearance(), std::string(T::kPanelType)};
  }

  // Why panelType cannot be recorded (it names a type in an anonymous context), or nothing.
  std::optional<std::string> unresolvableTypeReason() const;

  static PanelManifest decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const PanelManifest&, const PanelManifest&) = default;
};

struct PanelBuildManifest {
  static constexpr std::uint32_t currentSchemaVersion = 1;
  static constexpr std::string_view kRuleBreachPrefix = "the decoded manifest does not satisfy the build rules: ";

  std::uint32_t schemaVersion = currentSchemaVersion;
  PanelManifest panel;
  std::optional<PanelDaemonPackaging> daemon;

  // Checks the identity, then the appearance (PanelIdentityValidationError), then resolves the
  // helper (PanelBuildMetadataError); the first breach is thrown unchanged.
  template <PanelDeclaration T>
  static PanelBuildManifest of() {
    return build(PanelManifest::of<T>(), declaredHelper<T>());
  }
  static PanelBuildManifest build(PanelManifest panel, const PanelHelper& helper);

  // "schemaVersion" and "panel" required, "daemon" when present (its build rules enforced). With
  // schema version 1 the identity and appearance are checked again: a breach is a
  // PanelRuleDecodingError<PanelIdentityValidationError> at this record's path, described by
  // kRuleBreachPrefix and the breach's text form. Other versions are accepted as decoded.
  static PanelBuildManifest decode(const platform::Decoder& decoder);
  // "schemaVersion", "panel", and "daemon" only when there is a helper.
  platform::Value encode() const;

  friend bool operator==(const PanelBuildManifest&, const PanelBuildManifest&) = default;
};

}  // namespace varda::panelkit
