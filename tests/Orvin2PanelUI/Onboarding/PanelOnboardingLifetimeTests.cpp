/*
 * Checks how a claim on the walkthrough passes between two panel hosts sharing one state,
 * presenter and narration. Two fakes record the hide and stop calls, an observer counts owner
 * changes, and a hook on the state counts screen requests. The steps build on each other: the
 * counts after each detach rely on the claims and hook set before it.
 */
#include "Orvin2PanelUI/Onboarding/PanelOnboardingLifetime.h"

#include <gtest/gtest.h>

#include "Orvin2PanelUI/Onboarding/OnboardingCatalog.h"
#include "Orvin2PanelUI/Onboarding/OnboardingState.h"
#include "Platform/Defaults/Defaults.h"

namespace orvin2 {
namespace {

class CountingPresenter : public OnboardingPresenting {
 public:
  void present(const std::string&, const std::string&, PresenterStyle, std::function<void()>) override {}
  void hide(double fadeOut) override { hides.push_back(fadeOut); }
  // Keeps each fade, so one comparison checks both the number of hides and their durations.
  std::vector<double> hides;
};

class CountingNarration : public OnboardingNarrating {
 public:
  void stop() override { ++stops; }
  int stops = 0;
};

// The panel shown last owns the walkthrough; only the owner's leaving silences it and clears the
// state's hooks, and a panel that lost the claim leaves without effect.
TEST(PanelOnboardingLifetimeTest, ThePanelShownLastOwnsTheWalkthroughAndOnlyItsLeavingSilencesIt) {
  platform::Defaults defaults = platform::Defaults::inMemory("PanelOnboardingLifetimeTest");
  CountingPresenter presenter;
  CountingNarration narration;
  OnboardingState state(defaults, nullptr, nullptr);
  // Holds pointers to the fakes, which are declared earlier and so outlive it.
  PanelOnboardingLifetime lifetime(state, &presenter, &narration);
  int ownerChanges = 0;
  const auto observation = lifetime.observe([&] { ++ownerChanges; });

  const auto first = lifetime.makeHostID();
  const auto second = lifetime.makeHostID();
  EXPECT_NE(first, second);
  lifetime.claim(first);
  lifetime.claim(second);
  EXPECT_TRUE(lifetime.owns(second));
  EXPECT_FALSE(lifetime.owns(first));
  // The second claim takes over without a detach between: none to first, first to second.
  EXPECT_EQ(ownerChanges, 2);

  int requests = 0;
  state.setRequestScreen([&](const OnboardingStep&) { ++requests; });
  lifetime.detach(first);
  EXPECT_TRUE(lifetime.owns(second));
  EXPECT_EQ(narration.stops, 0);
  EXPECT_TRUE(presenter.hides.empty());
  // Starting the flow proves the hook survived the first host's detach.
  state.start(OnboardingCatalog::importFlow());
  EXPECT_EQ(requests, 1);

  lifetime.detach(second);
  EXPECT_EQ(lifetime.owner(), std::nullopt);
  EXPECT_EQ(narration.stops, 1);
  EXPECT_EQ(presenter.hides, std::vector<double>{0});
  // Two claims plus the owner's detach make three; the first host's detach added none.
  EXPECT_EQ(ownerChanges, 3);
  state.next();
  EXPECT_EQ(requests, 1);  // the hooks are gone
  // The observer captures ownerChanges by reference, and that counter is destroyed before
  // lifetime.
  lifetime.unobserve(observation);
}

}  // namespace
}  // namespace orvin2
