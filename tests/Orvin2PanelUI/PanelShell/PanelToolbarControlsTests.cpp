// The panel toolbar's controls on the real root view, over the real import and export screens'
// models and a real editor, as the panel graph hands them: on the session settings Ctrl+A selects
// every editor track, the counter reads the selection's count and "Assign Bus" routes every
// selected row; on the export prints list "Refresh" re-reads the session's tracks, then its I/O, so
// that what Pro Tools changed meanwhile shows. No placeholder is left: the update item and the
// bell are not shown.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAccessible>
#include <QGuiApplication>
#include <QStyleHints>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Orvin2PanelUI/PanelCore/PanelNavigation.h"
#include "Orvin2PanelUI/PanelShell/EditorTrackSource.h"
#include "Orvin2PanelUI/PanelShell/ExportRefreshSource.h"
#include "Orvin2PanelUI/PanelShell/ImportRoutingSource.h"
#include "Orvin2PanelUI/PanelShell/PanelEditorEngine.h"
#include "Orvin2PanelUI/Screens/Import/ProToolsImportSessionViewModel.h"
#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Models/TrackModel.h"
#include "OrvinEditorEngine/Views/MultiTrackEngineModel.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Defaults/Defaults.h"
#include "tests/Orvin2PanelUI/Screens/Export/ExportModelRig.h"
#include "tests/Orvin2PanelUI/Screens/Import/ImportModelRig.h"
#include "tests/Support/TemporaryFolder.h"

// The QML module's plug-in is imported by the root view's tests of this program.

namespace orvin2 {
namespace {

using testing::ElementsAre;

// The graph the panel's QML reads, as plain declared properties that the fixture's constructor
// fills by name with C++ objects. A name set there needs a declaration here, since `setProperty`
// on an undeclared name only adds a dynamic property that QML bindings can't see. `daemon` holds
// fixed values, and `queue` is never set, so it reads null.
constexpr const char* kToolbarGraph = R"qml(
import QtQml
QtObject {
    property QtObject navigation
    property QtObject daemon: QtObject {
        property string status: "idle"
        property string unavailableMessage: ""
        property bool axTrusted: true
    }
    property QtObject importModel
    property QtObject importRouting
    property QtObject editorTracks
    property QtObject exportRefresh
    property QtObject queue
    function hasAccessibilityPermission() { return true }
    function openAccessibilitySettings() {}
}
)qml";
// What a control's hover help reads and whether the panel's one tooltip shows it now.
constexpr const char* kHelpReader = R"qml(
import QtQuick
import QtQuick.Controls
QtObject {
    property Item target
    readonly property string text: target ? target.ToolTip.text : ""
    readonly property bool shown: target !== null && target.ToolTip.toolTip.opened
                                  && target.ToolTip.toolTip.text === text && text.length > 0
}
)qml";
// Becomes the context property `panel`, so QML reaches the models through `panel.graph`.
constexpr const char* kToolbarContext = "import QtQml\nQtObject { property QtObject graph }\n";
constexpr const char* kToolbarRootView = "import Orvin2.Panel\nPanelRootView {}\n";
// Milliseconds, as an upper bound: `qWaitFor` returns as soon as its condition holds, so only a
// failing wait takes this long.
constexpr int kToolbarWait = 5000;

// Keeps the order of the tracks, so that `ElementsAre` checks their order as well as their names.
std::vector<std::string> trackNames(const std::vector<varda::protools::Track>& tracks) {
  std::vector<std::string> names;
  for (const auto& track : tracks) names.push_back(track.name);
  return names;
}

