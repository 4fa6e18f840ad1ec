// The panel's root view in a window on the offscreen platform, handed a panel graph as the host
// hands it: the real navigation state, and a helper link that publishes the status a test sets
// (the same properties the daemon publisher has). What the content area shows for each status and
// update, which toolbar items each screen shows, the width class the content area measures, and the
// one growth of a window the panel fills. On a stepped clock: the user's changes of screen run on
// the structural spring, the tour's land at once, and the sign-in card fades easing out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QColor>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Orvin2PanelUI/Navigation/LayoutWidth.h"
#include "Orvin2PanelUI/Navigation/PanelLayoutWidth.h"
#include "Orvin2PanelUI/PanelCore/OnboardingControl.h"
#include "Orvin2PanelUI/PanelCore/PanelNavigation.h"
#include "Orvin2PanelUI/PanelCore/PanelNavigator.h"
#include "Orvin2PanelUI/PanelShell/PanelRootModel.h"
#include "Orvin2PanelUI/PanelShell/Sheets/PanelSheets.h"
#include "Platform/Accessibility/AccessibilityTrust.h"
#include "tests/Orvin2PanelUI/Controls/SteppedFrames.h"
#include "tests/Support/QuickItems.h"

Q_IMPORT_QML_PLUGIN(Orvin2PanelQmlPlugin)

namespace orvin2 {
namespace {

// The graph objects the root reads: `navigation` (set to the real one), the walkthrough's part
// `onboarding` (none unless a test sets one), the helper link `daemon`, and the permission reads
// of the Accessibility gate, counted.
constexpr const char* kHandedGraph = R"qml(
import QtQml
QtObject {
    property QtObject navigation
    property QtObject onboarding: null
    property QtObject access: null
    property QtObject daemon: QtObject {
        property string status: "idle"
        property string unavailableMessage: ""
        property bool axTrusted: false
        property bool trustKnown: true
    }
    property int permissionReads: 0
    function hasAccessibilityPermission() { permissionReads += 1; return daemon.axTrusted }
    function openAccessibilitySettings() {}
}
)qml";
constexpr const char* kPanelContext = "import QtQml\nQtObject { property QtObject graph }\n";
constexpr const char* kRootView = "import Orvin2.Panel\nPanelRootView {}\n";

constexpr int kGateWait = 5000;

class PanelRootViewTest : public testing::Test {
 protected:
  PanelRootViewTest() {
    graph_.reset(make(kHandedGraph));
    graph_->setProperty("navigation", QVariant::fromValue<QObject*>(&navigation_));
    context_.reset(make(kPanelContext));
    context_->setProperty("graph", QVariant::fromValue<QObject*>(graph_.get()));
    engine_.rootContext()->setContextProperty(QStringLiteral("panel"), context_.get());
    // Docked: the panel takes part of a wider window.
    window_.resize(1400, 800);
    root_.reset(qobject_cast<QQuickItem*>(make(kRootView)));
    root_->setParentItem(window_.contentItem());
    root_->setSize(QSizeF(342, 765));
  }

  QObject* make(const char* qml) {
    QQmlComponent component(&engine_);
    component.setData(qml, QUrl());
    QObject* made = component.create();
    EXPECT_NE(made, nullptr) << component.errorString().toStdString();
    return made;
  }

  QObject* link() const { return graph_->property("daemon").value<QObject*>(); }
  QObject* model() const { return root_->property("model").value<QObject*>(); }
  PanelLayoutWidth* layoutWidth() const {
    return qobject_cast<PanelLayoutWidth*>(model()->property("layoutWidth").value<QObject*>());
  }

  void publish(const char* status, bool trusted, const QString& message = {}, bool known = true) {
    link()->setProperty("unavailableMessage", message);
    link()->setProperty("trustKnown", known);
    link()->setProperty("axTrusted", trusted);
    link()->setProperty("status", QString::fromLatin1(status));
  }

  // Whether the item named `name` is in the view and visible (its own flag and every parent's).
  bool shows(const char* name) const {
    const auto* item = root_->findChild<QQuickItem*>(QString::fromLatin1(name));
    return item != nullptr && item->isVisible();
  }
  bool eventuallyShows(const char* name, bool shown) const {
    return QTest::qWaitFor([&] { return shows(name) == shown; }, kGateWait);
  }

