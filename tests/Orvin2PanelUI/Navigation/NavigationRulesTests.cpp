// Every way the panel moves between its screens, as a table of edges and the steps each takes, in
// order; and the default grid a new editor session starts in.
#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelUI/Navigation/NavigationRules.h"

namespace orvin2 {
namespace {

using S = NavigationStep;
using A = AppState;

// Entering a workspace and leaving one, as the rules spell them out.
const NavigationPlan kEnterWorkspace{S::clearEditorTracks, S::applyDefaultGrid, S::resetImportSession,
                                     S::showImportEditor};
const NavigationPlan kEnterExport{S::seedExportSettings, S::clearSessionPrints};
const NavigationPlan kLeaveWorkspace{S::cancelSessionLoad, S::stopEditor, S::clearEditorTracks, S::resetRecognition,
                                     S::resetStereoContent};

NavigationPlan operator+(NavigationPlan plan, const NavigationPlan& more) {
  plan.insert(plan.end(), more.begin(), more.end());
  return plan;
}

TEST(NavigationRules, ScreenChangesByTheWayTheyAreMade) {
  enum class Way { homeScreen, workflow, home };
  struct Edge {
    Way way;
    A from;
    A to;
    NavigationPlan expected;
  };
  const std::vector<Edge> edges{
      // The dashboard enters what it chooses; it never leaves a workspace (it is not one).
      {Way::homeScreen, A::dashboard, A::organize, kEnterWorkspace + NavigationPlan{S::moveToTarget}},
      {Way::homeScreen, A::dashboard, A::import, kEnterWorkspace + NavigationPlan{S::moveToTarget}},
      {Way::homeScreen, A::dashboard, A::exportScreen, kEnterExport + NavigationPlan{S::moveToTarget}},
      {Way::homeScreen, A::dashboard, A::processing, {S::moveToTarget}},
      // A workflow screen leaves a workspace for a plain screen only, and closes the sheet there.
      {Way::workflow, A::import, A::organize, {S::moveToTarget}},
      {Way::workflow, A::organize, A::import, {S::moveToTarget}},
      {Way::workflow, A::import, A::exportScreen, kLeaveWorkspace + NavigationPlan{S::moveToTarget, S::closeWorkspaceSheet}},
      {Way::workflow, A::organize, A::processing, kLeaveWorkspace + NavigationPlan{S::moveToTarget, S::closeWorkspaceSheet}},
      {Way::workflow, A::import, A::dashboard, kLeaveWorkspace + NavigationPlan{S::moveToTarget, S::closeWorkspaceSheet}},
      {Way::workflow, A::exportScreen, A::processing, {S::moveToTarget, S::closeWorkspaceSheet}},
      {Way::workflow, A::exportScreen, A::import, {S::moveToTarget}},  // no export settings re-seeded either
      // Home: out of a workspace as a workflow screen writes it, from anywhere else only the move.
      {Way::home, A::organize, A::dashboard, kLeaveWorkspace + NavigationPlan{S::moveToTarget, S::closeWorkspaceSheet}},
      {Way::home, A::import, A::dashboard, kLeaveWorkspace + NavigationPlan{S::moveToTarget, S::closeWorkspaceSheet}},
      {Way::home, A::processing, A::dashboard, {S::moveToTarget}},
      {Way::home, A::exportScreen, A::dashboard, {S::moveToTarget}},
      {Way::home, A::dashboard, A::dashboard, {S::moveToTarget}},
  };
  for (const Edge& edge : edges) {
    NavigationPlan plan;
    switch (edge.way) {
      case Way::homeScreen: plan = NavigationRules::homeScreenWrites(edge.to); break;
      case Way::workflow: plan = NavigationRules::workflowWrites(edge.from, edge.to); break;
      case Way::home: plan = NavigationRules::goingHome(edge.from); break;
    }
    EXPECT_EQ(plan, edge.expected) << "way " << static_cast<int>(edge.way) << " from " << codingKey(edge.from)
                                   << " to " << codingKey(edge.to);
  }
}

TEST(NavigationRules, ResumingAJobEntersItsScreenAsTheDashboardWould) {
  for (const A screen : {A::organize, A::import, A::exportScreen}) {
    EXPECT_EQ(NavigationRules::resuming(screen), NavigationRules::homeScreenWrites(screen)) << codingKey(screen);
  }
}

TEST(NavigationRules, WhatFollowsEveryChangeOfScreen) {
  struct Row {
    std::optional<A> previous;
    A now;
    NavigationPlan expected;
  };
  const NavigationPlan exportArrival{S::closeWorkspaceSheet, S::showExportPrints, S::clearPrintSelection,
                                     S::clearFinishedJobs};
  const std::vector<Row> table{
      {A::processing, A::dashboard, {S::rereadExportPrints, S::closeWorkspaceSheet}},
      {A::exportScreen, A::dashboard, {S::closeWorkspaceSheet}},  // only the queue made new prints
      {std::nullopt, A::dashboard, {S::closeWorkspaceSheet}},
      {A::dashboard, A::organize, {S::openWorkspaceSheet}},
      {A::import, A::organize, {S::openWorkspaceSheet}},
      {A::dashboard, A::import, {S::openWorkspaceSheet}},
      {A::dashboard, A::exportScreen, exportArrival},
      {A::processing, A::exportScreen, exportArrival},
      {A::import, A::processing, {S::closeWorkspaceSheet}},
  };
  for (const Row& row : table) {
    EXPECT_EQ(NavigationRules::reaction(row.previous, row.now), row.expected)
        << (row.previous ? codingKey(*row.previous) : "none") << " to " << codingKey(row.now);
  }
}

TEST(NavigationRules, OnboardingStepsShowTheirPlace) {
  struct Row {
    std::string what;
    OnboardingNavigationStep step;
    A current;
    bool backward;
    NavigationPlan expected;
  };
  const auto step = [](A screen, bool gated, std::optional<ImportScreens> import = std::nullopt,
                       std::optional<ExportScreens> exportPage = std::nullopt) {
    OnboardingNavigationStep made;
    made.screen = screen;
    made.isGated = gated;
    made.importSubScreen = import;
    made.exportSubScreen = exportPage;
    return made;
  };
  OnboardingNavigationStep inPrintEditor = step(A::exportScreen, false, std::nullopt, ExportScreens::printSettings);
  inPrintEditor.rendersInPrintEditor = true;
  OnboardingNavigationStep settingsSection = step(A::import, false, ImportScreens::sessionSettings);
  settingsSection.pointsAtSettings = true;

  const std::vector<Row> table{
      {"drawn in the print editor", inPrintEditor, A::dashboard, false, {}},
      {"a settings section", settingsSection, A::dashboard, false, {S::presentSettings}},
      {"gated, forward: only the screen", step(A::import, true, ImportScreens::sessionSettings), A::dashboard, false,
       NavigationPlan{S::dismissSettings} + kEnterWorkspace + NavigationPlan{S::moveToTarget}},
      {"gated, backward: the pages and the sheet too", step(A::import, true, ImportScreens::sessionSettings),
       A::dashboard, true,
       NavigationPlan{S::dismissSettings} + kEnterWorkspace +
           NavigationPlan{S::moveToTarget, S::showImportSessionSettings, S::openWorkspaceSheet}},
      {"ungated, on its screen already", step(A::exportScreen, false, std::nullopt, ExportScreens::printSettings),
       A::exportScreen, false, {S::dismissSettings, S::showExportPrintSettings}},
      {"ungated, out of a workspace", step(A::exportScreen, false, std::nullopt, ExportScreens::prints), A::organize,
       false,
       NavigationPlan{S::dismissSettings} + kLeaveWorkspace + kEnterExport +
           NavigationPlan{S::moveToTarget, S::showExportPrints}},
      {"ungated workspace without pages", step(A::organize, false), A::organize, false,
       {S::dismissSettings, S::openWorkspaceSheet}},
      {"both pages given", step(A::dashboard, false, ImportScreens::editor, ExportScreens::prints), A::dashboard, false,
       {S::dismissSettings, S::showImportEditor, S::showExportPrints}},
  };
  for (const Row& row : table) {
    EXPECT_EQ(NavigationRules::onboarding(row.step, row.current, row.backward), row.expected) << row.what;
  }
}

TEST(NavigationRules, OnlyExactlySecondsSelectsTheSecondsGrid) {
  EXPECT_EQ(NavigationRules::gridMode("seconds"), EditorGridMode::seconds);
  for (const char* stored : {"bpm", "", "Seconds", "seconds ", "bars"}) {
    EXPECT_EQ(NavigationRules::gridMode(stored), EditorGridMode::musical) << '"' << stored << '"';
  }
}

}  // namespace
}  // namespace orvin2