// Builds the whole panel once per test: the models first, then the QML graph over them, then the
// root view in a shown window. Members are destroyed in reverse order of declaration, so the QML
// objects go before the engine that made them, and the engine before the models they point to.
// Keep that order when adding a member.
class PanelToolbarControlsTest : public testing::Test {
 protected:
  PanelToolbarControlsTest() {
    graph_.reset(make(kToolbarGraph));
    // The explicit `QObject*` makes the variant's type match the declared QML property, whatever
    // the class of the object behind it.
    graph_->setProperty("navigation", QVariant::fromValue<QObject*>(&navigation_));
    graph_->setProperty("importModel", QVariant::fromValue<QObject*>(&importModel_));
    graph_->setProperty("importRouting", QVariant::fromValue<QObject*>(&importRouting_));
    graph_->setProperty("editorTracks", QVariant::fromValue<QObject*>(&editorTracks_));
    graph_->setProperty("exportRefresh", QVariant::fromValue<QObject*>(&exportRefresh_));
    context_.reset(make(kToolbarContext));
    context_->setProperty("graph", QVariant::fromValue<QObject*>(graph_.get()));
    // Must come before the root view is made, because its bindings are first evaluated while it is
    // being created.
    engine_.rootContext()->setContextProperty(QStringLiteral("panel"), context_.get());
    window_.resize(800, 765);
    root_.reset(qobject_cast<QQuickItem*>(make(kToolbarRootView)));
    // Sets the visual parent only. `root_` still owns the item, which has no QObject parent.
    root_->setParentItem(window_.contentItem());
    root_->setSize(QSizeF(800, 765));
    window_.show();
    // Key events and shortcuts depend on the active window, and the tests press Ctrl+A.
    window_.requestActivate();
    // An EXPECT, since gtest's fatal assertions return from the function and can't be used in a
    // constructor.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_));
  }
  // Takes the view down while the window, the engine and every model still exist, without relying
  // on `root_` being the last member.
  ~PanelToolbarControlsTest() override { root_.reset(); }

  // Creates an object from inline QML. The caller owns the result, which outlives the local
  // component. A QML error fails the test with the component's message and returns null.
  QObject* make(const char* qml) {
    QQmlComponent component(&engine_);
    component.setData(qml, QUrl());
    QObject* made = component.create();
    EXPECT_NE(made, nullptr) << component.errorString().toStdString();
    return made;
  }

  // The first visible item of that name or text in the window, popups included.
  QQuickItem* find(const QString& name, const QString& text = {}) const {
    // A depth-first walk with a stack: children are pushed in order and popped from the back, so
    // siblings A, B, C are looked at as C, B, A, and with several matches the later sibling wins.
    // A non-empty `text` replaces the name as the criterion. A null result means either that no
    // such item exists or that it is hidden.
    std::vector<QQuickItem*> pending{window_.contentItem()};
    while (!pending.empty()) {
      QQuickItem* each = pending.back();
      pending.pop_back();
      const bool matches = text.isEmpty() ? each->objectName() == name : each->property("text").toString() == text;
      if (matches && each->isVisible()) return each;
      for (QQuickItem* child : each->childItems()) pending.push_back(child);
    }
    return nullptr;
  }
  // A click at the item's centre, apart from the click before it (two quick clicks would make a
  // double click, which a menu's item does not take as a choice).
  void click(QQuickItem* item) {
    // Leaves only this function on failure, so callers wrap the call in `ASSERT_NO_FATAL_FAILURE`
    // to stop the test too.
    ASSERT_NE(item, nullptr);
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 20);
    // Mouse events take window coordinates: a 40 by 20 item whose corner is at (100, 50) in the
    // scene is clicked at (120, 60).
    QTest::mouseClick(&window_, Qt::LeftButton, Qt::NoModifier,
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
  }