  PanelNavigation navigation_;
  QQmlEngine engine_;
  std::unique_ptr<QObject> graph_;
  std::unique_ptr<QObject> context_;
  QQuickWindow window_;
  std::unique_ptr<QQuickItem> root_;
};

TEST_F(PanelRootViewTest, TheContentAreaShowsTheUpdateNoticeTheGateOrTheScreens) {
  struct Row {
    const char* what;
    bool mandatoryUpdate;
    const char* status;
    bool trusted;
    const char* message;
    const char* shown;
    bool known = true;
  };
  const std::vector<Row> rows{
      {"a mandatory update over a working helper", true, "connected", true, "", "PanelUpdateRequiredView"},
      {"a mandatory update over no helper", true, "unavailable", false, "No helper.", "PanelUpdateRequiredView"},
      {"a helper that cannot be had", false, "unavailable", false, "No helper.", "AccessibilityGateView"},
      {"a helper without the permission", false, "connected", false, "", "AccessibilityGateView"},
      {"a helper with the permission", false, "connected", true, "", "screens"},
      // Between the handshake and the helper's first state the permission is not known yet.
      {"a helper whose state has not come yet", false, "connected", false, "", "screens", false},
      {"a helper starting", false, "starting", false, "", "screens"},
      {"no helper asked yet", false, "idle", false, "", "screens"},
  };
  for (const Row& row : rows) {
    model()->setProperty("mandatoryUpdate", row.mandatoryUpdate);
    publish(row.status, row.trusted, QString::fromLatin1(row.message), row.known);
    for (const char* content : {"PanelUpdateRequiredView", "AccessibilityGateView", "screens"}) {
      EXPECT_EQ(shows(content), std::string(content) == row.shown) << row.what << ": " << content;
    }
    // The gate shows one state: why the helper cannot be had, or else the steps of the grant.
    const bool gate = std::string(row.shown) == "AccessibilityGateView";
    EXPECT_EQ(shows("gateSteps"), gate && !*row.message) << row.what;
    if (gate && *row.message) {
      EXPECT_EQ(root_->findChild<QQuickItem*>(QStringLiteral("gateExplanation"))->property("text").toString(),
                QString::fromLatin1(row.message))
          << row.what;
    }
  }
}

// The gate says how the permission is granted on this system (the trust list, where it lies) and
// never sends the user to another system's settings.
TEST_F(PanelRootViewTest, TheGateSaysHowToGrantThePermissionOnThisSystem) {
  publish("connected", false);
  ASSERT_TRUE(eventuallyShows("AccessibilityGateView", true));
  QStringList texts;
  std::vector<QQuickItem*> pending{root_->findChild<QQuickItem*>(QStringLiteral("AccessibilityGateView"))};
  while (!pending.empty()) {
    QQuickItem* each = pending.back();
    pending.pop_back();
    if (each->isVisible() && each->property("text").isValid()) texts << each->property("text").toString();
    for (QQuickItem* child : each->childItems()) pending.push_back(child);
  }
  const std::string shown = texts.join("|").toStdString();
  EXPECT_THAT(shown, ::testing::HasSubstr("to open the folder of your Accessibility trust list"));
  EXPECT_THAT(shown, ::testing::HasSubstr(std::string(platform::AccessibilityTrust::kTrustListFileName) +
                                          ", add the path of Orvin Extension\u2019s program"));
  EXPECT_THAT(shown, ::testing::HasSubstr("Show Trust List"));
  for (const char* foreign : {"System Settings", "macOS", "Privacy & Security"}) {
    EXPECT_THAT(shown, ::testing::Not(::testing::HasSubstr(foreign))) << foreign;
  }
}

TEST_F(PanelRootViewTest, TheGateAsksForThePermissionAndGivesWayToTheScreenOfBefore) {
  navigation_.setCurrentState(AppState::exportScreen);
  ASSERT_TRUE(eventuallyShows("ExportSessionView", true));

  publish("connected", false);
  EXPECT_TRUE(shows("AccessibilityGateView"));
  EXPECT_FALSE(shows("ExportSessionView"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return graph_->property("permissionReads").toInt() >= 1; }, kGateWait));

  publish("connected", true);
  EXPECT_FALSE(shows("AccessibilityGateView"));
  EXPECT_TRUE(shows("ExportSessionView"));
  EXPECT_EQ(model()->property("currentState").toString(), QStringLiteral("export"));
}

