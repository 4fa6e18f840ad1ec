// NavigationRules: what moving between the panel's screens does, as ordered plans of steps.
//
// Changing the screen is more than changing a value: entering a workspace starts a fresh editor
// session, leaving it stops and empties the editor and drops the recognition and stereo decisions
// still in flight, entering the export screen re-seeds its settings, and coming back from the
// queue re-reads the prints. The rules here decide which of those happen, and in which order, for
// every way the panel moves; PanelNavigator carries the steps out on the panel's models. Keeping
// the decision apart makes every edge testable without the models.
//
// The ways to move:
//   - homeScreenWrites: the dashboard's own choice of a screen (its binding of the state);
//   - workflowWrites: a workflow screen's choice (the export screen, the workspace, going home);
//   - goingHome: the panel's way home from wherever it is;
//   - onboarding: showing what an onboarding step talks about;
//   - resuming: reopening a queued job in its screen (as the dashboard enters a screen);
//   - reaction: what follows every change of the current screen, whoever made it.
// Every plan that changes the screen holds exactly one moveToTarget; a plan's steps after it run
// after the current screen has changed (and after that change's reaction).
//
// Stateless; callable from any thread.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "Orvin2PanelUI/Navigation/AppState.h"
#include "Orvin2PanelUI/Navigation/OnboardingNavigationStep.h"

namespace orvin2 {

enum class NavigationStep {
  // Entering the export screen.
  seedExportSettings,
  clearSessionPrints,
  // Entering a workspace (clearEditorTracks also when leaving one).
  clearEditorTracks,
  applyDefaultGrid,
  resetImportSession,
  showImportEditor,
  // Leaving a workspace for a plain screen.
  cancelSessionLoad,
  stopEditor,
  resetRecognition,
  resetStereoContent,
  // The screen and the flags.
  moveToTarget,
  openWorkspaceSheet,
  closeWorkspaceSheet,
  presentSettings,
  dismissSettings,
  showImportSessionSettings,
  showExportPrints,
  showExportPrintSettings,
  // Following a change of screen.
  rereadExportPrints,
  clearPrintSelection,
  clearFinishedJobs,
};

using NavigationPlan = std::vector<NavigationStep>;

// The ways to move, for the motion each draws its change of screen with.
enum class NavigationWay { homeScreenWrites, workflowWrites, goingHome, onboarding, resuming };

// How a change of screen is drawn.
enum class ScreenChangeMotion {
  // The screens come and go by their transitions, on AppMotion::structural.
  structural,
  // The new screen is there at once and the old one gone: a change made without animation.
  none,
};

// The editor's grid.
enum class EditorGridMode { seconds, musical };

namespace NavigationRules {

// Entering `state`: export re-seeds its settings and clears the session's prints; a workspace
// empties the editor, applies the default grid, resets the import session and shows the editor
// page; the dashboard and the queue need nothing.
NavigationPlan entering(AppState state);
// Leaving `from` for `to`: only from a workspace to a plain screen, the load in flight is
// cancelled, the editor stopped and emptied, recognition and stereo decisions reset. Moving between
// the two workspaces, or between plain screens, needs nothing.
NavigationPlan leaving(AppState from, AppState to);

// The dashboard chooses `to`: entering it, then the move.
NavigationPlan homeScreenWrites(AppState to);
// A workflow screen chooses `to` while `from` shows: leaving `from`, the move, and closing the
// workspace sheet when `to` is a plain screen.
NavigationPlan workflowWrites(AppState from, AppState to);
// Home from `from`: out of a workspace as a workflow screen writes the dashboard; from anywhere else
// only the move.
NavigationPlan goingHome(AppState from);
// Reopening a queued job in `screen`: as the dashboard enters it.
NavigationPlan resuming(AppState screen);
// Showing `step` while `current` shows; `movesBackward` when the onboarding goes back a step. A
// step drawn in the print editor needs nothing; one pointing at the settings only presents them.
// Otherwise the settings are dismissed and a different screen is left and entered, with the move;
// a gated step reached going forward stops there (it waits for the user); else its pages are
// shown and, for a workspace screen, the workspace sheet opened.
NavigationPlan onboarding(const OnboardingNavigationStep& step, AppState current, bool movesBackward);
// After the current screen changed from `previous` (none the first time) to `now`: back home from
// the queue the export prints are read afresh (the finished jobs made some); the workspace sheet
// opens for a workspace and closes for any other screen; on the export screen the prints list
// shows, with no print selected, and the finished jobs leave the queue.
NavigationPlan reaction(std::optional<AppState> previous, AppState now);

// How a change of screen made `way` is drawn: the dashboard's and the workflow screens' choices and
// going home run on the structural spring; the screen an onboarding step shows, and the one a
// queued job is reopened in, are there at once.
ScreenChangeMotion screenChangeMotion(NavigationWay way);

// The grid a new editor session starts in, from the stored default grid mode: seconds for exactly
// "seconds", the musical grid for "bpm" and anything else.
EditorGridMode gridMode(std::string_view storedGridMode);

}  // namespace NavigationRules
}  // namespace orvin2