  // A field stays empty when its source is lacking: `tooltip` if none opened in time, the other
  // two if the item has no accessible interface.
  struct Help {
    QString tooltip;
    QString name;
    QString description;
  };
  // What the pointer resting on `item` shows (once the panel's tooltip has opened over it) and what
  // assistive tools read of it.
  Help restOn(QQuickItem* item) {
    // The tooltip is an attached QML property, so a small QML object reads it and hands it to C++
    // as ordinary properties.
    std::unique_ptr<QObject> reader(make(kHelpReader));
    reader->setProperty("target", QVariant::fromValue(item));
    QTest::mouseMove(&window_, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    // `shown` also compares the shared tooltip's text with this item's own, so a tooltip still
    // open for another control with other help doesn't count.
    const bool shown = QTest::qWaitFor([&] { return reader->property("shown").toBool(); }, kToolbarWait);
    Help help;
    if (shown) help.tooltip = reader->property("text").toString();
    // The interface belongs to Qt's accessibility cache and must not be deleted here.
    if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item)) {
      help.name = accessible->text(QAccessible::Name);
      help.description = accessible->text(QAccessible::Description);
    }
    // Off the control again, so that the next one opens the tooltip afresh.
    QTest::mouseMove(&window_, QPoint(window_.width() - 2, window_.height() / 2));
    return help;
  }

  // Three editor tracks, and a route catalogue with two buses read into the import model.
  void openSessionSettings() {
    // One model with no peak pyramids is shared by the clips of all three tracks.
    auto peaks = std::make_shared<orvin::editor::TrackModel>(48000, 48000, 1,
                                                             std::vector<std::shared_ptr<const orvin::editor::PeakPyramid>>{});
    std::vector<orvin::editor::Track> tracks;
    for (const char* name : {"Kick", "Snare", "Bass"}) {
      std::vector<orvin::editor::TrackClip> clips;
      clips.emplace_back(platform::Uuid::random(), name, 0.0, std::string("/tmp/") + name + ".wav", peaks);
      // The size is read before the new track is added, so the tracks get 0, 1 and 2.
      tracks.emplace_back(platform::Uuid::random(), name, std::move(clips), static_cast<std::int64_t>(tracks.size()),
                          orvin::editor::TrackCategory{"Drums", 0xFFCC3300u});
      // Kept because the tracks are moved into the engine below, and the routes are later looked
      // up by these ids. They are appended, so call this once per test: a second call would leave
      // six ids, three of them of replaced tracks.
      trackIDs_.push_back(tracks.back().id);
    }
    editor_->model().engine().replaceTracks(std::move(tracks));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editorTracks_.trackIds().size() == 3; }, kToolbarWait));

    // The answer is set before the load asks for it. The catalogue also holds a plain output, so
    // it isn't made of buses alone.
    discovery_->answerNext(RoutingCatalogue{{RouteOutput{"Drums Bus", RouteOutputType::bus, "Out 1-2"},
                                             RouteOutput{"Bass Bus", RouteOutputType::bus, "Out 1-2"},
                                             RouteOutput{"Out 1-2", RouteOutputType::output, std::nullopt}},
                                            {}});
    ASSERT_TRUE(importModel_.loadRoutes(discovery_));
    // The load may end after `loadRoutes` returns, so the screen is opened only once discovery is
    // over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !importModel_.isDiscoveringRoutes(); }, kToolbarWait));
    navigation_.setCurrentState(AppState::import);
    navigation_.setImportSubScreen(ImportScreens::sessionSettings);
    // Returns with the routing controls visible, so callers can look for them straight away.
    ASSERT_TRUE(QTest::qWaitFor([&] { return find("routingGroup") != nullptr; }, kToolbarWait));
  }

  ::testsupport::TemporaryFolder folder_{"toolbar-controls"};
  PanelNavigation navigation_;
  // Its settings are stored in the test's temporary folder, which is why `folder_` is declared
  // first.
  ProToolsImportSessionViewModel importModel_{std::make_shared<platform::Defaults>("com.varda.tests.toolbar", folder_.path())};
  ImportRoutingSource importRouting_{importModel_};
  platform::VirtualClock clock_;
  std::unique_ptr<PanelEditorEngine> editor_ = PanelEditorEngine::silent(clock_);
  // Refers to the editor's model, so it must stay declared after `editor_`, as the other sources
  // after their models.
  EditorTrackSource editorTracks_{editor_->model()};
  std::shared_ptr<importtest::GatedRouteDiscovery> discovery_ = std::make_shared<importtest::GatedRouteDiscovery>();
  exporttest::Rig export_;
  ExportRefreshSource exportRefresh_{export_.model};
  std::vector<platform::Uuid> trackIDs_;

  QQmlEngine engine_;
  std::unique_ptr<QObject> graph_;
  std::unique_ptr<QObject> context_;
  QQuickWindow window_;
  std::unique_ptr<QQuickItem> root_;
};

