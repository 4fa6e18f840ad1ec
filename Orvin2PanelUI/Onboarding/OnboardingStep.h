// OnboardingStep and OnboardingBlock: the walkthrough as data. A block is one thing the user can
// learn (import audio, organize a session, export deliverables, and the settings blocks that follow
// import and export); a step is one card of the guided tour: where it shows, what it points at,
// what its card says, which presenter and narration clips play, and which action of the user ends
// it.
//
// The catalogue (OnboardingCatalog) holds every block; the onboarding state walks them and the tour
// draws each step. Plain values; a step and a block are identified by their `id`.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelUI/CoreExtensions/OnboardingAnchorID.h"
#include "Orvin2PanelUI/Navigation/AppState.h"
#include "Orvin2PanelUI/Navigation/ExportScreens.h"
#include "Orvin2PanelUI/Navigation/ImportScreens.h"
#include "Orvin2PanelUI/Onboarding/OnboardingGate.h"
#include "Orvin2PanelUI/Screens/Settings/SettingsSection.h"

namespace orvin2 {

// The in-app interaction a step counts.
enum class OnboardingInteraction {
  // The user picked an output route for a track.
  routingPick,
};

// The presenter's size.
enum class PresenterStyle { full, mini };

struct OnboardingStep {
  std::string id;
  // The panel screen the step is shown on; the settings steps stay on the dashboard.
  AppState screen = AppState::dashboard;
  // The view the tour highlights; none for no highlight.
  std::optional<OnboardingAnchorID> anchor;
  std::string title;
  std::string text;
  // The presenter clip's resource name.
  std::string videoName;
  // The narration clip's resource name; none for a silent step.
  std::optional<std::string> audioName;
  OnboardingGate gate;
  // A Pro Tools check step: it shows the Pro Tools connection status.
  bool showsPTStatus = false;
  // The card offers the demo files.
  bool offersDemoMaterial = false;
  std::optional<ImportScreens> importSubScreen;
  std::optional<ExportScreens> exportSubScreen;
  // The label of the presenter's picture ("GIF" or "VIDEO").
  std::string pipLabel;
  PresenterStyle pipStyle = PresenterStyle::mini;
  // How many `appEvent` interactions the step counts.
  int interactionsRequired = 0;
  std::optional<OnboardingInteraction> appEvent;
  // The settings section the step is shown in.
  std::optional<SettingsSection> settingsSection;
  // The step is shown inside the print editor sheet.
  bool rendersInPrintEditor = false;
  // The tour overlay leaves the panel's own controls uncovered during the step.
  bool leavesUIOpen = false;
  // The tour card is not shown during the step.
  bool hidesCard = false;

  friend bool operator==(const OnboardingStep&, const OnboardingStep&) = default;
};

struct OnboardingBlock {
  // Stable; also what the completed list stores.
  std::string id;
  std::string title;
  std::string subtitle;
  // The symbol image the hub shows for it.
  std::string icon;
  // Estimated length in minutes.
  int minutes = 0;
  std::vector<OnboardingStep> steps;
  // The block offered when this one ends.
  std::optional<std::string> nextBlockID;

  // The same block without its Pro Tools check steps (`showsPTStatus`) and without "import-4b"
  // (the destination session is the one in front); the walk always starts through it.
  OnboardingBlock withoutProToolsCheck() const;

  friend bool operator==(const OnboardingBlock&, const OnboardingBlock&) = default;
};

}  // namespace orvin2
