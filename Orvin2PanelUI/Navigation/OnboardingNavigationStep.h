// OnboardingNavigationStep: what the panel's navigation needs to know of one onboarding step to
// show the place it talks about: its screen, whether it waits for the user to act (a gate), the
// workspace and export pages it points at, whether it points at a settings section, and whether it
// is drawn inside the print editor (which the navigation leaves alone).
//
// The onboarding hands one to the navigator for every step it moves to. A plain value.
#pragma once

#include <optional>

#include "Orvin2PanelUI/Navigation/AppState.h"
#include "Orvin2PanelUI/Navigation/ExportScreens.h"
#include "Orvin2PanelUI/Navigation/ImportScreens.h"

namespace orvin2 {

struct OnboardingNavigationStep {
  AppState screen = AppState::dashboard;
  // The step completes only when the user does something (its gate is not "none").
  bool isGated = false;
  std::optional<ImportScreens> importSubScreen;
  std::optional<ExportScreens> exportSubScreen;
  // The step points at a section of the settings.
  bool pointsAtSettings = false;
  bool rendersInPrintEditor = false;

  friend bool operator==(const OnboardingNavigationStep&, const OnboardingNavigationStep&) = default;
};

}  // namespace orvin2
