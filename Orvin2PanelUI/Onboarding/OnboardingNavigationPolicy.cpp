/*
 * Searches the ordered step list for an earlier step on a given pane, and sums tuning times to
 * find where a shared narration clip resumes. Both pane overloads pass their own step field to one
 * template search.
 */
#include "Orvin2PanelUI/Onboarding/OnboardingNavigationPolicy.h"

#include "Orvin2PanelUI/Onboarding/OnboardingTuning.h"

namespace orvin2 {

namespace {

template <class Pane, class Field>
std::optional<int> FirstStepOnPane(Pane pane, int index, const std::vector<OnboardingStep>& steps, Field field) {
  for (std::size_t position = 0; position < steps.size(); ++position) {
    // The first match decides: with matches at 2 and 5, index 4 gives 2, but index 2 gives none.
    if (steps[position].*field == pane) {
      if (static_cast<int>(position) < index) return static_cast<int>(position);
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<double> OnboardingNavigationPolicy::narrationOffset(int position, const std::vector<OnboardingStep>& steps) {
  if (position < 0 || static_cast<std::size_t>(position) >= steps.size()) return std::nullopt;
  const auto index = static_cast<std::size_t>(position);
  if (!steps[index].audioName) return std::nullopt;
  const std::string& clip = *steps[index].audioName;
  // Only adjacent steps form the run; the same clip used again after a different one is not
  // counted.
  std::size_t first = index;
  while (first > 0 && steps[first - 1].audioName == clip) --first;
  std::size_t last = index;
  while (last + 1 < steps.size() && steps[last + 1].audioName == clip) ++last;

  const auto& advancing = OnboardingTuning::selfAdvancing();
  bool anyAdvances = false;
  double offset = 0;
  for (std::size_t position = first; position <= last; ++position) {
    const auto found = advancing.find(steps[position].id);
    if (found == advancing.end()) continue;
    anyAdvances = true;
    // Later steps in the run still set anyAdvances but add no time. With times 4, 3 and 5, the
    // third step resumes at 7.
    if (position < index) offset += found->second;
  }
  // None differs from 0, which the first step of an advancing run gets.
  if (!anyAdvances) return std::nullopt;
  return offset;
}

std::optional<int> OnboardingNavigationPolicy::rewindIndex(ImportScreens pane, int index,
                                                           const std::vector<OnboardingStep>& steps) {
  return FirstStepOnPane(pane, index, steps, &OnboardingStep::importSubScreen);
}

std::optional<int> OnboardingNavigationPolicy::rewindIndex(ExportScreens pane, int index,
                                                           const std::vector<OnboardingStep>& steps) {
  return FirstStepOnPane(pane, index, steps, &OnboardingStep::exportSubScreen);
}

}  // namespace orvin2
