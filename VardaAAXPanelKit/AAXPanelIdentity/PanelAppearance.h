// PanelAppearance: how a panel presents itself in the host: the size it opens at, the smallest
// size it accepts and the file name of its tab icon.
//
// A product declares one appearance beside its identity; the plug-in hands the sizes and icon to
// the host and the build manifest records them. Built directly or through the builder
//   PanelSize{800, 600}.minimum(400, 300).tabIcon("TabIcon.png")
// Nothing is checked when building; validatedForBuild applies the build rules (positive finite
// sizes, a minimum within the default, a plain file name).
//
// Plain values compared field-wise (sizes numerically); any thread may use them.
#pragma once

#include <string>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace varda::panelkit {

struct PanelAppearanceDraft;

// A width and a height in points.
struct PanelSize {
  double width = 0;
  double height = 0;

  // The first builder step: this size as the default and width x height as the minimum.
  PanelAppearanceDraft minimum(double minimumWidth, double minimumHeight) const;

  // "width" and "height", both required numbers.
  static PanelSize decode(const platform::Decoder& decoder);
  platform::Value encode() const;
  // "AAXPanelIdentity.PanelSize(width: 800.0, height: 600.0)", as errors show a size.
  std::string description() const;

  friend bool operator==(const PanelSize&, const PanelSize&) = default;
};

struct PanelAppearance {
  PanelSize defaultSize;
  PanelSize minimumSize;
  // A single path component.
  std::string tabIcon;

  // The build rules, in this order: tabIcon is a plain file name, defaultSize and then minimumSize
  // have finite positive width and height, and the minimum exceeds the default in neither width
  // nor height. Throws the first PanelIdentityValidationError met.
  void validatedForBuild() const;

  // "defaultSize", "minimumSize" and "tabIcon", all required; no build rule is applied.
  static PanelAppearance decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const PanelAppearance&, const PanelAppearance&) = default;
};

// The builder's middle step: both sizes, no tab icon yet.
struct PanelAppearanceDraft {
  PanelSize defaultSize;
  PanelSize minimumSize;

  PanelAppearance tabIcon(std::string fileName) const { return PanelAppearance{defaultSize, minimumSize, std::move(fileName)}; }

  friend bool operator==(const PanelAppearanceDraft&, const PanelAppearanceDraft&) = default;
};

inline PanelAppearanceDraft PanelSize::minimum(double minimumWidth, double minimumHeight) const {
  return PanelAppearanceDraft{*this, PanelSize{minimumWidth, minimumHeight}};
}

}  // namespace varda::panelkit
