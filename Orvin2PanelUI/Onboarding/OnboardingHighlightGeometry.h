// OnboardingHighlightGeometry: where a tour step's spotlight goes and what it looks like: the
// rounded cut-out the dimming veil leaves open around the step's anchor, and the highlight zones
// inside it (the controls of a group, such as the editor's transport and time display) that the
// demo cursor visits one by one.
//
// The tour overlay builds it for the current step from its anchor map and the editor's control
// frames; the hub builds its own through make(). Pure; rectangles in overlay points.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelUI/CoreExtensions/OnboardingAnchorID.h"
#include "Orvin2PanelUI/CoreExtensions/OnboardingRect.h"

namespace orvin2 {

// One hole of the veil.
struct OnboardingSpotlightCutout {
  OnboardingRect rect;
  double cornerRadius = 0;
  friend bool operator==(const OnboardingSpotlightCutout&, const OnboardingSpotlightCutout&) = default;
};

// A part of a highlight the demo cursor visits; an infinite radius is as round as its size allows.
struct OnboardingHighlightZone {
  std::string id;
  OnboardingRect rect;
  double cornerRadius = 0;
  friend bool operator==(const OnboardingHighlightZone&, const OnboardingHighlightZone&) = default;
};

// What a tour surface has measured: its tagged views' frames and the editor's control frames, in
// window coordinates, and its own origin in them.
struct OnboardingMeasuredFrames {
  std::map<OnboardingAnchorID, OnboardingRect> anchors;
  // Editor control name ("transport", "lcd", "trailing", "tempo", "grid", "accessory",
  // "trackHeaderMuteSolo", "trackHeaderVolume") to frame.
  std::map<std::string, OnboardingRect> editorControls;
  OnboardingPoint overlayOrigin;
  // How far each zone grows past its control's frame.
  double zoneInset = 6;
};

struct OnboardingHighlightGeometry {
  OnboardingSpotlightCutout cutout;
  // In visiting order.
  std::vector<OnboardingHighlightZone> zones;

  friend bool operator==(const OnboardingHighlightGeometry&, const OnboardingHighlightGeometry&) = default;

  // The cut-out is `target` with the anchor's outer radius; each zone is clipped to the target and
  // kept when at least 16 × 12 points remain, with a radius of 32 % of its shorter side at most.
  static OnboardingHighlightGeometry make(std::optional<OnboardingAnchorID> anchor, const OnboardingRect& target,
                                          const std::vector<OnboardingHighlightZone>& measuredZones, double inset);
  // The cut-out's corner radius for `anchor` around `target`.
  static double outerRadius(std::optional<OnboardingAnchorID> anchor, const OnboardingRect& target, double inset);
  // The padding around an anchor's frame: 0 without one, 5 for the commit bar, 6 for the settings
  // button, 8 otherwise.
  static double spotlightMargin(std::optional<OnboardingAnchorID> anchor);
  // The step's spotlight in overlay coordinates, before sanitising: the anchor's frame (the
  // editor's transport and time display, or its trailing cluster, for the two editor clusters)
  // padded by the margin; none when nothing is measured.
  static std::optional<OnboardingRect> spotlightRect(std::optional<OnboardingAnchorID> anchor,
                                                     const OnboardingMeasuredFrames& frames);
  // The step's highlight around `target` (the sanitised spotlight) with the zones its anchor
  // visits that are measured.
  static OnboardingHighlightGeometry highlight(std::optional<OnboardingAnchorID> anchor, const OnboardingRect& target,
                                               const OnboardingMeasuredFrames& frames);
};

}  // namespace orvin2
