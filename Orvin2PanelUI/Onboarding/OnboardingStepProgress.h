// OnboardingStepProgress: how far the user is through the current walkthrough step: whether its
// presenter clip ended, the interactions it counts (route picks), and the clicks inside the panel.
//
// Owned by the onboarding state, reset on every step it moves to; the routing rows report picks and
// the panel's click capture reports clicks; the tour card reads the snapshot to judge the step
// done. GUI thread.
#pragma once

#include <functional>

namespace orvin2 {

class OnboardingStepProgress {
 public:
  struct Snapshot {
    bool videoDone = false;
    // Required interactions done in this step; never above interactionLimit.
    int interactions = 0;
    // Mouse clicks inside the panel during this step, counted up to 2.
    int clicks = 0;
    // Interactions this step needs; never below 1.
    int interactionLimit = 1;
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
  };

  const Snapshot& snapshot() const { return snapshot_; }

  // A fresh step needing `interactionLimit` interactions (1 when below 2).
  void reset(int interactionLimit);
  void registerInteraction();
  void registerClick();
  void markVideoDone();

  // Called after every change of the snapshot.
  void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

 private:
  void publish(const Snapshot& next);

  Snapshot snapshot_;
  std::function<void()> onChange_;
};

}  // namespace orvin2
