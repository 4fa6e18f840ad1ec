// What the panel's content area shows for each update and helper state, the workspace column, and
// the way home each screen offers.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "Orvin2PanelUI/Navigation/PanelContentRules.h"

namespace orvin2 {
namespace {

using C = PanelContent;
namespace ContentRules = PanelContentRules;

TEST(PanelContentRules, TheUpdateNoticeThenTheGateThenTheScreens) {
  struct Row {
    bool mandatoryUpdate;
    PanelDaemonStatus status;
    C expected;
  };
  const std::vector<Row> table{
      {false, PanelDaemonStatus::idle(), C::screens},
      {false, PanelDaemonStatus::starting(), C::screens},
      {false, PanelDaemonStatus::connected(true), C::screens},
      {false, PanelDaemonStatus::connected(false), C::accessibilityGate},
      {false, PanelDaemonStatus::unavailable("Orvin Extension didn't answer."), C::accessibilityGate},
      {false, PanelDaemonStatus::unavailable(""), C::accessibilityGate},
      // A mandatory update covers everything, whatever the helper's state.
      {true, PanelDaemonStatus::connected(true), C::updateNotice},
      {true, PanelDaemonStatus::connected(false), C::updateNotice},
      {true, PanelDaemonStatus::unavailable("gone"), C::updateNotice},
      {true, PanelDaemonStatus::idle(), C::updateNotice},
  };
  for (const Row& row : table) {
    EXPECT_EQ(ContentRules::content(row.mandatoryUpdate, row.status), row.expected)
        << "mandatory " << row.mandatoryUpdate << ", status " << static_cast<int>(row.status.kind) << ", trusted "
        << row.status.axTrusted;
  }
}

TEST(PanelContentRules, TheDashboardLiesBelowTheScreensThatSlideInOverIt) {
  using T = ContentRules::ScreenTransition;
  struct Row {
    AppState state;
    bool reduceMotion;
    ContentRules::ScreenLayer expected;
  };
  const std::vector<Row> table{
      {AppState::dashboard, false, {0, T::appearInPlaceFadeOut}},
      {AppState::dashboard, true, {0, T::appearInPlaceFadeOut}},
      {AppState::organize, false, {1, T::slideFromTrailingEdge}},
      {AppState::import, false, {1, T::slideFromTrailingEdge}},
      {AppState::exportScreen, false, {1, T::slideFromTrailingEdge}},
      {AppState::processing, false, {1, T::slideFromTrailingEdge}},
      {AppState::exportScreen, true, {1, T::fade}},
      {AppState::processing, true, {1, T::fade}},
  };
  for (const Row& row : table) {
    EXPECT_EQ(ContentRules::screenLayer(row.state, row.reduceMotion), row.expected)
        << codingKey(row.state) << ", reduce motion " << row.reduceMotion;
  }
}

TEST(PanelContentRules, TheWorkspaceColumnNotesTheSheetOrOffersToReopenIt) {
  EXPECT_EQ(ContentRules::workspaceColumn(AppState::organize, true), (ContentRules::WorkspaceColumn{false, "Working in the workspace"}));
  EXPECT_EQ(ContentRules::workspaceColumn(AppState::import, true), (ContentRules::WorkspaceColumn{false, "Working in the workspace"}));
  EXPECT_EQ(ContentRules::workspaceColumn(AppState::import, false), (ContentRules::WorkspaceColumn{true, "Import Audio"}));
  EXPECT_EQ(ContentRules::workspaceColumn(AppState::organize, false), (ContentRules::WorkspaceColumn{true, "Organize Session"}));
}

TEST(PanelContentRules, TheWayHomeIsOfferedOffTheDashboardAndTheQueueAndAsksOnlyForEditorWork) {
  struct Row {
    AppState state;
    std::int64_t tracks;
    ContentRules::HomeExitOffer expected;
  };
  const std::vector<Row> table{
      {AppState::dashboard, 0, {false, false, 0}},
      {AppState::processing, 3, {false, false, 3}},
      {AppState::exportScreen, 3, {true, false, 3}},
      {AppState::organize, 0, {true, false, 0}},
      {AppState::organize, 1, {true, true, 1}},
      {AppState::import, 3, {true, true, 3}},
  };
  for (const Row& row : table) {
    EXPECT_EQ(ContentRules::homeExit(row.state, row.tracks), row.expected) << codingKey(row.state) << ", " << row.tracks;
  }
}

TEST(PanelContentRules, TheLeaveButtonNamesWhatLeavingClears) {
  struct Row {
    std::int64_t count;
    const char* noun;
    const char* expected;
  };
  for (const Row& row : std::vector<Row>{{0, "Track", "Leave"},
                                         {-1, "Track", "Leave"},
                                         {1, "Track", "Clear 1 Track and Leave"},
                                         {12, "Track", "Clear 12 Tracks and Leave"},
                                         {2, "Print", "Clear 2 Prints and Leave"}}) {
    EXPECT_EQ(ContentRules::leaveLabel(row.count, row.noun), row.expected) << row.count << " " << row.noun;
  }
}

}  // namespace
}  // namespace orvin2