TEST_F(PanelToolbarControlsTest, CtrlASelectsEveryRowTheCounterCountsThemAndAssignBusRoutesThemAll) {
  ASSERT_NO_FATAL_FAILURE(openSessionSettings());
  EXPECT_EQ(find("routingSelectionCounter"), nullptr) << "no counter without a selection";

  QTest::keyClick(&window_, Qt::Key_A, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return importModel_.routingSelection().size() == 3; }, kToolbarWait));
  QQuickItem* counter = nullptr;
  // The lambda both stores the item and tests it, so `counter` is set once the wait succeeds.
  ASSERT_TRUE(QTest::qWaitFor([&] { return (counter = find("routingSelectionCounter")) != nullptr; }, kToolbarWait));
  EXPECT_EQ(counter->property("text").toString(), "3 selected");
  EXPECT_EQ(find("selectAllRoutingButton")->property("title").toString(), "Deselect All");

  QQuickItem* assign = find("assignBusMenu");
  ASSERT_NE(assign, nullptr);
  // On failure the message gives the control's own help text.
  EXPECT_TRUE(assign->isEnabled()) << assign->property("help").toString().toStdString();
  ASSERT_NO_FATAL_FAILURE(click(assign));
  QQuickItem* drums = nullptr;
  // The menu's entry is found by its text, as the empty name is then ignored.
  ASSERT_TRUE(QTest::qWaitFor([&] { return (drums = find({}, "Drums Bus")) != nullptr; }, kToolbarWait));
  // Once the menu stands open (its entrance over).
  QObject* menu = assign->property("menu").value<QObject*>();
  ASSERT_NE(menu, nullptr);
  // A popup's `opened` turns true only after its enter transition, whereas its items are already
  // visible, and thus found, during it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }, kToolbarWait));
  ASSERT_NO_FATAL_FAILURE(click(drums));
  ASSERT_TRUE(QTest::qWaitFor([&] { return importModel_.selectedRoutes().size() == 3; }, kToolbarWait));
  for (const platform::Uuid& id : trackIDs_) {
    EXPECT_EQ(importModel_.selectedRoutes().at(id).name, "Drums Bus") << id.text();
  }

  // A second Ctrl+A deselects every row, and the counter goes.
  QTest::keyClick(&window_, Qt::Key_A, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return importModel_.routingSelection().empty(); }, kToolbarWait));
  EXPECT_TRUE(QTest::qWaitFor([&] { return find("routingSelectionCounter") == nullptr; }, kToolbarWait));
}