TEST_F(PanelRootViewTest, TheToolbarShowsTheItemsOfEachScreen) {
  struct Row {
    const char* what;
    AppState state;
    ImportScreens importPage;
    ExportScreens exportPage;
    bool onboarding;
    bool updateOffered;
    bool routingSelection;
    std::vector<const char*> shown;
  };
  // The update item and the bell have nothing to open yet: they never show.
  const std::vector<Row> rows{
      {"dashboard", AppState::dashboard, ImportScreens::editor, ExportScreens::prints, false, false, false, {}},
      {"export prints list", AppState::exportScreen, ImportScreens::editor, ExportScreens::prints, false, false, false,
       {"printsGroup"}},
      {"export print settings", AppState::exportScreen, ImportScreens::editor, ExportScreens::printSettings, false,
       false, false, {}},
      {"import session settings", AppState::import, ImportScreens::sessionSettings, ExportScreens::prints, false,
       false, false, {"routingGroup"}},
      {"organize session settings, rows selected", AppState::organize, ImportScreens::sessionSettings,
       ExportScreens::prints, false, false, true, {"routingGroup", "routingSelectionCounter"}},
      {"import editor, rows selected", AppState::import, ImportScreens::editor, ExportScreens::prints, false, false,
       true, {}},
      {"dashboard, update offered", AppState::dashboard, ImportScreens::editor, ExportScreens::prints, false, true,
       false, {}},
      {"onboarding over the prints list", AppState::exportScreen, ImportScreens::editor, ExportScreens::prints, true,
       true, false, {}},
  };
  for (const Row& row : rows) {
    navigation_.setCurrentState(row.state);
    navigation_.setImportSubScreen(row.importPage);
    navigation_.setExportSubScreen(row.exportPage);
    model()->setProperty("onboardingEngaged", row.onboarding);
    model()->setProperty("updateOffered", row.updateOffered);
    model()->setProperty("hasRoutingSelection", row.routingSelection);
    for (const char* item : {"printsGroup", "routingGroup", "routingSelectionCounter", "updateItem", "notificationBell"}) {
      const bool expected =
          std::any_of(row.shown.begin(), row.shown.end(), [&](const char* shown) { return std::string(shown) == item; });
      EXPECT_EQ(shows(item), expected) << row.what << ": " << item;
    }
    EXPECT_TRUE(shows("settingsButton")) << row.what;
  }
}

TEST_F(PanelRootViewTest, ClickingSettingsPresentsTheSettingsSheet) {
  window_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  const auto* settings = root_->findChild<QQuickItem*>(QStringLiteral("settingsButton"));
  ASSERT_NE(settings, nullptr);
  QTest::mouseClick(&window_, Qt::LeftButton, Qt::NoModifier,
                    settings->mapToScene(QPointF(settings->width() / 2, settings->height() / 2)).toPoint());
  EXPECT_TRUE(navigation_.isPresentingSettings());
}

// A tooltip of anything in the panel is drawn on the panel's surface in its text colour, not in the
// controls' light default.
TEST_F(PanelRootViewTest, TooltipsAreDrawnInThePanelsColours) {
  window_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  std::unique_ptr<QQuickItem> tipped(qobject_cast<QQuickItem*>(make(R"qml(
import QtQuick
import QtQuick.Controls
Item {
    x: 40; y: 300; width: 200; height: 40
    // Once it is in the window.
    Timer { running: true; interval: 50; onTriggered: parent.ToolTip.show("Reopen in Export") }
}
)qml")));
  ASSERT_NE(tipped, nullptr);
  tipped->setParentItem(root_.get());
  QQuickItem* tip = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    for (QQuickItem* above : window_.contentItem()->childItems()) {
      for (QQuickItem* shown : above->childItems()) {
        if (shown->inherits("QQuickPopupItem") && shown->isVisible() && shown->opacity() > 0.99) tip = shown;
      }
    }
    return tip != nullptr;
  }, kGateWait));
  const QImage shot = window_.grabWindow();
  const QRect area = tip->mapRectToScene(QRectF(0, 0, tip->width(), tip->height())).toRect();
  const QColor inside = shot.pixelColor(area.left() + 3, area.center().y());
  const QColor surface = root_->property("theme").value<QObject*>()->property("settingsSurface").value<QColor>();
  EXPECT_EQ(inside, surface) << inside.name().toStdString();
}

// An onboarding that records what the settings button asked of it.
class RecordingOnboarding final : public OnboardingControl {
 public:
  RecordingOnboarding(bool engaged, bool waitsForSettings) : engaged_(engaged), waits_(waitsForSettings) {}
  bool isEngaged() const override { return engaged_; }
  bool movesBackward() const override { return false; }
  bool currentStepWaitsForSettings() const override { return waits_; }
  void next() override { ++advanced; }
  void dismiss() override { ++dismissed; }
  int advanced = 0;
  int dismissed = 0;

 private:
  bool engaged_;
  bool waits_;
};

// The settings button goes through the navigator, so an onboarding step waiting for the settings
// moves on instead of the sheet opening, and any other step ends first.
TEST(PanelRootModelSettingsTest, TheSettingsButtonLeavesItToTheOnboardingFirst) {
  struct Row {
    const char* what;
    bool engaged;
    bool waits;
    int advanced;
    int dismissed;
    bool presented;
  };
  for (const Row& row : std::vector<Row>{{"no onboarding step", false, false, 0, 0, true},
                                         {"a step waiting for the settings", true, true, 1, 0, false},
                                         {"another step", true, false, 0, 1, true}}) {
    PanelNavigation navigation;
    RecordingOnboarding onboarding(row.engaged, row.waits);
    PanelNavigator::Services services;
    services.onboarding = &onboarding;
    PanelNavigator navigator(navigation, std::move(services));
    PanelRootModel model;
    model.setNavigation(&navigation);
    model.setNavigator(&navigator);
    model.openSettings();
    EXPECT_EQ(onboarding.advanced, row.advanced) << row.what;
    EXPECT_EQ(onboarding.dismissed, row.dismissed) << row.what;
    EXPECT_EQ(navigation.isPresentingSettings(), row.presented) << row.what;
  }
}

