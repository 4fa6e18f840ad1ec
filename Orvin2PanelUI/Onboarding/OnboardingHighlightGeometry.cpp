/*
 * Turns measured view frames into the spotlight of a tour step. spotlightRect() looks up the
 * anchor's frame, moves it from window into overlay coordinates and pads it; the caller sanitises
 * that rectangle and hands it to highlight(), which gathers the anchor's zones from ZoneSources(),
 * grows them and lets make() clip them and settle the radii. make() also serves callers that
 * measure their own zones. No state is kept here: results depend on the arguments and the tables
 * below.
 */
#include "Orvin2PanelUI/Onboarding/OnboardingHighlightGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvin2 {

namespace {

using Anchor = OnboardingAnchorID;

// Asks for fully rounded ends: make() turns a non-finite zone radius into half the shorter side
// instead of applying the 32 % cap.
constexpr double kInfinite = std::numeric_limits<double>::infinity();
// A corner radius is at most this share of the shorter side.
constexpr double kRadiusShare = 0.32;
constexpr double kZoneMinimumWidth = 16;
constexpr double kZoneMinimumHeight = 12;

double ShorterSide(const OnboardingRect& rect) { return std::max(0.0, std::min(rect.absWidth(), rect.absHeight())); }

// The base corner radius of each anchor's cut-out, before the spotlight's inset is added.
double BaseRadius(std::optional<Anchor> anchor) {
  if (!anchor) return 10;
  switch (*anchor) {
    case Anchor::importRouting:
    case Anchor::vizTrackHeaders:
    case Anchor::vizTimeline:
    case Anchor::exportFavorites:
    case Anchor::printEditorGeneral:
    case Anchor::printEditorRange:
    case Anchor::printEditorAudio:
    case Anchor::printEditorTracks:
      return 6;
    case Anchor::startImportColumn:
    case Anchor::startOrganizeColumn:
    case Anchor::startExportColumn:
    case Anchor::startRecents:
    case Anchor::importPlacementImportAt:
    case Anchor::importPlacementTracks:
    case Anchor::importRoutingPicker:
    case Anchor::exportCreatePrint:
    case Anchor::exportNewPrint:
    case Anchor::exportPrintMeta:
    case Anchor::exportPrintActions:
    case Anchor::printEditorCommit:
      return 8;
    case Anchor::processingActiveJob:
      return 16;
    case Anchor::importPlacement:
    case Anchor::importDestination:
    case Anchor::exportSettingsNaming:
    case Anchor::exportSettingsFormats:
    case Anchor::exportSettingsDestination:
    case Anchor::exportSettingsBounce:
    case Anchor::exportSettingsDelivery:
    case Anchor::settingsImportCategories:
    case Anchor::settingsImportStereo:
    case Anchor::settingsExportCategories:
      return 20;
    // Anchors not listed get 12, so a new anchor works without an entry. The anchors that
    // outerRadius() settles in its own branches do not reach this table.
    default:
      return 12;
  }
}

// Where a zone's frame comes from: a tagged view or an editor control.
struct ZoneSource {
  const char* id;
  // When set, the frame is looked up among the tagged views. When empty, `control` has to be
  // non-null, because highlight() builds a std::string from it.
  std::optional<Anchor> anchor;
  const char* control;
  double radius;
};

// The order within a list is the order in which the cursor visits the zones. An anchor without an
// entry yields no zones, so its highlight is the cut-out alone.
std::vector<ZoneSource> ZoneSources(std::optional<Anchor> anchor) {
  if (!anchor) return {};
  switch (*anchor) {
    case Anchor::startImportColumn:
      return {{"workflowDropZone", Anchor::workflowDropZone, nullptr, 12}};
    case Anchor::startOrganizeColumn:
      return {{"organizePTStatus", Anchor::organizePTStatus, nullptr, 12},
              {"organizeOpenSession", Anchor::organizeOpenSession, nullptr, 12}};
    case Anchor::startExportColumn:
      return {{"exportPTStatus", Anchor::exportPTStatus, nullptr, 12},
              {"exportOpenSession", Anchor::exportOpenSession, nullptr, 12}};
    case Anchor::importRouting:
      return {{"importRoutingPicker", Anchor::importRoutingPicker, nullptr, 10}};
    case Anchor::vizTrackHeaders:
      return {{"track-mute-solo", std::nullopt, "trackHeaderMuteSolo", kInfinite},
              {"track-volume", std::nullopt, "trackHeaderVolume", 6}};
    case Anchor::vizCenterCluster:
      return {{"transport", std::nullopt, "transport", 12}, {"time-display", std::nullopt, "lcd", 8}};
    case Anchor::vizTrailingCluster:
      return {{"tempo", std::nullopt, "tempo", 8}, {"grid", std::nullopt, "grid", 8}, {"accessory", std::nullopt, "accessory", 8}};
    case Anchor::importPlacement:
      return {{"importPlacementImportAt", Anchor::importPlacementImportAt, nullptr, 8},
              {"importPlacementTracks", Anchor::importPlacementTracks, nullptr, 8}};
    case Anchor::importDestination:
      return {{"importDestinationPicker", Anchor::importDestinationPicker, nullptr, kInfinite}};
    default:
      return {};
  }
}

template <class Map, class Key>
std::optional<OnboardingRect> Lookup(const Map& map, const Key& key) {
  const auto found = map.find(key);
  if (found == map.end()) return std::nullopt;
  return found->second;
}

// With the overlay's origin at x 100, a frame at window x 120 lands at x 20.
OnboardingRect ToOverlay(const OnboardingRect& rect, OnboardingPoint origin) {
  return rect.translated(-origin.x, -origin.y);
}

}  // namespace