TEST_F(PanelToolbarControlsTest, RefreshReReadsTheTracksAndTheIOThatProToolsChanged) {
  export_.sessions->publish(exporttest::session("Song"));
  export_.attachAndLoad();
  // The starting point: two tracks and one route, against which the three and two after the
  // refresh are measured.
  ASSERT_THAT(trackNames(export_.model.sessionTracks()), ElementsAre("Song Drums", "Kick"));
  ASSERT_EQ(export_.model.routes().size(), 1u);
  navigation_.setCurrentState(AppState::exportScreen);
  navigation_.setExportSubScreen(ExportScreens::prints);
  QQuickItem* refresh = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (refresh = find("refreshExportButton")) != nullptr; }, kToolbarWait));
  EXPECT_TRUE(refresh->isEnabled());
  EXPECT_EQ(refresh->property("help").toString(), "Refresh tracks and I/O from Pro Tools");

  // Pro Tools gains a track and a bus meanwhile.
  export_.ptsl->onGetTrackList([] {
    // Replaces what the next track read returns; the lists checked above were read before this.
    return std::vector<varda::protools::Track>{exporttest::folder("Song Drums"), exporttest::track("Kick", "Song Drums"),
                                               exporttest::track("Snare", "Song Drums")};
  });
  export_.discovery->routes.push_back(exporttest::route("Drums Bus", RouteOutputType::bus, "Out 1-2"));
  ASSERT_NO_FATAL_FAILURE(click(refresh));
  // Tracks and routes are awaited separately, since they are read one after the other.
  EXPECT_TRUE(QTest::qWaitFor([&] { return export_.model.sessionTracks().size() == 3; }, kToolbarWait));
  EXPECT_THAT(trackNames(export_.model.sessionTracks()), ElementsAre("Song Drums", "Kick", "Snare"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return export_.model.routes().size() == 2; }, kToolbarWait));
}

TEST_F(PanelToolbarControlsTest, ToolbarAndBarButtonsShowTheirHelpAndTellAssistiveToolsTheirNames) {
  // `screen` only labels failures. A null `name` leaves the accessible name unchecked.
  struct Case {
    const char* screen;
    const char* control;
    const char* tooltip;
    const char* name;
  };
  const auto home = [&] { navigation_.setCurrentState(AppState::dashboard); };
  const auto prints = [&] {
    navigation_.setCurrentState(AppState::exportScreen);
    navigation_.setExportSubScreen(ExportScreens::prints);
  };
  // Sets the sub-screen alone, relying on the case before it having switched to the export screen.
  const auto printSettings = [&] { navigation_.setExportSubScreen(ExportScreens::printSettings); };
  // The fatal check leaves only this lambda; the loop's own check around `open()` then ends the
  // test.
  const auto sessionSettings = [&] { ASSERT_NO_FATAL_FAILURE(openSessionSettings()); };
  // In order, each case opening its screen (the assign menu is disabled without a selection: its
  // help shows all the same).
  const struct {
    Case expected;
    std::function<void()> open;
  } cases[] = {
      {{"home", "settingsButton", "Open Settings (Ctrl+,)", "Settings"}, home},
      {{"prints, no session", "refreshExportButton", "Open a Pro Tools session to re-read its tracks and I/O",
        nullptr},
       prints},
      {{"print settings", "barBack", "Back to the previous step", "Back"}, printSettings},
      {{"session settings", "assignBusMenu", "Assign one bus to every selected track", "Assign Bus"}, sessionSettings},
  };
  for (const auto& [expected, open] : cases) {
    SCOPED_TRACE(std::string(expected.screen) + ": " + expected.control);
    if (open) ASSERT_NO_FATAL_FAILURE(open());
    QQuickItem* control = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (control = find(QString::fromLatin1(expected.control))) != nullptr; },
                                kToolbarWait));
    const Help help = restOn(control);
    // A tooltip that never opened comes back empty and fails here.
    EXPECT_EQ(help.tooltip.toStdString(), expected.tooltip);
    EXPECT_EQ(help.description.toStdString(), expected.tooltip) << "the help is also its description";
    if (expected.name != nullptr) EXPECT_EQ(help.name.toStdString(), expected.name);
  }
}

TEST_F(PanelToolbarControlsTest, NoPlaceholderIsShown) {
  for (const AppState state : {AppState::dashboard, AppState::exportScreen, AppState::import}) {
    navigation_.setCurrentState(state);
    // Lets the view handle events already queued by the change of state before it is searched.
    QCoreApplication::processEvents();
    EXPECT_EQ(find("updateItem"), nullptr);
    EXPECT_EQ(find("notificationBell"), nullptr);
    // Shows that the search does reach the toolbar in this state, so the null results above aren't
    // due to an empty view.
    EXPECT_NE(find("settingsButton"), nullptr);
  }
}

}  // namespace
}  // namespace orvin2
