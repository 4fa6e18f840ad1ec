/*
 * Works out which steps a screen change needs, as ordered lists, and carries none of them out.
 * entering() and leaving() give the setup and teardown; the functions for each way of moving
 * combine these with moveToTarget and the sheet steps. reaction() instead derives its steps from
 * the previous state and the present one.
 */
#include "Orvin2PanelUI/Navigation/NavigationRules.h"


namespace orvin2::NavigationRules {
namespace {

using Step = NavigationStep;

void append(NavigationPlan& plan, const NavigationPlan& more) { plan.insert(plan.end(), more.begin(), more.end()); }

}  // namespace

NavigationPlan entering(AppState state) {
  switch (state) {
    case AppState::exportScreen:
      return {Step::seedExportSettings, Step::clearSessionPrints};
    case AppState::organize:
    case AppState::import:
      return {Step::clearEditorTracks, Step::applyDefaultGrid, Step::resetImportSession, Step::showImportEditor};
    case AppState::dashboard:
    case AppState::processing:
      break;
  }
  return {};
}

NavigationPlan leaving(AppState from, AppState to) {
  // Teardown is planned only when the move crosses out of the workspace; between two workspace
  // states it is empty.
  if (!isWorkspaceState(from) || isWorkspaceState(to)) return {};
  return {Step::cancelSessionLoad, Step::stopEditor, Step::clearEditorTracks, Step::resetRecognition,
          Step::resetStereoContent};
}

NavigationPlan homeScreenWrites(AppState to) {
  // Setup goes before the move, so the target is prepared when it appears. Only the target is
  // known here, so no teardown is included.
  NavigationPlan plan = entering(to);
  plan.push_back(Step::moveToTarget);
  return plan;
}

NavigationPlan workflowWrites(AppState from, AppState to) {
  // Adds no entering() steps, so a move to exportScreen by this way does not seed the export
  // settings.
  NavigationPlan plan = leaving(from, to);
  plan.push_back(Step::moveToTarget);
  if (!isWorkspaceState(to)) plan.push_back(Step::closeWorkspaceSheet);
  return plan;
}

NavigationPlan goingHome(AppState from) {
  if (isWorkspaceState(from)) return workflowWrites(from, AppState::dashboard);
  return {Step::moveToTarget};
}

// Same steps as homeScreenWrites(), but a way of its own, since screenChangeMotion() gives
// resuming no motion.
NavigationPlan resuming(AppState screen) { return homeScreenWrites(screen); }

NavigationPlan onboarding(const OnboardingNavigationStep& step, AppState current, bool movesBackward) {
  // The order of these two checks matters: a step with both flags set plans nothing and does not
  // present the settings.
  if (step.rendersInPrintEditor) return {};
  if (step.pointsAtSettings) return {Step::presentSettings};
  NavigationPlan plan{Step::dismissSettings};
  // When the screen is already showing, setup and teardown are both skipped, so the editor's
  // tracks are not cleared. Otherwise the old screen is torn down before the new one is set up.
  if (current != step.screen) {
    append(plan, leaving(current, step.screen));
    append(plan, entering(step.screen));
    plan.push_back(Step::moveToTarget);
  }
  // Going forward, a gated step ends after the move, with no page chosen and no sheet opened;
  // going backward it continues.
  if (step.isGated && !movesBackward) return plan;
  if (step.importSubScreen) {
    plan.push_back(*step.importSubScreen == ImportScreens::editor ? Step::showImportEditor
                                                                  : Step::showImportSessionSettings);
  }
  if (step.exportSubScreen) {
    plan.push_back(*step.exportSubScreen == ExportScreens::prints ? Step::showExportPrints
                                                                  : Step::showExportPrintSettings);
  }
  // Comes last, so the page is chosen before the sheet opens.
  if (isWorkspaceState(step.screen)) plan.push_back(Step::openWorkspaceSheet);
  return plan;
}

NavigationPlan reaction(std::optional<AppState> previous, AppState now) {
  NavigationPlan plan;
  // With no previous state the comparison is false, so the prints are not reread.
  if (now == AppState::dashboard && previous == AppState::processing) plan.push_back(Step::rereadExportPrints);
  // One sheet step is planned whatever the states are, even if `previous` equals `now`.
  plan.push_back(isWorkspaceState(now) ? Step::openWorkspaceSheet : Step::closeWorkspaceSheet);
  if (now == AppState::exportScreen) {
    append(plan, {Step::showExportPrints, Step::clearPrintSelection, Step::clearFinishedJobs});
  }
  return plan;
}

ScreenChangeMotion screenChangeMotion(NavigationWay way) {
  switch (way) {
    case NavigationWay::homeScreenWrites:
    case NavigationWay::workflowWrites:
    case NavigationWay::goingHome:
      return ScreenChangeMotion::structural;
    case NavigationWay::onboarding:
    case NavigationWay::resuming:
      break;
  }
  return ScreenChangeMotion::none;
}

// Compares the exact text, which matches readsSecondsGrid() in EditorStartDefaults: an unknown
// text gives the musical grid in both.
EditorGridMode gridMode(std::string_view storedGridMode) {
  return storedGridMode == "seconds" ? EditorGridMode::seconds : EditorGridMode::musical;
}

}  // namespace orvin2::NavigationRules