// Every screen but the dashboard and the queue offers the way home: the export screen by its bar's
// Home button and, on its prints list, by Escape (on the print settings Escape goes back a page);
// the workspace column by the reopener's Home button, at once with an empty editor and after
// "Leave the editor?" with tracks in it.
class PanelRootWayHomeTest : public PanelRootViewTest {
 protected:
  PanelRootWayHomeTest() {
    root_->setSize(QSizeF(900, 765));
    window_.resize(900, 800);
    window_.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_));
    window_.requestActivate();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == &window_; }, kGateWait));
  }
  // The first visible item named `name` in the window (delegates, loaded screens and pop-ups
  // included).
  QQuickItem* visibleItem(const char* name) const {
    return ::testsupport::findVisibleQuickItem(window_.contentItem(), QString::fromLatin1(name));
  }
  void click(const char* name) {
    QQuickItem* item = visibleItem(name);
    ASSERT_NE(item, nullptr) << name;
    QTest::mouseClick(&window_, Qt::LeftButton, Qt::NoModifier,
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
  }
  // Enters `state` and waits out the screen's slide in: a click lands only where it shows.
  void enter(AppState state) {
    navigation_.setCurrentState(state);
    navigation_.setPresentingImportWizard(false);
    QTest::qWait(500);
  }
  bool eventuallyOn(AppState state) const {
    return QTest::qWaitFor([&] { return navigation_.currentState() == state; }, kGateWait);
  }
};

TEST_F(PanelRootWayHomeTest, TheExportScreenGoesHomeByItsBarButtonAndByEscapeOnItsPrintsList) {
  enter(AppState::exportScreen);
  click("barHome");
  EXPECT_TRUE(eventuallyOn(AppState::dashboard)) << "the bar's Home button leaves at once";

  navigation_.setCurrentState(AppState::exportScreen);
  navigation_.setExportSubScreen(ExportScreens::printSettings);
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleItem("barBack") != nullptr; }, kGateWait));
  QTest::keyClick(&window_, Qt::Key_Escape);
  QTest::qWait(50);
  EXPECT_EQ(navigation_.currentState(), AppState::exportScreen) << "Escape on the print settings is the bar's Back";
  navigation_.setExportSubScreen(ExportScreens::prints);
  QTest::keyClick(&window_, Qt::Key_Escape);
  EXPECT_TRUE(eventuallyOn(AppState::dashboard)) << "Escape on the prints list goes home";

  EXPECT_EQ(visibleItem("barHome"), nullptr) << "the dashboard offers no way home";
}

// The walkthrough's part as the root reads it, with its dialog's answers counted.
constexpr const char* kOnboardingPart = R"qml(
import QtQml
QtObject {
    property bool engaged: true
    property bool showsContinueDialog: false
    readonly property string continueTitle: "Ready to try it out?"
    readonly property string letsGoTitle: "Let's go"
    readonly property string backToOnboardingTitle: "Back to onboarding"
    property string offeredBlockTitle: ""
    property var answers: []
    function startOfferedBlock() { answers = answers.concat(["start"]); showsContinueDialog = false }
    function letsGo() { answers = answers.concat(["letsGo"]); showsContinueDialog = false }
    function backToOnboarding() { answers = answers.concat(["back"]); showsContinueDialog = false }
    function returnToPicker() { answers = answers.concat(["picker"]); showsContinueDialog = false }
}
)qml";

