// The routing toolbar's and the export refresh button's actions over fake import, editor and export
// models, on a Qt event loop: the counter, enabled states and help, Select All with a removed
// track's id still selected, Clear Routing on the selection only, and the refresh's tracks-then-I/O
// order, its disabled state during the I/O read and its skip for a foreign session.
#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Orvin2PanelUI/Controls/Routing/ExportRefreshModel.h"
#include "Orvin2PanelUI/Controls/Routing/ImportRoutingModel.h"
#include "Orvin2PanelUI/Controls/Routing/RefreshExportAction.h"
#include "Orvin2PanelUI/Controls/Routing/RouteValues.h"
#include "Orvin2PanelUI/Controls/Routing/RoutingToolbarActions.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/Orvin2PanelUI/Controls/Routing/RoutingFakeModels.h"

namespace orvin2 {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testsupport::FakeEngine;
using testsupport::FakeExportModel;
using testsupport::FakeImportModel;

// Drives the toolbar and refresh actions against fakes whose public fields serve as both input and
// record. The toolbar tests share one fixture: a test puts tracks on the engine and a selection,
// destinations or routes on the model, calls an action, then reads the model back. The refresh
// tests build their own model, whose calls list grows as reads start and end; emitting released
// and then processing events lets a held read finish. The last test goes through the QML button
// instead of the C++ action.
RouteOutput bus(std::string name) { return {std::move(name), RouteOutputType::bus, std::nullopt}; }

class RoutingToolbarActionsTest : public testing::Test {
 protected:
  RoutingToolbarActionsTest() {
    actions.setImportModel(&model);
    actions.setEngine(&engine);
  }
  FakeImportModel model;
  FakeEngine engine;
  // Declared after the model and the engine it is given pointers to, so it is destroyed before
  // them.
  RoutingToolbarActions actions;
};

TEST_F(RoutingToolbarActionsTest, EmptyEditorAndSelectionDisableTheControls) {
  EXPECT_EQ(actions.selectAllTitle(), "Select All");
  EXPECT_FALSE(actions.selectAllEnabled());
  EXPECT_EQ(actions.selectedCount(), 0);
  EXPECT_FALSE(actions.assignBusEnabled());
  EXPECT_EQ(actions.assignBusHelp(), "Assign one bus to every selected track");

  model.discovering = true;
  // With a track selected, the empty list of destinations is what keeps the control disabled.
  model.selection = {"t1"};
  EXPECT_FALSE(actions.assignBusEnabled());
  EXPECT_EQ(actions.assignBusHelp(), "Reading routing from Pro Tools…");
  // discovering is still true here: having destinations is enough to enable the control and bring
  // back the usual help.
  model.destinations = {bus("Bus 10"), bus("bus 2"), bus("Bus 3")};
  EXPECT_TRUE(actions.assignBusEnabled());
  EXPECT_EQ(actions.assignBusHelp(), "Assign one bus to every selected track");
  EXPECT_EQ(actions.counterText(), "1 selected");
  QStringList titles;
  for (const QVariant& item : actions.assignBusItems()) titles << item.toMap().value("title").toString();
  // Names sort by their number and without regard to case. A plain string comparison would give
  // Bus 10, Bus 3, bus 2.
  EXPECT_EQ(titles, (QStringList{"bus 2", "Bus 3", "Bus 10"}));
}

TEST_F(RoutingToolbarActionsTest, SelectAllTogglesInOneChangeAndForgetsTheAnchor) {
  engine.setIds({"t1", "t2", "t3", "t4"});
  model.anchor = "t2";
  int changes = 0;
  QObject::connect(&actions, &RoutingToolbarActions::changed, [&changes] { ++changes; });
  actions.toggleSelectAll();
  EXPECT_THAT(model.selection, ElementsAre("t1", "t2", "t3", "t4"));
  // Four tracks, yet one write and one signal; selecting them one by one would give four writes.
  EXPECT_EQ(model.selectionWrites, 1);
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(model.anchor);
  EXPECT_EQ(actions.selectAllTitle(), "Deselect All");
  EXPECT_EQ(actions.selectAllSymbol(), "square.dashed");
  // Set again because the first toggle cleared it, so the deselecting branch is shown to clear it
  // too.
  model.anchor = "t1";
  actions.toggleSelectAll();
  EXPECT_THAT(model.selection, IsEmpty());
  EXPECT_FALSE(model.anchor);
}

TEST_F(RoutingToolbarActionsTest, AStaleIdOfARemovedTrackReadsSelectAll) {
  engine.setIds({"t1", "t2", "t3"});
  model.setRoutingSelection({"t1", "t2", "t3"});
  engine.setIds({"t1", "t2", "t4"});  // t3 removed, t4 added and not selected
  // Three ids are selected and three tracks exist, so comparing the counts would wrongly read
  // Deselect All; t4 missing from the selection decides it.
  EXPECT_EQ(actions.selectAllTitle(), "Select All");
  actions.toggleSelectAll();
  // The selection is replaced, not added to, so the stale t3 drops out.
  EXPECT_THAT(model.selection, ElementsAre("t1", "t2", "t4"));
}

TEST_F(RoutingToolbarActionsTest, ClearRoutingAndAssignActOnTheSelectionOnly) {
  engine.setIds({"t1", "t2", "t3", "t4", "t5"});
  for (const char* id : {"t1", "t2", "t3", "t4", "t5"}) model.chosenRoutes[id] = bus("Bus 1");
  // Listed out of display order: an index taken into this list instead of the sorted items would
  // assign Bus 10 below.
  model.destinations = {bus("Bus 10"), bus("Bus 2")};
  model.setRoutingSelection({"t1", "t2", "t3"});
  actions.clearRouting();
  // Clearing erases the map entries, so five become two; entries kept with an empty route would
  // still be counted.
  EXPECT_EQ(model.chosenRoutes.size(), 2u);
  EXPECT_TRUE(model.chosenRoutes.count("t4") && model.chosenRoutes.count("t5"));
  actions.assign(0);  // the first item in display order: Bus 2
  EXPECT_EQ(model.chosenRoutes.at("t1"), bus("Bus 2"));
  EXPECT_EQ(model.chosenRoutes.at("t4"), bus("Bus 1"));
  actions.assign(7);  // out of range: nothing
  EXPECT_EQ(model.chosenRoutes.at("t2"), bus("Bus 2"));
}

TEST(RefreshExportActionTest, ReadsTracksThenIOAndIsDisabledDuringTheIORead) {
  FakeExportModel model;
  RefreshExportAction action;
  action.setModel(&model);
  EXPECT_TRUE(action.enabled());
  EXPECT_EQ(action.help(), "Refresh tracks and I/O from Pro Tools");
  action.refresh();
  EXPECT_THAT(model.calls, ElementsAre("tracks"));
  // The track read is under way but held, and the action stays enabled; only the I/O read disables
  // it.
  EXPECT_TRUE(action.enabled());
  emit model.released();
  QCoreApplication::processEvents();
  EXPECT_THAT(model.calls, ElementsAre("tracks", "tracks done", "io"));
  EXPECT_FALSE(action.enabled());
  emit model.released();
  QCoreApplication::processEvents();
  EXPECT_THAT(model.calls, ElementsAre("tracks", "tracks done", "io", "io done"));
  EXPECT_TRUE(action.enabled());
}

TEST(RefreshExportActionTest, WithoutASessionItIsDisabledAndSaysWhy) {
  FakeExportModel model;
  model.open = false;
  RefreshExportAction action;
  action.setModel(&model);
  EXPECT_FALSE(action.enabled());
  EXPECT_EQ(action.help(), "Open a Pro Tools session to re-read its tracks and I/O");
  // Called directly, past the disabled state, so the action itself must refuse: not even the track
  // read starts.
  action.refresh();
  EXPECT_THAT(model.calls, IsEmpty());
}

TEST(RefreshExportActionTest, AForeignSessionReadsNoIOAndSaysSo) {
  platform::LogCapture capture({.subsystem = "com.varda.Orvin2", .category = "export"});
  FakeExportModel model;
  model.loaded = false;  // Pro Tools has opened another session meanwhile
  RefreshExportAction action;
  action.setModel(&model);
  action.refresh();
  QCoreApplication::processEvents();
  EXPECT_THAT(model.calls, IsEmpty());
  // An empty calls list looks the same as having no session open; the log message tells the two
  // apart.
  EXPECT_THAT(capture.messages(), ElementsAre(HasSubstr("I/O not re-read")));
}

TEST(RefreshExportActionTest, TheButtonFollowsTheModel) {
  FakeExportModel model;
  model.open = false;
  QQmlEngine engine;
  QQmlComponent component(&engine);
  component.setData("import Orvin2.Panel\nRefreshExportButton {}", QUrl());
  // Declared after the model and the QML engine, so the button goes first and its bindings never
  // outlive either.
  std::unique_ptr<QObject> button(component.create());
  ASSERT_NE(button, nullptr) << component.errorString().toStdString();
  button->setProperty("exportModel", QVariant::fromValue<QObject*>(&model));
  EXPECT_FALSE(button->property("enabled").toBool());
  EXPECT_EQ(button->property("help").toString(), "Open a Pro Tools session to re-read its tracks and I/O");
  model.open = true;
  // open is a plain field and writing it notifies nobody; the button reads it again on this
  // signal.
  emit model.changed();
  EXPECT_TRUE(button->property("enabled").toBool());
  EXPECT_EQ(button->property("help").toString(), "Refresh tracks and I/O from Pro Tools");
}

}  // namespace
}  // namespace orvin2