double OnboardingHighlightGeometry::spotlightMargin(std::optional<OnboardingAnchorID> anchor) {
  if (!anchor) return 0;
  if (*anchor == Anchor::wizardCommitBar) return 5;
  if (*anchor == Anchor::chromeSettingsButton) return 6;
  return 8;
}

double OnboardingHighlightGeometry::outerRadius(std::optional<OnboardingAnchorID> anchor, const OnboardingRect& target,
                                                double inset) {
  const double half = ShorterSide(target) * 0.5;
  if (anchor == Anchor::wizardFooter) return 0;
  // These anchors take a full half of the shorter side and so bypass the 32 % cap below.
  if (anchor == Anchor::chromeSettingsButton || anchor == Anchor::importDestinationPicker ||
      anchor == Anchor::exportCreatePrintInfo) {
    return half;
  }
  // For exportCreatePrint with an inset of 8 this is 8 + 8 = 16; around a 100 × 40 target the cap
  // of 0.32 × 40 then leaves 12.8.
  const double radius = inset + BaseRadius(anchor);
  if (!std::isfinite(radius)) return half;
  return std::max(0.0, std::min(half, std::min(kRadiusShare * ShorterSide(target), radius)));
}

OnboardingHighlightGeometry OnboardingHighlightGeometry::make(std::optional<OnboardingAnchorID> anchor,
                                                              const OnboardingRect& target,
                                                              const std::vector<OnboardingHighlightZone>& measuredZones,
                                                              double inset) {
  OnboardingHighlightGeometry geometry{{target, outerRadius(anchor, target, inset)}, {}};
  for (const auto& zone : measuredZones) {
    // Clipping comes before the size test and the radius, so a zone is judged by the part inside
    // the target. With a target from x 0 to 200, a zone at x 190 that is 40 wide keeps 10 points
    // and is dropped.
    const OnboardingRect clipped = zone.rect.intersection(target);
    // The finiteness tests are needed beside the limits: a comparison with NaN is false, so a NaN
    // width would pass as large enough.
    if (clipped.isEmpty() || !std::isfinite(clipped.width) || !std::isfinite(clipped.height) ||
        clipped.width < kZoneMinimumWidth || clipped.height < kZoneMinimumHeight) {
      continue;
    }
    const double side = ShorterSide(clipped);
    // A 60 × 20 zone that asks for 18 gets 20 × 0.32 = 6.4; one that asks for infinity gets 10.
    const double radius =
        std::isfinite(zone.cornerRadius) ? std::max(0.0, std::min(side * kRadiusShare, zone.cornerRadius)) : side * 0.5;
    geometry.zones.push_back({zone.id, clipped, radius});
  }
  return geometry;
}

std::optional<OnboardingRect> OnboardingHighlightGeometry::spotlightRect(std::optional<OnboardingAnchorID> anchor,
                                                                         const OnboardingMeasuredFrames& frames) {
  if (!anchor) return std::nullopt;
  std::optional<OnboardingRect> frame;
  if (*anchor == Anchor::vizCenterCluster) {
    const auto transport = Lookup(frames.editorControls, std::string("transport"));
    const auto lcd = Lookup(frames.editorControls, std::string("lcd"));
    // With just one of the two controls measured, the spotlight covers that one; with neither, the
    // frame stays empty and there is no spotlight.
    if (transport && lcd) {
      frame = transport->united(*lcd);
    } else {
      frame = transport ? transport : lcd;
    }
  } else if (*anchor == Anchor::vizTrailingCluster) {
    frame = Lookup(frames.editorControls, std::string("trailing"));
  } else {
    frame = Lookup(frames.anchors, *anchor);
  }
  if (!frame) return std::nullopt;
  const double margin = spotlightMargin(anchor);
  const OnboardingRect inOverlay = ToOverlay(*frame, frames.overlayOrigin);
  return OnboardingRect{inOverlay.x - margin, inOverlay.y - margin, inOverlay.width + 2 * margin,
                        inOverlay.height + 2 * margin};
}

OnboardingHighlightGeometry OnboardingHighlightGeometry::highlight(std::optional<OnboardingAnchorID> anchor,
                                                                   const OnboardingRect& target,
                                                                   const OnboardingMeasuredFrames& frames) {
  std::vector<OnboardingHighlightZone> zones;
  const double inset = frames.zoneInset;
  for (const auto& source : ZoneSources(anchor)) {
    const auto frame = source.anchor ? Lookup(frames.anchors, *source.anchor)
                                     : Lookup(frames.editorControls, std::string(source.control));
    // A missing or malformed frame costs its own zone and leaves the others in order. The sign is
    // tested before growing, since a width of -5 with an inset of 6 would come out as a plausible
    // 7.
    if (!frame || !frame->isFinite() || frame->width < 0 || frame->height < 0) continue;
    const OnboardingRect rect = ToOverlay(*frame, frames.overlayOrigin);
    // A grown zone may reach past the target; make() trims it.
    zones.push_back({source.id, {rect.x - inset, rect.y - inset, rect.width + 2 * inset, rect.height + 2 * inset},
                     std::isfinite(source.radius) ? source.radius + inset : source.radius});
  }
  // The margin that pads the frame in spotlightRect() is also the radius inset, so the corners
  // widen along with the rectangle until the caps apply.
  return make(anchor, target, zones, spotlightMargin(anchor));
}

}  // namespace orvin2
