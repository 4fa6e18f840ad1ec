// OnboardingNavigationPolicy: two rules the onboarding state uses when the walk moves backward:
// where to rewind when the panel shows an earlier pane than the step expects, and where in a
// shared narration clip a step reached backward resumes. Also the record of what the state itself
// last asked the panel to show, so it can tell its own navigation from the user's. Pure.
#pragma once

#include <optional>
#include <vector>

#include "Orvin2PanelUI/Navigation/AppState.h"
#include "Orvin2PanelUI/Navigation/ExportScreens.h"
#include "Orvin2PanelUI/Navigation/ImportScreens.h"
#include "Orvin2PanelUI/Onboarding/OnboardingStep.h"

namespace orvin2 {

// The screen and panes the onboarding state has just asked the panel to show (none: nothing asked).
struct OnboardingNavigationExpectation {
  std::optional<AppState> screen;
  std::optional<ImportScreens> importPane;
  std::optional<ExportScreens> exportPane;

  friend bool operator==(const OnboardingNavigationExpectation&, const OnboardingNavigationExpectation&) = default;
};

class OnboardingNavigationPolicy final {
 public:
  OnboardingNavigationPolicy() = delete;

  // Seconds into the step's narration clip at which a step reached backward resumes: the sum of
  // the self-advancing times of the steps before it in its run of steps sharing that clip; none
  // when the step is silent, outside the list, or no step of its run advances by itself.
  static std::optional<double> narrationOffset(int index, const std::vector<OnboardingStep>& steps);

  // The first step shown on `pane` when it lies before `index`; none otherwise.
  static std::optional<int> rewindIndex(ImportScreens pane, int index, const std::vector<OnboardingStep>& steps);
  static std::optional<int> rewindIndex(ExportScreens pane, int index, const std::vector<OnboardingStep>& steps);
};

}  // namespace orvin2