// Between two flows "Ready to try it out?" shows; Return answers "Let's go", Escape "Back to
// onboarding", and the dialog goes as soon as the walkthrough no longer offers it, answering
// nothing. While the walkthrough is engaged the toolbar shows only its settings button.
TEST_F(PanelRootWayHomeTest, TheContinueDialogAnswersReturnAndEscapeAndGoesWithItsPrompt) {
  std::unique_ptr<QObject> onboarding(make(kOnboardingPart));
  graph_->setProperty("onboarding", QVariant::fromValue<QObject*>(onboarding.get()));
  EXPECT_TRUE(model()->property("onboardingEngaged").toBool());
  const auto answers = [&] { return onboarding->property("answers").toStringList(); };
  const auto dialogShows = [&] { return visibleItem("dialogButton:Let's go") != nullptr; };

  onboarding->setProperty("showsContinueDialog", true);
  ASSERT_TRUE(QTest::qWaitFor(dialogShows, kGateWait));
  const QQuickItem* title = visibleItem("dialogTitle");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->property("text").toString(), "Ready to try it out?");
  ASSERT_NE(visibleItem("dialogButton:Back to onboarding"), nullptr);
  QTest::keyClick(&window_, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogShows(); }, kGateWait));
  EXPECT_EQ(answers(), QStringList{"letsGo"});

  onboarding->setProperty("showsContinueDialog", true);
  ASSERT_TRUE(QTest::qWaitFor(dialogShows, kGateWait));
  QTest::keyClick(&window_, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogShows(); }, kGateWait));
  EXPECT_EQ(answers(), (QStringList{"letsGo", "back"}));

  onboarding->setProperty("showsContinueDialog", true);
  ASSERT_TRUE(QTest::qWaitFor(dialogShows, kGateWait));
  onboarding->setProperty("showsContinueDialog", false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogShows(); }, kGateWait));
  EXPECT_EQ(answers(), (QStringList{"letsGo", "back"}));

  // With a block on offer, the dialog starts it first (and on Return); the other two stay.
  onboarding->setProperty("offeredBlockTitle", "Set up Import");
  onboarding->setProperty("showsContinueDialog", true);
  ASSERT_TRUE(QTest::qWaitFor(dialogShows, kGateWait));
  ASSERT_NE(visibleItem("dialogButton:Set up Import"), nullptr);
  ASSERT_NE(visibleItem("dialogButton:Back to onboarding"), nullptr);
  QTest::keyClick(&window_, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogShows(); }, kGateWait));
  onboarding->setProperty("showsContinueDialog", true);
  ASSERT_TRUE(QTest::qWaitFor(dialogShows, kGateWait));
  QTest::qWait(400);  // the card settles where it is clicked
  click("dialogButton:Set up Import");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogShows(); }, kGateWait));
  EXPECT_EQ(answers(), (QStringList{"letsGo", "back", "start", "start"}));
  graph_->setProperty("onboarding", QVariant::fromValue<QObject*>(nullptr));
}

// The first-run welcome's Start (or Return) marks the welcome seen and opens the walkthrough's hub,
// and the welcome fades out over 0.2 s; it is the only way out: Escape leaves it in place. The
// welcome has the keyboard as it shows, without a click, and its column eases in, scale and all.
TEST_F(PanelRootWayHomeTest, TheWelcomesStartOpensTheWalkthroughsHub) {
  std::unique_ptr<QObject> access(make(R"qml(
import QtQml
QtObject {
    property bool welcomeSeen: false
    property bool isAskingForAccount: false
    function markWelcomeSeen() { welcomeSeen = true }
    function checkSession() {}
}
)qml"));
  std::unique_ptr<QObject> onboarding(make(R"qml(
import QtQml
QtObject {
    property bool engaged: false
    property bool showsContinueDialog: false
    property bool skipAllowed: true
    property int hubOpenings: 0
    property int skips: 0
    function openHub() { hubOpenings += 1 }
    function skip() { skips += 1 }
}
)qml"));
  graph_->setProperty("onboarding", QVariant::fromValue<QObject*>(onboarding.get()));
  graph_->setProperty("access", QVariant::fromValue<QObject*>(access.get()));
  publish("connected", true);
  const auto welcomeShows = [&] { return visibleItem("welcomeStart") != nullptr; };
  const auto answered = [&](int openings, int skips) {
    return QTest::qWaitFor([&] { return visibleItem("PanelWelcomeOverlay") == nullptr; }, kGateWait) &&
           access->property("welcomeSeen").toBool() && onboarding->property("hubOpenings").toInt() == openings &&
           onboarding->property("skips").toInt() == skips;
  };
  // The column's scale, each value it takes as the welcome first shows.
  std::vector<qreal> scales;
  QMetaObject::Connection scaleWatch;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    QQuickItem* column = visibleItem("welcomeColumn");
    if (column != nullptr && !scaleWatch) {
      scales.push_back(column->scale());
      scaleWatch = QObject::connect(column, &QQuickItem::scaleChanged, [&scales, column] { scales.push_back(column->scale()); });
    }
    return column != nullptr;
  }, kGateWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !scales.empty() && scales.back() == 1.0; }, kGateWait));
  QObject::disconnect(scaleWatch);
  EXPECT_DOUBLE_EQ(scales.front(), 0.985);
  EXPECT_GT(scales.size(), 3u) << "the scale eases to full size rather than jumping";

  QQuickItem* welcome = visibleItem("rootWelcome");
  ASSERT_NE(welcome, nullptr);
  click("welcomeStart");
  EXPECT_TRUE(access->property("welcomeSeen").toBool());
  EXPECT_NE(visibleItem("PanelWelcomeOverlay"), nullptr) << "the welcome fades rather than going at once";
  EXPECT_TRUE(QTest::qWaitFor([&] { return welcome->opacity() > 0 && welcome->opacity() < 1; }, kGateWait));
  EXPECT_TRUE(answered(1, 0)) << "Start";
  window_.requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));

  access->setProperty("welcomeSeen", false);
  ASSERT_TRUE(QTest::qWaitFor(welcomeShows, kGateWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return welcome->opacity() == 1.0; }, kGateWait));
  QTest::keyClick(&window_, Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_NE(visibleItem("PanelWelcomeOverlay"), nullptr) << "Escape is no way out";
  EXPECT_FALSE(access->property("welcomeSeen").toBool());
  EXPECT_EQ(onboarding->property("skips").toInt(), 0);
  QTest::keyClick(&window_, Qt::Key_Return);
  EXPECT_TRUE(answered(2, 0)) << "Return";
  graph_->setProperty("onboarding", QVariant::fromValue<QObject*>(nullptr));
  graph_->setProperty("access", QVariant::fromValue<QObject*>(nullptr));
}

