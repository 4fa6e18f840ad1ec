// PresenterLensHost: the frame rules of the presenter lens, without Qt: which display frames draw
// the lens, and the transform (stretch along the travel, tilt, bob) that moves it.
//
// A lens that moves or hears the narration draws every frame; a still, silent one draws only every
// eighth frame, so its slow idle turn goes on at a fraction of the cost. The transform is worked
// out every frame, drawn or not, and reported as changed only when it differs from the last one.
// GUI thread (the presenter's frame callback).
#pragma once

#include "Orvin2PanelUI/Onboarding/PresenterMotion.h"

namespace orvin2 {

// An affine map of points about the lens's centre, y down: p' = (m11 x + m12 y + dx, m21 x + m22 y + dy).
struct PresenterLensTransform {
  double m11 = 1;
  double m12 = 0;
  double m21 = 0;
  double m22 = 1;
  double dx = 0;
  double dy = 0;
  friend bool operator==(const PresenterLensTransform&, const PresenterLensTransform&) = default;
};

class PresenterLensHost final {
 public:
  struct Frame {
    // Whether this frame draws the lens.
    bool draws = false;
    // Whether `transform` differs from the previous frame's.
    bool transformChanged = false;
    PresenterLensTransform transform;
  };

  // The lean with horizontal speed in radians: 1° per 450 points per second, at most 3.5°; none
  // under reduced motion.
  static double tilt(PresenterVector velocity, bool reduceMotion);
  // The lens stretched along its travel and narrowed across it, leaning, then moved down by `bob`.
  static PresenterLensTransform transform(const PresenterMotion& motion, bool reduceMotion, double bob);

  // One display frame: the motion state of the presenter, the reduce-motion setting and the bob.
  Frame render(const PresenterMotion& motion, bool reduceMotion, double bob);

  int idleFrames() const { return idleFrames_; }
  const PresenterLensTransform& lastTransform() const { return lastTransform_; }

 private:
  int idleFrames_ = 0;
  PresenterLensTransform lastTransform_;
};

}  // namespace orvin2
