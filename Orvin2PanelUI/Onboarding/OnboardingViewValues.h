// OnboardingViewValues: the tour's rectangles as the walkthrough's QML views read them, one map
// per rectangle ({"x", "y", "width", "height"}, "radius" for a spotlight's cut-out, and "id" too for
// a highlight zone), shared by
// the hub's and the tour overlay's models.
#pragma once

#include <QVariantMap>

#include "Orvin2PanelUI/CoreExtensions/OnboardingRect.h"
#include "Orvin2PanelUI/Onboarding/OnboardingHighlightGeometry.h"

namespace orvin2 {

inline QVariantMap onboardingRectMap(const OnboardingRect& rect) {
  return {{"x", rect.x}, {"y", rect.y}, {"width", rect.width}, {"height", rect.height}};
}

inline QVariantMap onboardingCutoutMap(const OnboardingSpotlightCutout& cutout) {
  QVariantMap map = onboardingRectMap(cutout.rect);
  map.insert("radius", cutout.cornerRadius);
  return map;
}

inline QVariantMap onboardingZoneMap(const OnboardingHighlightZone& zone) {
  QVariantMap map = onboardingCutoutMap({zone.rect, zone.cornerRadius});
  map.insert("id", QString::fromStdString(zone.id));
  return map;
}

}  // namespace orvin2