TEST_F(PanelRootWayHomeTest, TheWorkspaceColumnGoesHomeAtOnceOrAfterTheQuestionWithTracksInTheEditor) {
  enter(AppState::organize);
  click("reopenerHomeButton");
  EXPECT_TRUE(eventuallyOn(AppState::dashboard)) << "an empty editor leaves at once";

  enter(AppState::organize);
  model()->setProperty("editorTrackCount", 3);
  click("reopenerHomeButton");
  QQuickItem* leave = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (leave = visibleItem("leaveButton")) != nullptr; }, kGateWait));
  EXPECT_EQ(leave->property("text").toString(), "Clear 3 Tracks and Leave");
  EXPECT_EQ(navigation_.currentState(), AppState::organize) << "nothing leaves before the answer";
  click("keepEditingButton");
  EXPECT_TRUE(QTest::qWaitFor([&] { return visibleItem("leaveButton") == nullptr; }, kGateWait));
  EXPECT_EQ(navigation_.currentState(), AppState::organize) << "Keep Editing stays";
  EXPECT_FALSE(navigation_.isPresentingImportWizard()) << "the answer opened nothing beneath the card";
  click("reopenerHomeButton");
  click("leaveButton");
  EXPECT_TRUE(eventuallyOn(AppState::dashboard));
}

// Home takes a click as soon as it shows: the screen leaving over it gives way to it at once.
TEST_F(PanelRootWayHomeTest, HomeTakesAClickTheMomentItShows) {
  enter(AppState::exportScreen);
  click("barHome");
  ASSERT_EQ(navigation_.currentState(), AppState::dashboard);
  click("chooseExport");
  EXPECT_EQ(navigation_.currentState(), AppState::exportScreen) << "the click on Home's export card was lost";
}

// The root's screens on a clock the test steps.
class PanelRootMotionTest : public PanelRootWayHomeTest {
 protected:
  PanelRootMotionTest() : animationsGoing_(keepQmlAnimationsGoing(engine_)) { frames_.step(100); }

  QQuickItem* layer(const char* state) const {
    return root_->findChild<QQuickItem*>(QStringLiteral("screenLayer:") + QString::fromLatin1(state));
  }
  PanelNavigator* navigator() const {
    return qobject_cast<PanelNavigator*>(model()->property("navigator").value<QObject*>());
  }
  // How far right of its place a layer is drawn.
  static double drawnX(QQuickItem* layer) {
    return layer->mapToScene(QPointF(0, 0)).x() - layer->parentItem()->mapToScene(QPointF(0, 0)).x();
  }

  SteppedFrames frames_;
  std::unique_ptr<QObject> animationsGoing_;
};

