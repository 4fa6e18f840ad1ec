// The routing toolbar's actions over fake import and editor models: the counter, enabled states and
// help, Select All with a removed track's id still selected, and Clear Routing on the selection only.
#include <gmock/gmock.h>

#include <QCoreApplication>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Orvin2PanelUI/Components/Routing/ImportRoutingModel.h"
#include "Orvin2PanelUI/Components/Routing/RouteValues.h"
#include "Orvin2PanelUI/Components/Routing/RoutingToolbarActions.h"
#include "tests/Orvin2PanelUI/Components/Routing/RoutingFakeModels.h"

namespace orvin2 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testsupport::FakeEngine;
using testsupport::FakeImportModel;

// Drives one toolbar object over two in-memory fakes, calling its actions and reading the result
// back from the fakes' public fields. The fakes' setters announce a change, while direct writes to
// their fields announce nothing, so expectations after direct writes hold only if the toolbar
// reads its models when asked. The last two tests start with routes or ids that the toolbar must
// leave alone or drop.
RouteOutput bus(std::string name) { return {std::move(name), RouteOutputType::bus, std::nullopt}; }

class RoutingToolbarActionsTest : public testing::Test {
 protected:
  RoutingToolbarActionsTest() {
    actions.setImportModel(&model);
    actions.setEngine(&engine);
  }
  // The toolbar is given pointers to both fakes, so they are declared before it: members are
  // destroyed in reverse order and the fakes outlive it.
  FakeImportModel model;
  FakeEngine engine;
  RoutingToolbarActions actions;
};

TEST_F(RoutingToolbarActionsTest, EmptyEditorAndSelectionDisableTheControls) {
  EXPECT_EQ(actions.selectAllTitle(), "Select All");
  EXPECT_FALSE(actions.selectAllEnabled());
  EXPECT_EQ(actions.selectedCount(), 0);
  EXPECT_FALSE(actions.assignBusEnabled());
  EXPECT_EQ(actions.assignBusHelp(), "Assign one bus to every selected track");

  model.discovering = true;
  model.selection = {"t1"};
  // A selected track is not enough: with no destinations there is nothing to assign, and the help
  // gives the running discovery as the reason.
  EXPECT_FALSE(actions.assignBusEnabled());
  EXPECT_EQ(actions.assignBusHelp(), "Reading routing from Pro Tools…");
  model.destinations = {bus("Bus 10"), bus("bus 2"), bus("Bus 3")};
  // Discovery is still marked as running here, so having destinations is what enables the control.
  EXPECT_TRUE(actions.assignBusEnabled());
  EXPECT_EQ(actions.assignBusHelp(), "Assign one bus to every selected track");
  EXPECT_EQ(actions.counterText(), "1 selected");
  QStringList titles;
  for (const QVariant& item : actions.assignBusItems()) titles << item.toMap().value("title").toString();
  // The order ignores case and compares numbers by value; a plain string sort would give "Bus 10",
  // "Bus 3", "bus 2".
  EXPECT_EQ(titles, (QStringList{"bus 2", "Bus 3", "Bus 10"}));
}

TEST_F(RoutingToolbarActionsTest, SelectAllTogglesInOneChangeAndForgetsTheAnchor) {
  engine.setIds({"t1", "t2", "t3", "t4"});
  model.anchor = "t2";
  int changes = 0;
  // Connected after setIds, so that the change announced by the track list is not counted.
  QObject::connect(&actions, &RoutingToolbarActions::changed, [&changes] { ++changes; });
  actions.toggleSelectAll();
  EXPECT_THAT(model.selection, ElementsAre("t1", "t2", "t3", "t4"));
  // Four tracks are selected in a single write; a write for each track would count 4 here and in
  // the signal.
  EXPECT_EQ(model.selectionWrites, 1);
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(model.anchor);
  EXPECT_EQ(actions.selectAllTitle(), "Deselect All");
  EXPECT_EQ(actions.selectAllSymbol(), "square.dashed");
  // Set again because the first toggle cleared it, and deselecting has to clear it too.
  model.anchor = "t1";
  actions.toggleSelectAll();
  EXPECT_THAT(model.selection, IsEmpty());
  EXPECT_FALSE(model.anchor);
}

TEST_F(RoutingToolbarActionsTest, AStaleIdOfARemovedTrackReadsSelectAll) {
  engine.setIds({"t1", "t2", "t3"});
  model.setRoutingSelection({"t1", "t2", "t3"});
  engine.setIds({"t1", "t2", "t4"});  // t3 removed, t4 added and not selected
  EXPECT_EQ(actions.selectAllTitle(), "Select All");
  // Three ids are selected and three tracks exist, so comparing counts alone would wrongly
  // deselect; t4 has to be looked up by id.
  actions.toggleSelectAll();
  EXPECT_THAT(model.selection, ElementsAre("t1", "t2", "t4"));
}

TEST_F(RoutingToolbarActionsTest, ClearRoutingAndAssignActOnTheSelectionOnly) {
  engine.setIds({"t1", "t2", "t3", "t4", "t5"});
  for (const char* id : {"t1", "t2", "t3", "t4", "t5"}) model.chosenRoutes[id] = bus("Bus 1");
  model.destinations = {bus("Bus 10"), bus("Bus 2")};
  model.setRoutingSelection({"t1", "t2", "t3"});
  actions.clearRouting();
  EXPECT_EQ(model.chosenRoutes.size(), 2u);
  EXPECT_TRUE(model.chosenRoutes.count("t4") && model.chosenRoutes.count("t5"));
  // The model lists Bus 10 first, so index 0 must be resolved against the sorted items, not the
  // model's own order.
  actions.assign(0);  // the first item in display order: Bus 2
  EXPECT_EQ(model.chosenRoutes.at("t1"), bus("Bus 2"));
  EXPECT_EQ(model.chosenRoutes.at("t4"), bus("Bus 1"));
  actions.assign(7);  // out of range: nothing
  EXPECT_EQ(model.chosenRoutes.at("t2"), bus("Bus 2"));
}

}  // namespace
}  // namespace orvin2