// Home's card, the bar's Home button and the tour change the screen. The user's changes slide the
// screen in from the trailing edge (or out to it, over Home, which is there at once) on the
// structural spring, a little past its place and back, settled within a second; with reduce motion
// the screen fades in its place on the same spring. A tour step's screen is there at the next frame
// and the one it leaves gone.
TEST_F(PanelRootMotionTest, TheUsersChangesOfScreenRunOnTheStructuralSpringTheToursLandAtOnce) {
  OnboardingNavigationStep tourOnExport;
  tourOnExport.screen = AppState::exportScreen;
  OnboardingNavigationStep tourOnHome;
  tourOnHome.screen = AppState::dashboard;
  enum class Seen { slidesIn, slidesOut, fadesIn, atOnce };
  struct Change {
    const char* what;
    bool reduce;
    std::function<void()> make;
    const char* moving;
    Seen seen;
    const char* other;
  };
  const std::vector<Change> changes{
      {"Home's export card", false, [&] { click("chooseExport"); }, "export", Seen::slidesIn, "dashboard"},
      {"the bar's Home button", false, [&] { click("barHome"); }, "export", Seen::slidesOut, "dashboard"},
      {"a tour step on export", false, [&] { navigator()->navigateForOnboarding(tourOnExport); }, "export",
       Seen::atOnce, "dashboard"},
      {"a tour step home", false, [&] { navigator()->navigateForOnboarding(tourOnHome); }, "dashboard",
       Seen::atOnce, "export"},
      {"Home's export card with reduce motion", true, [&] { click("chooseExport"); }, "export", Seen::fadesIn,
       "dashboard"},
  };
  ASSERT_NE(navigator(), nullptr);
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    root_->property("theme").value<QObject*>()->setProperty("reduceMotion", change.reduce);
    frames_.step(1500);
    QQuickItem* moving = layer(change.moving);
    QQuickItem* other = layer(change.other);
    ASSERT_NE(moving, nullptr);
    ASSERT_NE(other, nullptr);
    const double width = moving->width();
    change.make();
    frames_.step(16);
    if (change.seen == Seen::atOnce) {
      EXPECT_TRUE(moving->isVisible());
      EXPECT_EQ(drawnX(moving), 0);
      EXPECT_EQ(moving->opacity(), 1);
      EXPECT_FALSE(other->isVisible()) << "the screen left is gone at once";
      continue;
    }
    frames_.step(64);
    ASSERT_TRUE(moving->isVisible());
    const double x = drawnX(moving);
    const double opacity = moving->opacity();
    if (change.seen == Seen::slidesOut) {
      EXPECT_TRUE(other->isVisible() && other->opacity() == 1) << "Home is there at once, beneath";
    }
    if (change.seen == Seen::fadesIn) {
      EXPECT_EQ(x, 0) << "in its place";
      EXPECT_GT(opacity, 0.05);
      EXPECT_LT(opacity, 0.95);
    } else {
      EXPECT_EQ(opacity, 1) << "whole while it slides";
      EXPECT_GT(x, 0.05 * width);
      EXPECT_LT(x, 0.95 * width);
    }
    // Past its end and back: an underdamped spring, not a timed ease.
    double least = x;
    double most = x;
    for (int t = 80; t < 1000; t += 16) {
      frames_.step(16);
      least = std::min(least, drawnX(moving));
      most = std::max(most, drawnX(moving));
    }
    if (change.seen == Seen::slidesIn) {
      EXPECT_LT(least, -0.005 * width) << "a little past its place";
    }
    if (change.seen == Seen::slidesOut) {
      EXPECT_GT(most, 1.005 * width) << "a little past the edge";
    }
    EXPECT_EQ(moving->isVisible(), change.seen != Seen::slidesOut) << "settled within a second";
    if (moving->isVisible()) {
      EXPECT_EQ(drawnX(moving), 0);
      EXPECT_EQ(moving->opacity(), 1);
    }
    EXPECT_EQ(other->isVisible(), change.seen == Seen::slidesOut);
  }
  root_->property("theme").value<QObject*>()->setProperty("reduceMotion", false);
}

// The sign-in card fades in and out over 0.2 s easing out: a third of the way in it is about half
// there (an ease-in-out would be a fifth of the way), and whole at 0.2 s.
TEST_F(PanelRootMotionTest, TheSignInCardFadesEasingOut) {
  std::unique_ptr<QObject> access(make(R"qml(
import QtQml
QtObject {
    property bool welcomeSeen: true
    property bool isAskingForAccount: false
    function checkSession() {}
    function dismissAccountRequest() { isAskingForAccount = false }
}
)qml"));
  graph_->setProperty("access", QVariant::fromValue<QObject*>(access.get()));
  QQuickItem* card = root_->findChild<QQuickItem*>(QStringLiteral("rootSignIn"));
  ASSERT_NE(card, nullptr);
  for (const bool asking : {true, false}) {
    SCOPED_TRACE(asking ? "in" : "out");
    access->setProperty("isAskingForAccount", asking);
    frames_.step(64);
    const double shown = asking ? card->opacity() : 1 - card->opacity();
    EXPECT_GT(shown, 0.4);
    EXPECT_LT(shown, 0.8);
    frames_.step(150);
    EXPECT_EQ(card->opacity(), asking ? 1 : 0);
  }
  graph_->setProperty("access", QVariant::fromValue<QObject*>(nullptr));
}

// A message for the toast brings the capsule up from the bottom: the accent check symbol before
// the message, and the fade on the same ease-out as the rise (as far faded in as risen at every
// frame, both ahead of a steady pace) over 0.25 s; its dismissal takes it down the same way.
TEST_F(PanelRootMotionTest, TheToastRisesWithItsCheckSymbolFadingOnTheSameEaseOut) {
  QObject* host = root_->findChild<QObject*>(QStringLiteral("rootSheets"))->property("host").value<QObject*>();
  auto* sheets = qobject_cast<PanelSheets*>(host->property("sheets").value<QObject*>());
  ASSERT_NE(sheets, nullptr);
  QQuickItem* toast = root_->findChild<QQuickItem*>(QStringLiteral("CommitToast"));
  ASSERT_NE(toast, nullptr);
  // How far below its place the toast is drawn.
  const auto lowered = [&] {
    return toast->mapToScene(QPointF(0, 0)).y() - toast->parentItem()->mapToScene(QPointF(0, 0)).y() - toast->y();
  };
  for (const bool showing : {true, false}) {
    SCOPED_TRACE(showing ? "in" : "out");
    if (showing) {
      sheets->setCommitMessage("Committed 12 tracks");
    } else {
      sheets->dismissToast();
    }
    for (int t = 16; t <= 240; t += 16) {
      frames_.step(16);
      const double faded = showing ? toast->opacity() : 1 - toast->opacity();
      const double risen = showing ? 1 - lowered() / 40 : lowered() / 40;
      EXPECT_NEAR(faded, risen, 0.03) << t << " ms";
      if (t == 64) {
        EXPECT_GT(faded, 0.3) << "an ease-out is ahead of a steady pace";
      }
    }
    frames_.step(48);
    EXPECT_EQ(toast->isVisible(), showing);
    if (!showing) continue;
    EXPECT_EQ(toast->opacity(), 1);
    const QQuickItem* symbol = ::testsupport::findQuickItem(toast, QStringLiteral("toastSymbol"));
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->property("symbol").toString(), "checkmark.circle.fill");
    const QColor accent = root_->property("theme").value<QObject*>()->property("accent").value<QColor>();
    EXPECT_EQ(symbol->property("color").value<QColor>(), accent);
  }
}

// A fresh view counts as regular until it is laid out; then its content area's width classifies it,
// a narrower class at once and a wider one only well past the threshold.
TEST_F(PanelRootViewTest, TheContentAreaMeasuresItsWidthClass) {
  struct Step {
    double width;
    LayoutWidth expected;
  };
  const std::vector<Step> steps{{1200, LayoutWidth::regular},
                                {1150, LayoutWidth::compact},
                                {1200, LayoutWidth::compact},
                                {1240, LayoutWidth::regular}};
  std::unique_ptr<QQuickItem> fresh(qobject_cast<QQuickItem*>(make(kRootView)));
  ASSERT_NE(fresh, nullptr);
  auto* measured = qobject_cast<PanelLayoutWidth*>(
      fresh->property("model").value<QObject*>()->property("layoutWidth").value<QObject*>());
  ASSERT_NE(measured, nullptr);
  EXPECT_EQ(measured->layoutWidth(), LayoutWidth::regular);
  fresh->setParentItem(window_.contentItem());
  fresh->setHeight(765);
  for (const Step& step : steps) {
    fresh->setWidth(step.width);
    EXPECT_EQ(measured->width(), step.width);
    EXPECT_EQ(measured->layoutWidth(), step.expected) << step.width;
  }
}

// A window the panel fills on its own grows once, to the working width (or the screen's free
// width), and is left alone after; a window the panel takes only part of, and a sheet, never grow.
TEST_F(PanelRootViewTest, AWindowThePanelFillsGrowsOnce) {
  const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
  struct Row {
    const char* what;
    int windowWidth;
    bool sheet;
    bool grows;
  };
  const std::vector<Row> rows{
      {"a window the panel fills", 342, false, true},
      {"a window the panel is docked in", 700, false, false},
      {"a sheet the panel fills", 342, true, false},
  };
  for (const Row& row : rows) {
    QQuickWindow window;
    if (row.sheet) window.setTransientParent(&window_);
    window.resize(row.windowWidth, 700);
    std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem*>(make(kRootView)));
    ASSERT_NE(view, nullptr);
    view->setSize(QSizeF(342, 700));
    // The undocked panel follows its window's width.
    QObject::connect(&window, &QWindow::widthChanged, view.get(), [&](int width) {
      if (row.windowWidth == 342) view->setWidth(width);
    });
    view->setParentItem(window.contentItem());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window)) << row.what;
    // The working width, and the least content height (taller than the window was).
    const QSize grown(std::min(1250, free.width()), std::min(free.height(), 726));
    if (row.grows) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return window.size() == grown; }, kGateWait))
          << row.what << ": " << window.width() << "x" << window.height();
      // The user's own resizing afterwards stands.
      window.resize(500, 650);
      EXPECT_TRUE(QTest::qWaitFor([&] { return window.size() == QSize(500, 650); }, kGateWait)) << row.what;
      QCoreApplication::processEvents();
      EXPECT_EQ(window.size(), QSize(500, 650)) << row.what;
    } else {
      QCoreApplication::processEvents();
      EXPECT_EQ(window.size(), QSize(row.windowWidth, 700)) << row.what;
    }
    view.reset();
  }
}

}  // namespace
}  // namespace orvin2
