// The walkthrough's views over a panel as a user meets them, on the real QML module in an offscreen
// window, with the real walkthrough state, its panel root and the panel's clock on virtual time:
// the hub's welcome and intro, a column's click starting its flow, the tour's card and spotlight, a
// scroll view following the step's target (its wait, its eased glide and where the target rests),
// Escape ending the walk from a text field without reaching it, the finale's and the prompt
// card's keys, a settings step that waits for a sidebar pick, the workspace's tour stepping aside
// for the question before a run, two panels of which the last shown owns the walk, the card's demo-material row over
// real demo material, and its Pro Tools readiness row on a walk that keeps the Pro Tools check steps:
// the notice, the status line and its probe, and the demo-session autopilot over the packs the
// demo-material tool builds, served by the web application stand-in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFont>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Orvin2PanelUI/Controls/ControlClock.h"
#include "Orvin2PanelUI/CoreExtensions/PanelTheme.h"
#include "Orvin2PanelUI/Onboarding/DemoMaterials.h"
#include "Orvin2PanelUI/Onboarding/GuidedTourModel.h"
#include "Orvin2PanelUI/Onboarding/OnboardingAnchorRegistry.h"
#include "Orvin2PanelUI/Onboarding/OnboardingAppCursorModel.h"
#include "Orvin2PanelUI/Onboarding/OnboardingCatalog.h"
#include "Orvin2PanelUI/Onboarding/OnboardingHubModel.h"
#include "Orvin2PanelUI/Onboarding/OnboardingLayout.h"
#include "Orvin2PanelUI/Onboarding/OnboardingSpotlightVeil.h"
#include "Orvin2PanelUI/Onboarding/PanelOnboarding.h"
#include "Orvin2PanelUI/Onboarding/PresenterPanel.h"
#include "Orvin2PanelUI/PanelCore/PanelNavigation.h"
#include "Orvin2PanelUI/PanelCore/PanelNavigator.h"
#include "Orvin2PanelUI/PanelShell/PanelOnboardingRoot.h"
#include "Platform/Coding/RawValueEnumeration.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Defaults/Defaults.h"
#include "Platform/Logging/LogCapture.h"
#include "Platform/Http/CurlHttpClient.h"
#include "StandIns/WebApp/WebAppStandIn.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelClockTimers.h"
#include "tests/Orvin2PanelUI/Controls/SteppedFrames.h"
#include "tests/Orvin2PanelUI/Screens/Processing/QueueScreenTestJobs.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/OneShotGate.h"
#include "tests/Support/QtEventLoopDriver.h"
#include "tests/Support/QuickItems.h"
#include "tests/Support/TemporaryFolder.h"

// The panel's QML module is imported once for the program, by the anchors' tests.

// Texts in failure messages as they read.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace orvin2 {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
constexpr int kViewWait = 5000;

// A panel: the home screen with a text field under the walkthrough's overlay, over one surface's
// anchor registry.
constexpr const char* kPanel = R"qml(
import QtQuick
import Orvin2.Panel
Item {
    id: panel
    width: 1300; height: 800
    property QtObject walk
    property QtObject clock
    property QtObject theme
    property string typed: ""
    // The workflows Home's cards were chosen for, in order.
    property var chosen: []
    readonly property alias registry: frames
    OnboardingAnchor.registry: frames
    OnboardingAnchorRegistry { id: frames }
    Rectangle {
        objectName: "settingsButton"
        OnboardingAnchor.id: "chromeSettingsButton"
        x: 1200; y: 8; width: 80; height: 24
    }
    HomeView {
        y: 40; width: parent.width; height: parent.height - 40; layoutWidth: 0; theme: panel.theme
        onChosen: (workflow) => panel.chosen = panel.chosen.concat([workflow])
    }
    TextInput {
        objectName: "field"
        x: 10; y: 10; width: 200; height: 20
        Keys.onPressed: (event) => panel.typed += event.key === Qt.Key_Escape ? "<esc>" : event.text
    }
    PanelOnboardingOverlay {
        objectName: "overlay"
        anchors.fill: parent
        theme: panel.theme
        onboarding: panel.walk
        registry: frames
        clock: panel.clock
    }
}
)qml";

// What the panel's file revealer was asked to show, and what it answers.
struct RevealRecord {
  std::vector<std::vector<std::filesystem::path>> asked;
  bool shows = true;
};

// One panel instance: its navigation, queue and onboarding root over the process's walkthrough.
struct TestPanel {
  TestPanel(const std::shared_ptr<PanelOnboarding>& walk, std::shared_ptr<DemoMaterials> demo, RevealRecord& reveals,
            OnboardingProTools proTools)
      : navigator(navigation, {}),
        root(PanelOnboardingRoot::Services{
            .onboarding = walk,
            .navigation = navigation,
            .navigator = navigator,
            .queue = queue,
            .demoMaterials = std::move(demo),
            .revealFiles = [&reveals](const std::vector<std::filesystem::path>& files, std::function<void(bool)> done) {
              reveals.asked.push_back(files);
              done(reveals.shows);
            },
            .proTools = std::move(proTools)}) {}
  PanelNavigation navigation;
  PanelNavigator navigator;
  queuetest::RecordingQueue queue;
  PanelOnboardingRoot root;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> view;
};

class OnboardingViewsTest : public ::testing::Test {
 protected:
  OnboardingViewsTest() {
    walk = std::make_shared<PanelOnboarding>(suite, [](std::function<void()> later) {
                                               QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(later),
                                                                         Qt::QueuedConnection);
                                             });
  }

  // Makes a panel (`qml`, the home screen's unless told) and brings it on screen, as the host shows
  // one.
  TestPanel& show(const char* qml = kPanel) {
    panels.push_back(std::make_unique<TestPanel>(walk, demo, reveals, proTools));
    TestPanel& panel = *panels.back();
    QQmlComponent component(&engine);
    component.setData(qml, QUrl());
    panel.view.reset(qobject_cast<QQuickItem*>(component.create()));
    EXPECT_NE(panel.view, nullptr) << component.errorString().toStdString();
    panel.view->setProperty("theme", QVariant::fromValue<QObject*>(&theme));
    panel.view->setProperty("clock", QVariant::fromValue<QObject*>(&clock));
    panel.view->setProperty("walk", QVariant::fromValue<QObject*>(&panel.root));
    panel.window.resize(1300, 800);
    panel.view->setParentItem(panel.window.contentItem());
    panel.window.show();
    panel.window.requestActivate();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&panel.window));
    panel.root.cameOnScreen();
    return panel;
  }
  OnboardingState& state() { return walk->state(); }
  // A rectangle the tour model hands QML (a cutout), as a map of x, y, width and height.
  static QRectF rectOf(const QVariantMap& map) {
    return QRectF(map.value("x").toDouble(), map.value("y").toDouble(), map.value("width").toDouble(),
                  map.value("height").toDouble());
  }
  // Walks each of `blocks` from its first step to its end, calling `check` on every step that
  // `skipped` leaves (a fatal failure in it ends the walk); the number of steps checked.
  int walkSteps(const std::vector<OnboardingBlock>& blocks, const std::function<bool(const OnboardingStep&)>& skipped,
                const std::function<void(const OnboardingStep&)>& check) {
    int checked = 0;
    for (const OnboardingBlock& block : blocks) {
      state().start(block);
      for (int guard = 0; guard < 40 && state().activeBlock() && state().activeBlock()->id == block.id; ++guard) {
        if (state().currentStep() == nullptr) {
          ADD_FAILURE() << "no current step in " << block.id;
          return checked;
        }
        const OnboardingStep step = *state().currentStep();
        if (!skipped(step)) {
          SCOPED_TRACE(step.id);
          check(step);
          if (::testing::Test::HasFatalFailure()) return checked;
          ++checked;
        }
        state().next();
      }
    }
    return checked;
  }
  // A `T` made from `qml`, which imports the panel's module; null (and a failure) when it does not load.
  template <class T>
  std::unique_ptr<T> make(const char* qml) {
    QQmlComponent component(&engine);
    component.setData(qml, QUrl());
    std::unique_ptr<T> made(qobject_cast<T*>(component.create()));
    EXPECT_NE(made, nullptr) << component.errorString().toStdString();
    return made;
  }
  static QQuickItem* item(TestPanel& panel, const char* name) {
    return testsupport::findVisibleQuickItem(panel.view.get(), QString::fromLatin1(name));
  }
  static void click(TestPanel& panel, QQuickItem* target) {
    ASSERT_NE(target, nullptr);
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(&panel.window, Qt::LeftButton, {}, centre.toPoint());
  }
  // Moves the panel's clock on by `by`, stopping at each timer's deadline on the way and letting
  // its callback run (which may start the next timer) before going on. It goes a quarter of a
  // second at most at a time, as the hub's intro ticks: where several timers run at once (the
  // intro's and its demo cursor's), a moment with none asleep yet must not carry the clock past the
  // intro's next tick.
  void advance(platform::Clock::Duration by) {
    constexpr platform::Clock::Duration kStep = std::chrono::milliseconds(250);
    for (; by > kStep && clock.timers().pendingCount() > 0; by -= kStep) testsupport::advanceClockTimers(time, kStep);
    testsupport::advanceClockTimers(time, by);
  }
  QObject* hub(TestPanel& panel) {
    QQuickItem* view = item(panel, "OnboardingHubView");
    return view ? view->property("model").value<QObject*>() : nullptr;
  }
  QStringList columns(TestPanel& panel) {
    QStringList ids;
    QObject* model = hub(panel);
    if (model == nullptr) return ids;
    for (const QVariant& column : model->property("columns").toList()) ids << column.toMap().value("blockID").toString();
    return ids;
  }

  platform::VirtualClock time;
  ControlClock clock{time};
  PanelTheme theme;
  QQmlEngine engine;
  std::shared_ptr<platform::Defaults> suite =
      std::make_shared<platform::Defaults>(platform::Defaults::inMemory("com.example.tour"));
  std::shared_ptr<PanelOnboarding> walk;
  // The process's demo material, when a test makes it before showing a panel.
  std::shared_ptr<DemoMaterials> demo;
  RevealRecord reveals;
  // The panel's Pro Tools, when a test fills it before showing a panel.
  OnboardingProTools proTools;
  std::vector<std::unique_ptr<TestPanel>> panels;
};

TEST_F(OnboardingViewsTest, TheHubWelcomesThenPlaysItsIntroAndAColumnsClickStartsItsFlow) {
  TestPanel& panel = show();
  state().openHub();
  ASSERT_TRUE(QTest::qWaitFor([&] { return item(panel, "hubWelcome") != nullptr; }, kViewWait));
  EXPECT_EQ(item(panel, "hubPicker"), nullptr);
  advance(1500ms);
  EXPECT_EQ(state().hubPhase(), OnboardingState::HubPhase::welcome) << "the welcome dwells 1.55 s";
  advance(300ms);
  EXPECT_EQ(state().hubPhase(), OnboardingState::HubPhase::welcome) << "then hands over in 0.28 s";
  advance(250ms);
  ASSERT_TRUE(QTest::qWaitFor([&] { return state().hubPhase() == OnboardingState::HubPhase::chooseFlow; }, kViewWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return item(panel, "hubPicker") != nullptr; }, kViewWait));

  // Until 39 s the intro shows only the column it talks about, without its chip, the demo cursor
  // working on it for as long as the cue lasts: on the whole column, on one of its zones, or
  // walking its zones.
  QObject* model = hub(panel);
  EXPECT_TRUE(model->property("introPlaying").toBool());
  // No intro clip here: the presenter shows the clip's look with its placeholder and label.
  EXPECT_TRUE(walk->presenterOverlay()->presented());
  EXPECT_EQ(walk->presenterOverlay()->style(), PresenterStyle::full);
  ASSERT_TRUE(QTest::qWaitFor([&] { return item(panel, "presenterLabel") != nullptr; }, kViewWait))
      << "the placeholder card, not the lens";
  EXPECT_EQ(item(panel, "presenterLabel")->property("text").toString(), "VIDEO");
  EXPECT_EQ(item(panel, "presenterMiniLens"), nullptr);
  EXPECT_EQ(columns(panel), QStringList{}) << "no column before the first cue";
  EXPECT_TRUE(model->property("cutouts").toList().isEmpty()) << "the veil is a plain dimming";
  EXPECT_FALSE(model->property("unlocked").toBool());
  EXPECT_EQ(item(panel, "hubCursor"), nullptr);
  const struct {
    std::chrono::milliseconds at;  // into the intro
    const char* column;
    const char* stepID;
    const char* gesture;
    double budget;
    int zones;                // the cursor's highlight's
    const char* onZone;       // the column's zone the cursor's cut-out is, or none for the column's
  } cues[] = {
      {14s, "import", "hub-import-all", "select", 3.0, 0, nullptr},
      {17s, "import", "hub-import-workflowDropZone", "click", 2.4, 0, "workflowDropZone"},
      {20s, "organize", "hub-organize-all", "select", 3.7, 0, nullptr},
      {23s, "organize", "hub-organize-organizePTStatus", "click", 2.9, 0, "organizePTStatus"},
      {26s, "organize", "hub-organize-organizeOpenSession", "click", 3.5, 0, "organizeOpenSession"},
      {30s, "export", "hub-export-walk", "click", 10.5, 2, nullptr},
  };
  std::chrono::milliseconds into{0};
  for (const auto& cue : cues) {
    SCOPED_TRACE(cue.stepID);
    advance(cue.at - into);
    into = cue.at;
    ASSERT_TRUE(QTest::qWaitFor([&] { return columns(panel) == QStringList{cue.column}; }, kViewWait))
        << columns(panel).join(",").toStdString();
    EXPECT_EQ(model->property("cutouts").toList().size(), 1) << "one hole, over the column shown";
    EXPECT_EQ(item(panel, (std::string("hubChip:") + cue.column).c_str()), nullptr) << "no chip before the reveal";
    EXPECT_EQ(model->property("headerText").toString(), "Import, organize, and export");
    QQuickItem* cursorView = item(panel, "hubCursor");
    ASSERT_NE(cursorView, nullptr);
    QObject* cursor = cursorView->property("model").value<QObject*>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return cursor->property("running").toBool(); }, kViewWait))
        << cursor->property("taskKey").toString().toStdString();
    EXPECT_EQ(cursor->property("taskKey").toString().section('#', 0, 1),
              QStringLiteral("%1#%2").arg(QLatin1String(cue.stepID), QLatin1String(cue.gesture)));
    EXPECT_NEAR(cursor->property("budget").toDouble(), cue.budget, 1e-9) << "the cue's length";
    const QVariantMap column = model->property("columns").toList().front().toMap();
    QVariantMap expected = column;
    for (const QVariant& zone : column.value("zones").toList()) {
      if (cue.onZone == nullptr || zone.toMap().value("id").toString() != QLatin1String(cue.onZone)) continue;
      expected = zone.toMap();
      expected["x"] = column.value("x").toDouble() + expected.value("x").toDouble();
      expected["y"] = column.value("y").toDouble() + expected.value("y").toDouble();
    }
    if (cue.onZone != nullptr) {
      ASSERT_NE(expected, column) << "the home screen measures the zone " << cue.onZone;
    }
    const QVariantMap cutout = cursor->property("cutout").toMap();
    for (const char* field : {"x", "y", "width", "height"}) {
      EXPECT_NEAR(cutout.value(field).toDouble(), expected.value(field).toDouble(), 0.01) << field;
    }
    EXPECT_EQ(cursor->property("zones").toList().size(), cue.zones);
  }

  // From 39 s on every column shows with its chip, the cursor goes, and the intro counts as seen.
  for (int tick = 0; tick < 200 && !state().introSeen(); ++tick) advance(250ms);
  ASSERT_TRUE(QTest::qWaitFor([&] { return columns(panel).size() == 3; }, kViewWait));
  EXPECT_EQ(columns(panel), (QStringList{"import", "organize", "export"}));
  EXPECT_TRUE(state().introSeen());
  EXPECT_TRUE(model->property("unlocked").toBool());
  EXPECT_EQ(model->property("cutouts").toList().size(), 3);
  EXPECT_EQ(item(panel, "hubCursor"), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return item(panel, "hubChip:import") != nullptr; }, kViewWait)) << "its chip fades in";
  EXPECT_EQ(item(panel, "hubChip:import")->findChild<QQuickItem*>("hubChipText")->property("text").toString(),
            QString::fromStdString(OnboardingCatalog::importFlow().title) +
                QStringLiteral(" \u00B7 %1 min").arg(OnboardingCatalog::importFlow().minutes));

  // Each column lies over its home-screen section.
  const QVariantMap importColumn = hub(panel)->property("columns").toList().front().toMap();
  QQuickItem* section = testsupport::findQuickItem(panel.view.get(), "importSection");
  const QRectF frame = section->mapRectToScene(QRectF(0, 0, section->width(), section->height()));
  EXPECT_NEAR(importColumn.value("x").toDouble() + importColumn.value("width").toDouble() / 2, frame.center().x(), 6);
  EXPECT_NEAR(importColumn.value("y").toDouble() + importColumn.value("height").toDouble() / 2, frame.center().y(), 6);
  EXPECT_GE(importColumn.value("width").toDouble(), frame.width());

  click(panel, item(panel, "hubColumn:import"));
  ASSERT_TRUE(state().activeBlock());
  EXPECT_EQ(state().activeBlock()->id, "import");
  EXPECT_EQ(state().currentStep()->id, "import-1");
  ASSERT_TRUE(QTest::qWaitFor([&] { return item(panel, "tourCard") != nullptr; }, kViewWait));
  EXPECT_EQ(item(panel, "OnboardingHubView"), nullptr);
  EXPECT_EQ(item(panel, "tourTitle")->property("text").toString(),
            QString::fromStdString(OnboardingCatalog::importFlow().steps.front().title));
}

// The hub's motion on a frame clock the test steps, its timers on the panel's clock: the welcome
// card grows in from 0.985 as it fades in; at the hand-over the picker fades in while the header's
// mark and title glide from the card's into their own places. With reduce motion the card shows at
// once and the picker replaces it without a glide.
TEST_F(OnboardingViewsTest, TheHubsWelcomeCardGrowsInAndItsMarkAndTitleGlideIntoThePickersHeader) {
  for (const bool reduce : {false, true}) {
    SCOPED_TRACE(reduce ? "reduce motion" : "motion");
    state().dismissOnboarding();
    panels.clear();
    SteppedFrames frames;
    const std::unique_ptr<QObject> keepGoing = keepQmlAnimationsGoing(engine);
    theme.setReduceMotion(reduce);
    TestPanel& panel = show();
    state().openHub();
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(panel, "hubWelcomeCard") != nullptr; }, kViewWait));
    QQuickItem* card = item(panel, "hubWelcomeCard");
    frames.step(100);
    if (reduce) {
      EXPECT_EQ(card->scale(), 1);
      EXPECT_EQ(card->opacity(), 1);
    } else {
      EXPECT_GT(card->scale(), 0.985);
      EXPECT_LT(card->scale(), 1) << "still growing 0.1 s in";
      EXPECT_GT(card->opacity(), 0);
      EXPECT_LT(card->opacity(), 1);
    }
    frames.step(400);
    EXPECT_EQ(card->scale(), 1);
    EXPECT_EQ(card->opacity(), 1);
    const auto sceneFrame = [](QQuickItem* each) { return each->mapRectToScene(QRectF(0, 0, each->width(), each->height())); };

    advance(1550ms);
    if (!reduce) frames.step(300);  // the card fades, sinks and shrinks
    // Where the card's mark and title stand as the phase changes.
    const QRectF markAtCard = sceneFrame(testsupport::findQuickItem(panel.view.get(), "hubWelcomeMark"));
    const QRectF titleAtCard = sceneFrame(testsupport::findQuickItem(panel.view.get(), "hubWelcomeTitle"));
    if (!reduce) advance(300ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().hubPhase() == OnboardingState::HubPhase::chooseFlow; }, kViewWait));
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(panel, "hubHeaderMark") != nullptr; }, kViewWait));
    QQuickItem* mark = item(panel, "hubHeaderMark");
    QQuickItem* title = item(panel, "hubHeaderText");
    frames.step(16);
    const QRectF markEarly = sceneFrame(mark);
    const QRectF titleEarly = sceneFrame(title);
    frames.step(194);
    const QRectF markHalfway = sceneFrame(mark);
    frames.step(400);
    const QRectF markInHeader = sceneFrame(mark);
    const QRectF titleInHeader = sceneFrame(title);
    EXPECT_NEAR(markInHeader.height(), 28, 0.01);
    EXPECT_LT(markInHeader.bottom(), markAtCard.top()) << "the header lies above the card";
    if (reduce) {
      EXPECT_EQ(markEarly, markInHeader) << "in place at once";
      EXPECT_EQ(titleEarly, titleInHeader);
      EXPECT_EQ(item(panel, "hubWelcome"), nullptr) << "the welcome gone at once";
      continue;
    }
    EXPECT_NEAR(markEarly.center().x(), markAtCard.center().x(), 2) << "starts where the card's mark stood";
    EXPECT_NEAR(markEarly.center().y(), markAtCard.center().y(), 2);
    EXPECT_NEAR(markEarly.height(), markAtCard.height(), 1);
    EXPECT_NEAR(titleEarly.center().y(), titleAtCard.center().y(), 2) << "and the title where the card's";
    EXPECT_NEAR(titleEarly.height(), titleAtCard.height(), 1);
    EXPECT_LT(markHalfway.center().y(), markAtCard.center().y() - 10) << "on its way up";
    EXPECT_GT(markHalfway.center().y(), markInHeader.center().y() + 10);
    EXPECT_GT(markHalfway.height(), markInHeader.height());
    EXPECT_LT(markHalfway.height(), markAtCard.height());
    EXPECT_EQ(item(panel, "hubWelcome"), nullptr) << "the welcome faded out with the phase change";
  }
}

// The picker's stage on the stepped frame clock, the intro on the panel's clock: each change of the
// dimming (plain, the cued column's hole, every column's holes) cross-fades its layers over 0.5 s,
// so a newly cued column's hole fades in where it is rather than the last one moving there; the
// columns fade in and out with it; at the reveal the chips follow 0.15 s later over 0.45 s; a
// column's hover eases in over 0.15 s. With reduce motion each lands at once.
TEST_F(OnboardingViewsTest, TheHubsStageCrossFadesItsDimmingAndColumnsAndEasesTheChipsAndTheHover) {
  for (const bool reduce : {false, true}) {
    SCOPED_TRACE(reduce ? "reduce motion" : "motion");
    state().resetAll();
    state().dismissOnboarding();
    panels.clear();
    SteppedFrames frames;
    const std::unique_ptr<QObject> keepGoing = keepQmlAnimationsGoing(engine);
    theme.setReduceMotion(reduce);
    TestPanel& panel = show();
    state().openHub();
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(panel, "hubWelcome") != nullptr; }, kViewWait));
    advance(1550ms);
    if (!reduce) advance(300ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(panel, "hubPicker") != nullptr; }, kViewWait));
    frames.step(500);
    // A click in a corner of the dimming, which takes it: the pointer starts there, whatever an
    // earlier test left pressed or hovered.
    QTest::mouseClick(&panel.window, Qt::LeftButton, {}, QPoint(5, 790));
    // How much of a layer or column shows: its opacity while it is on screen, else nothing.
    const auto shown = [&](const QString& name) {
      QQuickItem* found = testsupport::findQuickItem(panel.view.get(), name);
      return found != nullptr && found->isVisible() ? found->opacity() * found->parentItem()->opacity() : 0.0;
    };
    const auto dimming = [&](const char* form) { return shown(QStringLiteral("hubDimming:") + QLatin1String(form)); };
    const auto column = [&](const char* block) { return shown(QStringLiteral("hubColumn:") + QLatin1String(block)); };
    EXPECT_EQ(dimming("plain"), 1) << "a plain dimming before the first cue";
    EXPECT_EQ(dimming("cue:import"), 0);

    // Each step of the intro: the dimming forms and the columns going out and coming in, at the
    // start of the change, half way through its 0.5 s and once it is over.
    const struct {
      std::chrono::milliseconds to;  // into the intro: where its cue begins
      const char* dimmingOut;
      const char* dimmingIn;
      const char* columnOut;  // none: nothing goes
      const char* columnIn;
    } changes[] = {
        {13s, "plain", "cue:import", nullptr, "import"},
        {18500ms, "cue:import", "cue:organize", "import", "organize"},
        {28500ms, "cue:organize", "cue:export", "organize", "export"},
    };
    std::chrono::milliseconds into{0};
    for (const auto& change : changes) {
      SCOPED_TRACE(change.dimmingIn);
      advance(change.to - into);
      into = change.to;
      ASSERT_TRUE(QTest::qWaitFor([&] { return hub(panel)->property("dimming").toString() == change.dimmingIn; }, kViewWait));
      const auto look = [&](double out, double in, double tolerance, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_NEAR(dimming(change.dimmingOut), out, tolerance);
        EXPECT_NEAR(dimming(change.dimmingIn), in, tolerance);
        if (change.columnOut != nullptr) EXPECT_NEAR(column(change.columnOut), out, tolerance);
        EXPECT_NEAR(column(change.columnIn), in, tolerance);
      };
      frames.step(16);
      if (reduce) {
        look(0, 1, 0, "at once");
        continue;
      }
      look(1, 0, 0.05, "at the start");
      if (change.columnOut != nullptr) {
        // The old hole stays over its own column as it fades.
        QQuickItem* fading =
            testsupport::findQuickItem(panel.view.get(), QStringLiteral("hubDimming:") + QLatin1String(change.dimmingOut));
        QQuickItem* left =
            testsupport::findQuickItem(panel.view.get(), QStringLiteral("hubColumn:") + QLatin1String(change.columnOut));
        ASSERT_NE(fading, nullptr);
        ASSERT_NE(left, nullptr);
        const QVariantList holes = fading->property("cutouts").toList();
        ASSERT_EQ(holes.size(), 1);
        EXPECT_NEAR(holes.front().toMap().value("x").toDouble(), left->x(), 0.01);
      }
      frames.step(234);
      look(0.5, 0.5, 0.1, "half way");
      frames.step(266);
      look(0, 1, 0, "at the end");
    }

    // The reveal: every column's holes, the two other columns fading in; the chips 0.15 s later.
    for (int tick = 0; tick < 200 && !state().introSeen(); ++tick) advance(250ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hub(panel)->property("dimming").toString() == "unlocked"; }, kViewWait));
    // The chip of the column that stays, so that its own fade is what shows.
    const auto chip = [&] { return shown("hubChip:export"); };
    frames.step(16);
    if (reduce) {
      EXPECT_EQ(dimming("unlocked"), 1);
      EXPECT_EQ(dimming("cue:export"), 0);
      EXPECT_EQ(column("import"), 1);
      EXPECT_EQ(chip(), 1) << "at once";
    } else {
      EXPECT_NEAR(dimming("unlocked"), 0, 0.05);
      EXPECT_NEAR(dimming("cue:export"), 1, 0.05);
      EXPECT_NEAR(column("import"), 0, 0.05);
      EXPECT_EQ(column("export"), 1) << "the cued column stays";
      EXPECT_EQ(chip(), 0);
      frames.step(118);
      EXPECT_EQ(chip(), 0) << "the chips wait 0.15 s";
      frames.step(116);  // 0.25 s in
      EXPECT_NEAR(dimming("unlocked"), 0.5, 0.1);
      EXPECT_NEAR(column("import"), 0.5, 0.1);
      frames.step(125);  // 0.375 s in: half way through the chips' 0.45 s
      EXPECT_NEAR(chip(), 0.5, 0.1);
      frames.step(250);
      EXPECT_EQ(dimming("unlocked"), 1);
      EXPECT_EQ(dimming("cue:export"), 0);
      EXPECT_EQ(column("import"), 1);
      EXPECT_EQ(chip(), 1);
    }
    QQuickItem* revealed = testsupport::findQuickItem(panel.view.get(), "hubDimming:unlocked");
    ASSERT_NE(revealed, nullptr);
    EXPECT_EQ(revealed->property("cutouts").toList().size(), 3);

    // Hovering a column raises it by 1.008 and its chip by 1.035, easing out over 0.15 s.
    QQuickItem* hovered = item(panel, "hubColumn:import");
    QQuickItem* hoveredChip = item(panel, "hubChip:import");
    ASSERT_NE(hovered, nullptr);
    ASSERT_NE(hoveredChip, nullptr);
    QTest::mouseMove(&panel.window, hovered->mapToScene(QPointF(hovered->width() / 2, hovered->height() / 2)).toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return hub(panel)->property("hoveredBlock").toString() == "import"; }, kViewWait));
    frames.step(16);
    if (reduce) {
      EXPECT_DOUBLE_EQ(hovered->scale(), 1.008);
      EXPECT_DOUBLE_EQ(hoveredChip->scale(), 1.035);
    } else {
      EXPECT_GT(hovered->scale(), 1);
      EXPECT_LT(hovered->scale(), 1.004);
      frames.step(59);  // half way
      EXPECT_GT(hovered->scale(), 1.004);
      EXPECT_LT(hovered->scale(), 1.008);
      EXPECT_GT(hoveredChip->scale(), 1.0175);
      frames.step(100);
      EXPECT_DOUBLE_EQ(hovered->scale(), 1.008);
      EXPECT_DOUBLE_EQ(hoveredChip->scale(), 1.035);
    }
    QTest::mouseMove(&panel.window, QPoint(5, 790));
    frames.step(200);
    EXPECT_DOUBLE_EQ(hovered->scale(), 1);
  }
}

TEST_F(OnboardingViewsTest, TheTourCutsItsSpotlightAroundTheStepsControlAndKeepsTheCardOffIt) {
  TestPanel& panel = show();
  state().start(OnboardingCatalog::importFlow());
  ASSERT_EQ(state().currentStep()->anchor, OnboardingAnchorID::startImportColumn);
  ASSERT_TRUE(QTest::qWaitFor([&] { return item(panel, "tourCard") != nullptr; }, kViewWait));
  QQuickItem* overlay = testsupport::findQuickItem(panel.view.get(), "GuidedTourOverlay");
  QObject* tour = overlay->property("model").value<QObject*>();
  ASSERT_TRUE(QTest::qWaitFor([&] { return tour->property("cutouts").toList().size() == 1; }, kViewWait));
  const QVariantMap hole = tour->property("cutouts").toList().front().toMap();
  QQuickItem* section = testsupport::findQuickItem(panel.view.get(), "importSection");
  const QRectF frame = section->mapRectToScene(QRectF(0, 0, section->width(), section->height()));
  const QRectF spot(hole.value("x").toDouble(), hole.value("y").toDouble(), hole.value("width").toDouble(),
                    hole.value("height").toDouble());
  EXPECT_TRUE(spot.contains(frame.adjusted(1, 1, -1, -1))) << "the spotlight holds the import column";
  QQuickItem* card = item(panel, "tourCard");
  const QRectF cardRect = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
  EXPECT_FALSE(cardRect.intersects(spot)) << "the card sits beside the spotlight";
  EXPECT_DOUBLE_EQ(tour->property("dimOpacity").toDouble(), 0.58);

  // The veil takes a click outside the spotlight; the spotlit drop zone still gets its own.
  QQuickItem* veil = item(panel, "tourVeil");
  EXPECT_TRUE(veil->contains(veil->mapFromScene(QPointF(spot.right() + 30, spot.center().y()))));
  EXPECT_FALSE(veil->contains(veil->mapFromScene(spot.center())));

  // The step's clicks count: its gate is the import of files, so no Continue shows.
  EXPECT_EQ(item(panel, "tourPrimary"), nullptr);
  EXPECT_EQ(item(panel, "tourBackText")->property("text").toString(), "All flows");
  click(panel, item(panel, "tourBack"));
  EXPECT_TRUE(state().hubVisible()) << "back from the first step is the hub";
}

// The demo cursor over a click step with two zones (the organize column's status and open-session
// rows): the spotlight swept, each zone clicked in turn and then the only active one, the pointer
// at rest below the last zone, right-aligned with it.
// A hole's corners are continuous: they start further along each edge than a circle of the same
// radius and stay off the corner's diagonal, so the veil keeps a sliver a circular corner cuts away.
TEST_F(OnboardingViewsTest, TheVeilsHolesHaveContinuousCorners) {
  OnboardingSpotlightVeil veil;
  veil.setSize(QSizeF(300, 200));
  veil.setCutouts({QVariantMap{{"x", 50}, {"y", 40}, {"width", 200}, {"height", 100}, {"radius", 20}},
                   QVariantMap{{"x", 10}, {"y", 160}, {"width", 60}, {"height", 30},
                               {"radius", std::numeric_limits<double>::infinity()}}});
  const struct {
    QPointF point;
    bool onVeil;
    const char* where;
  } cases[] = {
      {{150, 90}, false, "the hole's middle"},
      {{20, 20}, true, "outside every hole"},
      {{57, 47}, true, "on the top-left corner's diagonal, inside a circular corner"},
      {{243, 133}, true, "the same at the bottom-right corner"},
      {{62, 52}, false, "further in along that diagonal"},
      {{150, 40.5}, false, "along the straight top edge"},
      {{40, 175}, false, "the capsule's middle"},
      {{11, 161}, true, "the capsule's corner"},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(veil.contains(row.point), row.onVeil) << row.where;
  }
}

TEST_F(OnboardingViewsTest, TheTourCursorClicksEachZoneInTurnAndRestsBelowTheLast) {
  TestPanel& panel = show();
  state().start(OnboardingCatalog::organizeFlow());
  ASSERT_EQ(state().currentStep()->id, "organize-1");
  ASSERT_TRUE(QTest::qWaitFor([&] { return item(panel, "tourCursor") != nullptr; }, kViewWait));
  QObject* cursor = item(panel, "tourCursor")->property("model").value<QObject*>();
  ASSERT_TRUE(QTest::qWaitFor([&] { return cursor->property("zones").toList().size() == 2; }, kViewWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return cursor->property("running").toBool(); }, kViewWait));
  EXPECT_EQ(cursor->property("taskKey").toString(), "organize-1#click#-1.0");
  const QVariantList zones = cursor->property("zones").toList();
  const auto zoneItem = [&](int index) {
    return item(panel, ("cursorZone:" + zones[index].toMap().value("id").toString()).toLatin1().constData());
  };
  ASSERT_NE(zoneItem(0), nullptr);
  ASSERT_NE(zoneItem(1), nullptr);
  EXPECT_EQ(zones[0].toMap().value("id").toString(), "organizePTStatus");

  // The active zones as the demonstration runs, each change once.
  std::vector<std::pair<bool, bool>> actives;
  bool marqueeShown = false;
  for (int tick = 0; tick < 200 && cursor->property("running").toBool(); ++tick) {
    advance(50ms);
    marqueeShown = marqueeShown || item(panel, "cursorMarquee") != nullptr;
    const std::pair<bool, bool> now{zoneItem(0)->property("active").toBool(), zoneItem(1)->property("active").toBool()};
    if (actives.empty() || actives.back() != now) actives.push_back(now);
  }
  EXPECT_FALSE(cursor->property("running").toBool());
  EXPECT_TRUE(marqueeShown) << "the spotlight is swept first";
  EXPECT_THAT(actives, testing::ElementsAre(std::pair{false, false}, std::pair{true, false}, std::pair{false, true}));
  EXPECT_TRUE(cursor->property("illuminated").toBool());

  const QVariantMap last = zones[1].toMap();
  QQuickItem* pointer = item(panel, "cursorPointer");
  ASSERT_NE(pointer, nullptr);
  const double restX = last.value("x").toDouble() + last.value("width").toDouble() - pointer->width();
  const double restY = last.value("y").toDouble() + last.value("height").toDouble() + 3;
  ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(pointer->x() - restX) < 0.01 && std::abs(pointer->y() - restY) < 0.01; },
                              kViewWait))
      << pointer->x() << ", " << pointer->y() << " rather than " << restX << ", " << restY;
  EXPECT_EQ(pointer->width(), 19);
  EXPECT_TRUE(QTest::qWaitFor([&] { return zoneItem(1)->property("border").value<QObject*>()->property("width").toDouble() == 1.5; },
                              kViewWait))
      << "the active zone's border is drawn at its full width";
  EXPECT_DOUBLE_EQ(zoneItem(0)->property("border").value<QObject*>()->property("width").toDouble(), 0.8);

}

// The cursor's model on the panel's clock: a run starts once the view has set its inputs and
// again only for a new key; a moved highlight reaches the layers at once while the running
// demonstration finishes over the stops it started with; going inactive stops it where it is.
TEST_F(OnboardingViewsTest, TheTourCursorRestartsOnlyForANewKeyAndKeepsTheStopsItStartedWith) {
  const auto highlightAt = [](double x) {
    return QVariantMap{{"cutout", QVariantMap{{"x", x}, {"y", 100.0}, {"width", 200.0}, {"height", 40.0}, {"radius", 8.0}}},
                       {"zones", QVariantList{}}};
  };
  OnboardingAppCursorModel cursor;
  cursor.setClock(&clock);
  cursor.setStepID("step-a");
  cursor.setActive(true);
  cursor.setHighlight(highlightAt(100));
  EXPECT_FALSE(cursor.running()) << "the run waits for the view to set all its inputs";
  ASSERT_TRUE(QTest::qWaitFor([&] { return cursor.running(); }, kViewWait));
  EXPECT_EQ(cursor.taskKey(), "step-a#click#-1.0");
  EXPECT_DOUBLE_EQ(cursor.tipX(), 93) << "a fresh cursor shows up at the start point";

  advance(200ms);
  cursor.setHighlight(highlightAt(500));
  cursor.setNarrationClip("voice-import-1");
  QTest::qWait(10);
  EXPECT_DOUBLE_EQ(cursor.cutout().value("x").toDouble(), 500) << "the frame follows at once";
  for (int tick = 0; tick < 100 && cursor.running(); ++tick) advance(100ms);
  EXPECT_FALSE(cursor.running());
  EXPECT_DOUBLE_EQ(cursor.tipX(), 300 - 19) << "it rests below the spotlight it started on";
  EXPECT_DOUBLE_EQ(cursor.tipY(), 143);
  EXPECT_TRUE(cursor.illuminated());

  cursor.setBudget(8.5);
  ASSERT_TRUE(QTest::qWaitFor([&] { return cursor.running(); }, kViewWait)) << "a budget is part of the key";
  EXPECT_EQ(cursor.taskKey(), "step-a#click#8.5");
  EXPECT_FALSE(cursor.illuminated()) << "a new run starts unlit";
  advance(400ms);
  cursor.setActive(false);
  QTest::qWait(10);
  EXPECT_FALSE(cursor.running());
  const double x = cursor.tipX();
  const double y = cursor.tipY();
  advance(5s);
  EXPECT_DOUBLE_EQ(cursor.tipX(), x) << "a stopped run moves nothing";
  EXPECT_DOUBLE_EQ(cursor.tipY(), y);
}

// The pointer's press follows the step's gesture, not the kind of stop: on a step that sweeps, a
// zone's click presses it to 0.91 (0.84 on a step that clicks); released, it is back to full size.
TEST_F(OnboardingViewsTest, TheTourCursorsPressFollowsTheStepsGestureNotTheKindOfStop) {
  for (const char* gesture : {"select", "click"}) {
    SCOPED_TRACE(gesture);
    QQmlComponent component(&engine);
    component.setData(R"qml(
import QtQuick
import Orvin2.Panel
OnboardingAppCursor {
    width: 600; height: 400
    highlight: ({"cutout": {"x": 100, "y": 100, "width": 300, "height": 60, "radius": 12},
                 "zones": [{"id": "first", "x": 110, "y": 110, "width": 40, "height": 40, "radius": 8}]})
}
)qml",
                      QUrl());
    std::unique_ptr<QQuickItem> cursor(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_NE(cursor, nullptr) << component.errorString().toStdString();
    cursor->setProperty("clock", QVariant::fromValue<QObject*>(&clock));
    cursor->setProperty("stepID", QStringLiteral("step-%1").arg(QLatin1String(gesture)));
    cursor->setProperty("gesture", QString::fromLatin1(gesture));
    QQuickWindow window;
    window.resize(600, 400);
    cursor->setParentItem(window.contentItem());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QObject* model = cursor->property("model").value<QObject*>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->property("running").toBool(); }, kViewWait));
    QQuickItem* pointer = testsupport::findQuickItem(cursor.get(), "cursorPointer");

    // The spotlight swept (till 2.09 s), the pointer moves to the zone and presses it at 2.61 s
    // and holds the press for 0.14 s.
    advance(2650ms);
    ASSERT_EQ(model->property("activeZoneID").toString(), "") << "the zone is not clicked yet";
    ASSERT_TRUE(model->property("pressing").toBool());
    const double pressed = std::string(gesture) == "select" ? 0.91 : 0.84;
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(pointer->scale() - pressed) < 1e-3; }, kViewWait))
        << pointer->scale();
    advance(200ms);
    EXPECT_EQ(model->property("activeZoneID").toString(), "first");
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(pointer->scale() - 1) < 1e-3; }, kViewWait)) << pointer->scale();
  }
}

TEST_F(OnboardingViewsTest, AStepsMiniPresenterShowsTheLensWhereTheFullLookShowsItsCard) {
  TestPanel& panel = show();
  state().start(OnboardingCatalog::importFlow());
  ASSERT_TRUE(QTest::qWaitFor([&] { return item(panel, "presenterMiniLens") != nullptr; }, kViewWait))
      << "the step's mini presenter, with no clip, shows the lens";
  EXPECT_EQ(item(panel, "presenterCard"), nullptr);
  auto* lens = qobject_cast<QQuickItem*>(item(panel, "presenterMiniLens")->property("lens").value<QObject*>());
  ASSERT_NE(lens, nullptr);
  EXPECT_TRUE(lens->property("painted").toBool()) << "the software scene graph shows the painted lens";
  EXPECT_EQ(lens->width(), 46) << "0.61 of the mini look's 76 points";
  const QRectF corner = panel.view->mapRectFromItem(lens, QRectF(0, 0, lens->width(), lens->height()));
  EXPECT_GT(corner.left(), 1300 - 124 - 14) << "in the panel's lower right corner";
  EXPECT_GT(corner.top(), 800 - 76 - 14);

  walk->presenterOverlay()->present("intro", "VIDEO", PresenterStyle::full, {});
  ASSERT_TRUE(QTest::qWaitFor([&] { return item(panel, "presenterMiniLens") == nullptr; }, kViewWait));
  EXPECT_NE(item(panel, "presenterCard"), nullptr) << "the full look shows its placeholder card";
  walk->presenterOverlay()->hide(0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return item(panel, "presenterCard") == nullptr; }, kViewWait));
  EXPECT_EQ(item(panel, "presenterMiniLens"), nullptr);
}

// The narration voice as the hub uses it: what it was asked to speak, and what it speaks now.
struct RecordingNarration final : OnboardingNarrating {
  void stop() override { speakingNow.reset(); }
  void startAt(const std::string& clip, double seconds) override {
    started.emplace_back(clip, seconds);
    speakingNow = clip;
  }
  std::optional<std::string> speaking() const override { return speakingNow; }
  std::vector<std::pair<std::string, double>> started;
  std::optional<std::string> speakingNow;
};

// The hub's intro with its clip there (the committed 1.5 s test clip in the intro's name): the panel
// plays it in the presenter's full look with the narration speaking over it, and the clip's own end
// ends the intro (and its narration), though the panel's clock never moves. Held (as the
// screenshots hold it), the clip shows its card, still, reports nothing, and the intro keeps the
// panel's clock, to its 39 s, silent.
class HubIntroClipTest : public OnboardingViewsTest {
 protected:
  HubIntroClipTest() {
    walk = std::make_shared<PanelOnboarding>(
        suite,
        [](std::function<void()> later) {
          QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(later), Qt::QueuedConnection);
        },
        &narration, [](const std::string& name) -> std::optional<std::filesystem::path> {
          if (name != OnboardingHubModel::kIntroClip) return std::nullopt;
          return std::filesystem::path(ORVIN_TEST_DATA_DIR) / "presenter-test.mp4";
        });
  }
  // Opens the hub and lets its welcome hand over to the picker, whose intro then starts.
  void toThePicker(TestPanel& panel) {
    state().openHub();
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(panel, "hubWelcome") != nullptr; }, kViewWait));
    advance(2100ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(panel, "hubPicker") != nullptr; }, kViewWait));
    ASSERT_TRUE(hub(panel)->property("introPlaying").toBool());
  }
  RecordingNarration narration;
};

TEST_F(HubIntroClipTest, TheClipPlaysInTheFullLookWithItsSoundAndItsEndEndsTheIntro) {
  TestPanel& panel = show();
  ASSERT_NO_FATAL_FAILURE(toThePicker(panel));
  const OnboardingPresenterOverlay& presenter = *walk->presenterOverlay();
  EXPECT_EQ(presenter.style(), PresenterStyle::full);
  EXPECT_EQ(narration.started, (std::vector<std::pair<std::string, double>>{{"voice-hub", 0}}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return item(panel, "presenterClipVideo") != nullptr; }, kViewWait));
  EXPECT_EQ(item(panel, "presenterMiniLens"), nullptr) << "the clip, not the lens";
  EXPECT_EQ(item(panel, "presenterCard"), nullptr) << "the clip, not the placeholder";

  ASSERT_TRUE(QTest::qWaitFor([&] { return !hub(panel)->property("introPlaying").toBool(); }, 15000))
      << "the clip never ended the intro";
  EXPECT_TRUE(state().introSeen());
  EXPECT_TRUE(state().introFinished());
  EXPECT_FALSE(presenter.presented()) << "the intro's end takes the presenter away";
  EXPECT_EQ(narration.speakingNow, std::nullopt) << "and ends its narration";
  EXPECT_EQ(columns(panel).size(), 3);
}

TEST_F(HubIntroClipTest, AHeldClipReportsNothingAndThePanelsClockRunsTheIntroSilently) {
  walk->presenterOverlay()->setHoldsClips(true);
  TestPanel& panel = show();
  ASSERT_NO_FATAL_FAILURE(toThePicker(panel));
  ASSERT_TRUE(QTest::qWaitFor([&] { return item(panel, "presenterClip") != nullptr; }, kViewWait));
  EXPECT_EQ(item(panel, "presenterClipVideo"), nullptr) << "no player is made for a held clip";
  EXPECT_EQ(item(panel, "presenterMiniLens"), nullptr);
  EXPECT_TRUE(narration.started.empty());
  // Well past the clip's 1.5 s: the intro goes on, on the panel's clock only.
  QTest::qWait(2500);
  EXPECT_TRUE(hub(panel)->property("introPlaying").toBool());
  advance(20s);
  EXPECT_GE(hub(panel)->property("introTime").toDouble(), 18.4) << "the organize column's cue";
  EXPECT_LT(hub(panel)->property("introTime").toDouble(), 22.1);
  advance(19s);
  EXPECT_FALSE(hub(panel)->property("introPlaying").toBool());
  EXPECT_TRUE(state().introFinished());
}

// The tour's first card once the card has come to its place and the demo cursor has clicked:
// nothing on screen moves, and the window draws no frame however long it stands. The presenter's
// lens draws while it hears the voice and comes to rest again once the voice is silent; under
// reduced motion it neither bobs nor draws after the voice.
TEST_F(OnboardingViewsTest, TheToursFirstCardDrawsNoFrameWhileNothingMovesAndTheLensWhileItSpeaks) {
  TestPanel& panel = show();
  int frames = 0;
  QObject::connect(&panel.window, &QQuickWindow::frameSwapped, [&frames] { ++frames; });
  // Whether the window stops drawing for `quiet` on end (real time: Qt Quick's animations run on it).
  const auto comesToRest = [&](std::chrono::milliseconds quiet) {
    QElapsedTimer sinceFrame;
    sinceFrame.start();
    int seen = frames;
    return QTest::qWaitFor(
        [&] {
          if (frames != seen) {
            seen = frames;
            sinceFrame.restart();
          }
          return sinceFrame.elapsed() >= quiet.count();
        },
        kViewWait);
  };
  state().start(OnboardingCatalog::importFlow());
  ASSERT_TRUE(QTest::qWaitFor([&] { return item(panel, "tourCard") != nullptr && item(panel, "presenterMiniLens") != nullptr; },
                              kViewWait));
  advance(20s);  // the demo cursor's run, to its rest below the drop zone
  ASSERT_TRUE(comesToRest(400ms)) << "the card keeps drawing: " << frames << " frames";
  const int rested = frames;
  QTest::qWait(500);
  advance(10s);
  QTest::qWait(100);
  EXPECT_EQ(frames, rested) << "nothing moves, so nothing is drawn";
  QQuickItem* lensView = item(panel, "presenterMiniLens");
  QObject* lensFrames = lensView->findChild<QObject*>("presenterLensFrames");
  ASSERT_NE(lensFrames, nullptr);
  EXPECT_FALSE(lensFrames->property("running").toBool()) << "the still, silent lens asks for no display frames";

  const auto speak = [&](double level) {
    for (const char* name : {"rms", "peak", "low", "lowMid", "highMid", "high"}) lensView->setProperty(name, level);
  };
  speak(0.8);
  EXPECT_TRUE(QTest::qWaitFor([&] { return frames >= rested + 10; }, kViewWait)) << "the speaking lens draws";
  EXPECT_TRUE(lensFrames->property("running").toBool());
  speak(0);
  EXPECT_TRUE(comesToRest(400ms)) << "silent again, the lens comes to rest once its bob has faded";
  EXPECT_FALSE(lensFrames->property("running").toBool());

  theme.setReduceMotion(true);
  auto* lens = qobject_cast<QQuickItem*>(lensView->property("lens").value<QObject*>());
  ASSERT_NE(lens, nullptr);
  const QPointF place = lens->mapToScene(QPointF(0, 0));
  speak(0.8);
  const int speaking = frames;
  EXPECT_TRUE(QTest::qWaitFor([&] { return frames >= speaking + 10; }, kViewWait)) << "its aurora still follows the voice";
  EXPECT_EQ(lens->mapToScene(QPointF(0, 0)), place) << "but it does not bob";
  speak(0);
  QTest::qWait(100);
  const int silent = frames;
  QTest::qWait(300);
  EXPECT_EQ(frames, silent) << "with no bob to fade, it rests at once";
}

TEST_F(OnboardingViewsTest, EscapeInATextFieldEndsTheWalkAndNeverReachesTheField) {
  TestPanel& panel = show();
  QQuickItem* field = item(panel, "field");
  field->forceActiveFocus();
  QTest::keyClick(&panel.window, Qt::Key_A);
  EXPECT_EQ(panel.view->property("typed").toString(), "a");
  QTest::keyClick(&panel.window, Qt::Key_Escape);
  EXPECT_EQ(panel.view->property("typed").toString(), "a<esc>") << "without a walk Escape is the field's";

  state().start(OnboardingCatalog::exportFlow());
  ASSERT_TRUE(state().onboardingEngaged());
  ASSERT_TRUE(QTest::qWaitFor([&] { return item(panel, "tourCard") != nullptr; }, kViewWait));
  field->forceActiveFocus();
  QTest::keyClick(&panel.window, Qt::Key_Escape);
  EXPECT_FALSE(state().onboardingEngaged());
  EXPECT_FALSE(state().activeBlock());
  EXPECT_EQ(panel.view->property("typed").toString(), "a<esc>") << "the walk's Escape stays out of the field";
  QTest::keyClick(&panel.window, Qt::Key_B);
  EXPECT_EQ(panel.view->property("typed").toString(), "a<esc>b");
}

TEST_F(OnboardingViewsTest, ClicksOnThePanelCountForTheStepAndMakeItsContinueReady) {
  TestPanel& panel = show();
  // "import-2a" ends on Continue.
  state().start(OnboardingCatalog::importFlow(), {}, 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return item(panel, "tourPrimary") != nullptr; }, kViewWait));
  QQuickItem* primary = item(panel, "tourPrimary");
  // The presenter's missing clip ends at once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return state().stepProgress().snapshot().videoDone; }, kViewWait));
  EXPECT_FALSE(primary->property("ready").toBool()) << "nothing clicked yet";
  QTest::mouseClick(&panel.window, Qt::LeftButton, {}, QPoint(5, 790));
  EXPECT_EQ(state().stepProgress().snapshot().clicks, 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return primary->property("ready").toBool(); }, kViewWait));
  const std::string before = state().currentStep()->id;
  QTest::keyClick(&panel.window, Qt::Key_Return);
  EXPECT_NE(state().currentStep()->id, before) << "Return is Continue";

  // Skip stands 10 points left of the settings button, in its band, and ends the walk.
  QQuickItem* skip = item(panel, "onboardingSkipTitle");
  ASSERT_NE(skip, nullptr);
  const QRectF skipFrame = skip->mapRectToScene(QRectF(0, 0, skip->width(), skip->height()));
  EXPECT_NEAR(skipFrame.right(), 1200 - 10, 1);
  EXPECT_GE(skipFrame.top(), 8);
  EXPECT_LE(skipFrame.bottom(), 32);
  click(panel, skip);
  EXPECT_FALSE(state().onboardingEngaged());
}

TEST_F(OnboardingViewsTest, TheFinaleAndThePromptCardAnswerReturnAndEscape) {
  TestPanel& panel = show();
  // The last block left ends with the finale.
  suite->set(OnboardingState::kCompletedBlocksKey, platform::Value("import,organize,export,import-settings,"));
  state().start(OnboardingCatalog::exportSettings());
  for (int guard = 0; guard < 50 && state().activeBlock(); ++guard) state().next();
  ASSERT_TRUE(state().finaleVisible());
  ASSERT_TRUE(QTest::qWaitFor([&] { return item(panel, "OnboardingFinaleView") != nullptr; }, kViewWait));
  EXPECT_THAT(item(panel, "finaleHeadline")->property("text").toString().toStdString(), testing::HasSubstr("maestro."));
  QTest::keyClick(&panel.window, Qt::Key_Return);
  EXPECT_FALSE(state().finaleVisible());
  EXPECT_FALSE(state().onboardingEngaged());

  QQmlComponent component(&engine);
  component.setData(R"qml(
import QtQuick
import Orvin2.Panel
OnboardingPromptCard {
    width: 600; height: 400
    property var answers: []
    title: "Import settings?"; message: "Takes about 2 minutes in Settings."
    primaryLabel: "Continue"; secondaryLabel: "Finish onboarding"; videoName: "onb-continue-import-settings"
    onPrimary: answers = answers.concat(["primary"])
    onSecondary: answers = answers.concat(["secondary"])
}
)qml", QUrl());
  std::unique_ptr<QQuickItem> card(qobject_cast<QQuickItem*>(component.create()));
  ASSERT_NE(card, nullptr) << component.errorString().toStdString();
  QQuickWindow window;
  window.resize(600, 400);
  card->setParentItem(window.contentItem());
  window.show();
  window.requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(&window, Qt::Key_Return);
  QTest::keyClick(&window, Qt::Key_Escape);
  QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(card->property("answers").toStringList(), (QStringList{"primary", "secondary"}))
      << "the backdrop's click does nothing";
}

// The card's header: the clip's still circle when it names one, else the block's symbol in the
// walkthrough's orange on a faint ring.
TEST_F(OnboardingViewsTest, ThePromptCardsHeaderIsItsClipsCircleOrItsSymbolInOrangeOnARing) {
  for (const char* videoName : {"onb-continue-import-settings", ""}) {
    SCOPED_TRACE(*videoName ? "with a clip" : "without a clip");
    std::unique_ptr<QQuickItem> card = make<QQuickItem>(R"qml(
import QtQuick
import Orvin2.Panel
OnboardingPromptCard {
    width: 600; height: 400
    icon: "gearshape"; title: "Set up Import?"; message: "Takes about 2 minutes in Settings."
    primaryLabel: "Continue"; secondaryLabel: "Finish onboarding"
}
)qml");
    ASSERT_NE(card, nullptr);
    card->setProperty("theme", QVariant::fromValue<QObject*>(&theme));
    card->setProperty("videoName", QString::fromLatin1(videoName));
    QQuickItem* circle = testsupport::findVisibleQuickItem(card.get(), "promptCircle");
    QQuickItem* ring = testsupport::findVisibleQuickItem(card.get(), "promptSymbolRing");
    if (*videoName) {
      EXPECT_NE(circle, nullptr);
      EXPECT_EQ(ring, nullptr) << "the symbol is left out beside a clip";
      continue;
    }
    EXPECT_EQ(circle, nullptr);
    ASSERT_NE(ring, nullptr);
    const QObject* pen = ring->property("border").value<QObject*>();
    ASSERT_NE(pen, nullptr);
    const QColor border = pen->property("color").value<QColor>();
    EXPECT_EQ(pen->property("width").toDouble(), 1) << "a 1-point ring";
    EXPECT_NEAR(border.alphaF(), 0.10, 0.005);
    EXPECT_EQ(border.rgb(), theme.primaryText().rgb());
    QQuickItem* symbol = testsupport::findVisibleQuickItem(ring, "promptSymbol");
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->property("symbol").toString(), "gearshape");
    EXPECT_EQ(symbol->property("color").value<QColor>(), theme.accent()) << "in the orange, not the icon's own grey";
  }
}

// On X the walkthrough presents through a window of its own, and the panel draws no presenter: the
// finale's circle and the settings prompt's still play their clips, found where that window finds
// its own.
class OnboardingViewsXcbTest : public OnboardingViewsTest {
 protected:
  void SetUp() override {
    if (!PresenterPanel::windowsFollowThePointer()) GTEST_SKIP() << "runs on X (the .xcb entry)";
    std::ofstream(clips.path() / "onb-finale.mp4") << "clip";
    std::ofstream(clips.path() / "onb-continue-import-settings.mp4") << "clip";
    walk = PresenterPanel::walkthrough(
        suite, {.clock = time,
                .post =
                    [](std::function<void()> later) {
                      QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(later), Qt::QueuedConnection);
                    },
                .clips = [this](const std::string& name) -> std::optional<fs::path> {
                  const fs::path clip = clips.path() / (name + ".mp4");
                  return fs::exists(clip) ? std::optional(clip) : std::nullopt;
                }});
  }
  testsupport::TemporaryFolder clips{"tour-window-clips"};
};

TEST_F(OnboardingViewsXcbTest, TheFinalesAndThePromptsCirclesPlayTheirClipsBesideAWindowOfItsOwn) {
  ASSERT_EQ(walk->presenterOverlay(), nullptr) << "the presenter has a window of its own";
  TestPanel& panel = show();
  suite->set(OnboardingState::kCompletedBlocksKey, platform::Value("import,organize,export,import-settings,"));
  state().start(OnboardingCatalog::exportSettings());
  for (int guard = 0; guard < 50 && state().activeBlock(); ++guard) state().next();
  ASSERT_TRUE(state().finaleVisible());
  ASSERT_TRUE(QTest::qWaitFor([&] { return item(panel, "finaleCircle") != nullptr; }, kViewWait));
  EXPECT_EQ(item(panel, "finaleCircle")->property("source").toUrl(),
            QUrl::fromLocalFile(QString::fromStdString((clips.path() / "onb-finale.mp4").string())));
  EXPECT_EQ(panel.root.presenterClipSource("onb-continue-import-settings"),
            QUrl::fromLocalFile(QString::fromStdString((clips.path() / "onb-continue-import-settings.mp4").string())));
  EXPECT_EQ(panel.root.presenterClipSource("onb-continue-export-settings"), QUrl()) << "a missing clip: none";
}

// The finale can come up with the panel's window not the active one (the organize flow's work went
// on in the workspace's window, which closed as the job ran): Return and Escape reaching the panel's
// window still end it, as they do in the active window.
TEST_F(OnboardingViewsTest, TheFinaleAnswersReturnAndEscapeInAPanelWindowThatIsNotActive) {
  TestPanel& panel = show();
  for (const auto& [key, name] : {std::pair{Qt::Key_Return, "Return"}, std::pair{Qt::Key_Enter, "Enter"},
                                   std::pair{Qt::Key_Escape, "Escape"}}) {
    SCOPED_TRACE(name);
    suite->set(OnboardingState::kCompletedBlocksKey, platform::Value("import,export,import-settings,export-settings"));
    state().start(OnboardingCatalog::organizeFlow());
    for (int guard = 0; guard < 50 && state().activeBlock(); ++guard) state().next();
    ASSERT_TRUE(state().finaleVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(panel, "OnboardingFinaleView") != nullptr; }, kViewWait));
    QQuickWindow elsewhere;
    elsewhere.resize(200, 200);
    elsewhere.show();
    elsewhere.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    elsewhere.close();
    ASSERT_NE(QGuiApplication::focusWindow(), &panel.window);
    QTest::keyClick(&panel.window, key);
    EXPECT_FALSE(state().finaleVisible());
    EXPECT_FALSE(state().onboardingEngaged());
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(panel, "OnboardingFinaleView") == nullptr; }, kViewWait));
  }
}

// Besides its button, only Escape ends the finale: a click on its backdrop, over Home's drop zone,
// does nothing and reaches nothing below.
TEST_F(OnboardingViewsTest, TheFinaleEndsOnEscapeAndABackdropClickLeavesIt) {
  TestPanel& panel = show();
  suite->set(OnboardingState::kCompletedBlocksKey, platform::Value("import,organize,export,import-settings,"));
  // The last block ends in the settings window, which closes for the finale.
  panel.navigation.setPresentingSettings(true);
  state().start(OnboardingCatalog::exportSettings());
  for (int guard = 0; guard < 50 && state().activeBlock(); ++guard) state().next();
  EXPECT_FALSE(panel.navigation.isPresentingSettings());
  ASSERT_TRUE(QTest::qWaitFor([&] { return item(panel, "OnboardingFinaleView") != nullptr; }, kViewWait));
  QQuickItem* dropZone = item(panel, "chooseImport");
  ASSERT_NE(dropZone, nullptr);
  ASSERT_NO_FATAL_FAILURE(click(panel, dropZone));
  EXPECT_TRUE(state().finaleVisible());
  EXPECT_EQ(panel.view->property("chosen").toStringList(), QStringList()) << "the click went nowhere";

  QTest::keyClick(&panel.window, Qt::Key_Escape);
  EXPECT_FALSE(state().finaleVisible());
  EXPECT_FALSE(state().onboardingEngaged());
  ASSERT_TRUE(QTest::qWaitFor([&] { return item(panel, "OnboardingFinaleView") == nullptr; }, kViewWait));
  // The same click now reaches Home.
  ASSERT_NO_FATAL_FAILURE(click(panel, dropZone));
  EXPECT_EQ(panel.view->property("chosen").toStringList(), QStringList{"import"});
}

// A settings step that waits for a section picked in the sidebar and points at nothing: the tour
// leaves the window uncovered, so the row the card asks for takes its click (a veil over
// everything would end such a step only through its skip control).
TEST_F(OnboardingViewsTest, ASettingsStepWaitingForASidebarPickLeavesTheSidebarUsable) {
  TestPanel& panel = show();
  const std::unique_ptr<QQuickItem> view = make<QQuickItem>(R"qml(
import QtQuick
import Orvin2.Panel
Item {
    id: settings
    width: 880; height: 620
    property QtObject walk
    property int exportClicks: 0
    OnboardingAnchorRegistry { id: frames }
    Rectangle {
        objectName: "sidebarRow_export"
        x: 6; y: 40; width: 203; height: 28
        MouseArea { anchors.fill: parent; onClicked: settings.exportClicks++ }
    }
    GuidedTourOverlay {
        anchors.fill: parent
        onboarding: settings.walk
        registry: frames
        host: "settings"
    }
}
)qml");
  ASSERT_NE(view, nullptr);
  view->setProperty("walk", QVariant::fromValue<QObject*>(&panel.root));
  QQuickWindow window;
  window.resize(880, 620);
  view->setParentItem(window.contentItem());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  state().start(OnboardingCatalog::exportSettings(), {}, 1);
  ASSERT_EQ(state().currentStep()->id, "eset-2");
  ASSERT_TRUE(QTest::qWaitFor([&] { return testsupport::findVisibleQuickItem(view.get(), "tourCard") != nullptr; },
                              kViewWait));
  // The card springs to its place, off the sidebar.
  QQuickItem* card = testsupport::findVisibleQuickItem(view.get(), "tourCard");
  QObject* tour = testsupport::findQuickItem(view.get(), "GuidedTourOverlay")->property("model").value<QObject*>();
  ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(card->x() - tour->property("cardX").toDouble()) < 0.5 &&
                                           std::abs(card->y() - tour->property("cardY").toDouble()) < 0.5; },
                              kViewWait));
  QQuickItem* row = testsupport::findVisibleQuickItem(view.get(), "sidebarRow_export");
  QTest::mouseClick(&window, Qt::LeftButton, {}, row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
  EXPECT_EQ(view->property("exportClicks").toInt(), 1) << "the row took the click";
  EXPECT_EQ(testsupport::findVisibleQuickItem(view.get(), "tourVeil"), nullptr) << "nothing dims the window";

  // The next step, ended by Continue, dims the window again.
  state().next();
  ASSERT_EQ(state().currentStep()->id, "eset-3");
  ASSERT_TRUE(QTest::qWaitFor([&] { return testsupport::findVisibleQuickItem(view.get(), "tourVeil") != nullptr; },
                              kViewWait));
}

// A step that waits for the user to use its control, while that control is not on screen: nothing
// dims the window (a veil over all would leave only Back), and the miss is logged. Shown, the
// control has its hole and takes its click. A step ended by Continue dims as before.
TEST_F(OnboardingViewsTest, AGatedStepWhoseControlIsNotOnScreenDimsNothingAndSaysSo) {
  TestPanel& panel = show();
  const std::unique_ptr<QQuickItem> view = make<QQuickItem>(R"qml(
import QtQuick
import Orvin2.Panel
Item {
    id: editor
    width: 1080; height: 640
    property QtObject walk
    property int commits: 0
    OnboardingAnchor.registry: frames
    OnboardingAnchorRegistry { id: frames }
    Rectangle {
        objectName: "commit"
        OnboardingAnchor.id: "printEditorCommit"
        x: 920; y: 590; width: 140; height: 32
        MouseArea { anchors.fill: parent; onClicked: editor.commits++ }
    }
    GuidedTourOverlay {
        anchors.fill: parent
        onboarding: editor.walk
        registry: frames
        host: "printEditor"
    }
}
)qml");
  ASSERT_NE(view, nullptr);
  view->setProperty("walk", QVariant::fromValue<QObject*>(&panel.root));
  QQuickWindow window;
  window.resize(1080, 640);
  view->setParentItem(window.contentItem());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const platform::LogCapture log({.subsystem = "com.varda.Orvin2", .category = "onboarding"});
  const auto at = [&](const std::string& id) {
    const auto& steps = OnboardingCatalog::exportFlow().withoutProToolsCheck().steps;
    return static_cast<int>(std::find_if(steps.begin(), steps.end(), [&](const auto& step) { return step.id == id; }) -
                            steps.begin());
  };
  const auto veil = [&] { return testsupport::findVisibleQuickItem(view.get(), "tourVeil"); };

  state().start(OnboardingCatalog::exportFlow(), {}, at("export-2g"));
  ASSERT_EQ(state().currentStep()->id, "export-2g");
  QObject* tour = testsupport::findQuickItem(view.get(), "GuidedTourOverlay")->property("model").value<QObject*>();
  ASSERT_TRUE(QTest::qWaitFor([&] { return tour->property("cutouts").toList().size() == 1; }, kViewWait));
  QQuickItem* commit = testsupport::findVisibleQuickItem(view.get(), "commit");
  const QVariantMap hole = tour->property("cutouts").toList().front().toMap();
  EXPECT_TRUE(QRectF(hole.value("x").toDouble(), hole.value("y").toDouble(), hole.value("width").toDouble(),
                     hole.value("height").toDouble())
                  .contains(commit->mapRectToScene(QRectF(0, 0, commit->width(), commit->height()))));
  QTest::mouseClick(&window, Qt::LeftButton, {},
                    commit->mapToScene(QPointF(commit->width() / 2, commit->height() / 2)).toPoint());
  EXPECT_EQ(view->property("commits").toInt(), 1) << "the spotlit control took the click";

  commit->setVisible(false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return tour->property("cutouts").toList().isEmpty(); }, kViewWait));
  EXPECT_EQ(tour->property("dimOpacity").toDouble(), 0);
  EXPECT_EQ(veil(), nullptr) << "nothing takes the window's clicks";
  // Logged once the screen had its time to bring the control.
  const auto logged = [&] {
    const std::vector<std::string> messages = log.messages();
    return std::any_of(messages.begin(), messages.end(), [](const std::string& message) {
      return message.find("export-2g") != std::string::npos && message.find("printEditorCommit") != std::string::npos;
    });
  };
  EXPECT_TRUE(QTest::qWaitFor(logged, kViewWait)) << ::testing::PrintToString(log.messages());

  // A step ended by Continue keeps its veil without a spotlight: the card's button goes on.
  state().start(OnboardingCatalog::exportFlow(), {}, at("export-2c"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return veil() != nullptr; }, kViewWait));
  EXPECT_GT(tour->property("dimOpacity").toDouble(), 0);
}

// The workspace window while its import step waits for the run: the question before the run is
// modal, so the tour steps aside and the question takes its own clicks; the tour comes back when
// the user keeps editing.
TEST_F(OnboardingViewsTest, TheWorkspacesTourStepsAsideWhileTheImportAsksBeforeItRuns) {
  TestPanel& panel = show();
  const std::unique_ptr<QQuickWindow> sheet = make<QQuickWindow>(R"qml(
import QtQuick
import Orvin2.Panel
PanelWorkflowSheet {
    id: sheet
    property QtObject walk
    property int cancels: 0
    // The account asked for: the workspace's sign-in gate covers it.
    property bool asksForAccount: false
    graph: QtObject {
        readonly property QtObject onboarding: sheet.walk
        readonly property QtObject access: QtObject {
            readonly property bool isAskingForAccount: sheet.asksForAccount
            signal accountGateLeaveRequested()
        }
    }
    // A workspace with nothing in its editor, its run asking before it starts when told.
    workflow: QtObject {
        readonly property string title: "Import"
        readonly property int width: 1280
        readonly property int height: 760
        readonly property QtObject layoutWidth: QtObject { readonly property int layoutWidth: 0 }
        readonly property QtObject settingsScreen: null
        readonly property QtObject engine: null
        readonly property QtObject homeExit: null
        readonly property QtObject editSession: null
        readonly property QtObject controlBar: null
        readonly property QtObject loadStatus: null
        readonly property bool isAskingHome: false
        readonly property bool showsSettings: false
        readonly property string leaveTitle: ""
        readonly property string leaveMessage: ""
        readonly property string leaveButtonTitle: ""
        readonly property QtObject run: QtObject {
            property bool isConfirmingImport: false
            readonly property string confirmationTitle: "Import into Pro Tools?"
            readonly property string confirmationMessage: "3 tracks"
            readonly property string confirmationPrimaryTitle: "Import"
            function confirm() { isConfirmingImport = false }
            function cancel() { isConfirmingImport = false; sheet.cancels++ }
        }
        function classify(width) {}
    }
}
)qml");
  ASSERT_NE(sheet, nullptr);
  sheet->setProperty("walk", QVariant::fromValue<QObject*>(&panel.root));
  sheet->setProperty("navigation", QVariant::fromValue<QObject*>(&panel.navigation));
  sheet->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
  const auto shown = [&](const char* name) { return testsupport::findVisibleQuickItem(sheet->contentItem(), name); };
  state().start(OnboardingCatalog::importFlow(), {}, 8);
  ASSERT_EQ(state().currentStep()->id, "import-5");
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("tourCard") != nullptr; }, kViewWait));

  QObject* run = sheet->property("workflow").value<QObject*>()->property("run").value<QObject*>();
  run->setProperty("isConfirmingImport", true);
  QQuickItem* keepEditing = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (keepEditing = shown("keepEditingButton")) != nullptr; }, kViewWait));
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown("tourCard") == nullptr && shown("tourVeil") == nullptr; }, kViewWait));
  QTest::mouseClick(sheet.get(), Qt::LeftButton, {},
                    keepEditing->mapToScene(QPointF(keepEditing->width() / 2, keepEditing->height() / 2)).toPoint());
  EXPECT_EQ(sheet->property("cancels").toInt(), 1) << "the question took the click";
  EXPECT_EQ(state().currentStep()->id, "import-5");
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown("tourCard") != nullptr; }, kViewWait)) << "the tour is back";

  // The sign-in card the run raises is such a gate too: the tour waits behind it, on its step.
  sheet->setProperty("asksForAccount", true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("accountGateCard") != nullptr; }, kViewWait));
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown("tourCard") == nullptr && shown("tourVeil") == nullptr; }, kViewWait));
  EXPECT_EQ(state().currentStep()->id, "import-5");
  sheet->setProperty("asksForAccount", false);
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown("tourCard") != nullptr; }, kViewWait)) << "back once signed in";
  EXPECT_EQ(state().currentStep()->id, "import-5");
}

// The settings window's prompt to go on names the next block and how long it takes.
TEST_F(OnboardingViewsTest, TheSettingsPromptNamesTheNextBlockAndItsMinutes) {
  TestPanel& panel = show();
  const struct {
    const char* finished;
    std::vector<std::string> chain;
    const char* title;
    const char* message;
  } cases[] = {
      {"import", {}, "Set up Import?", "Takes about 2 minutes in Settings."},
      {"import-settings", {"export-settings"}, "Set up Export?", "Takes about 1 minute in Settings."},
  };
  for (const auto& row : cases) {
    const OnboardingBlock* block = OnboardingCatalog::block(row.finished);
    ASSERT_NE(block, nullptr) << row.finished;
    state().start(*block, row.chain, static_cast<int>(block->steps.size()));
    state().next();
    EXPECT_TRUE(panel.root.showsSettingsPrompt()) << row.finished;
    EXPECT_EQ(panel.root.settingsPromptTitle().toStdString(), row.title);
    EXPECT_EQ(panel.root.settingsPromptMessage().toStdString(), row.message);
    state().dismissOnboarding();
  }
}

TEST_F(OnboardingViewsTest, OfTwoPanelsTheLastShownOwnsTheWalkAndLeavingItHidesThePresenter) {
  TestPanel& first = show();
  TestPanel& second = show();
  state().start(OnboardingCatalog::importFlow(), {}, 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return item(second, "tourCard") != nullptr; }, kViewWait));
  EXPECT_EQ(item(first, "tourCard"), nullptr) << "the panel shown first shows nothing";
  EXPECT_TRUE(walk->presenterOverlay()->presented());
  EXPECT_TRUE(second.root.presenterShown());
  EXPECT_FALSE(first.root.presenterShown());

  // Escape in the first panel (its window in front, the walk still the second's) is its own.
  first.window.requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&first.window));
  item(first, "field")->forceActiveFocus();
  QTest::keyClick(&first.window, Qt::Key_Escape);
  EXPECT_TRUE(state().onboardingEngaged());
  EXPECT_EQ(first.view->property("typed").toString(), "<esc>");

  second.root.leftScreen();
  EXPECT_FALSE(walk->presenterOverlay()->presented()) << "the owner left: the presenter hides at once";
  ASSERT_TRUE(QTest::qWaitFor([&] { return item(second, "tourCard") == nullptr; }, kViewWait));
  EXPECT_EQ(item(first, "tourCard"), nullptr) << "nobody owns it until a panel comes on screen again";
  first.root.cameOnScreen();
  EXPECT_TRUE(QTest::qWaitFor([&] { return item(first, "tourCard") != nullptr; }, kViewWait));
}

// A docked panel (342 × 765) whose every tour target lies where the presenter would rest in its
// lower right corner, or beside it: the bottom bar across the panel's foot, a button at its right,
// a list down its lower half and a column down its left side.
constexpr const char* kDockedTargetsPanel = R"qml(
import QtQuick
import Orvin2.Panel
Item {
    id: panel
    width: 342; height: 765
    property QtObject walk
    property QtObject clock
    property QtObject theme
    readonly property alias registry: frames
    OnboardingAnchor.registry: frames
    OnboardingAnchorRegistry { id: frames }
    readonly property var places: [Qt.rect(12, 400, 318, 300), Qt.rect(230, 690, 100, 40),
                                   Qt.rect(12, 300, 150, 450), Qt.rect(12, 60, 318, 200)]
    Repeater {
        model: ["startImportColumn", "startOrganizeColumn", "startExportColumn", "workflowDropZone",
                "organizeOpenSession", "exportOpenSession", "importRouting", "organizePTStatus", "exportPTStatus",
                "vizTrackHeaders", "vizTimeline", "importPlacement", "importDestination", "exportFavorites",
                "exportCreatePrint", "exportNewPrint", "exportPrintMeta", "exportPrintActions",
                "processingActiveJob", "chromeSettingsButton"]
        Rectangle {
            required property string modelData
            required property int index
            readonly property rect place: panel.places[index % panel.places.length]
            OnboardingAnchor.id: modelData
            x: place.x; y: place.y; width: place.width; height: place.height
            color: "#202020"
        }
    }
    Rectangle {
        OnboardingAnchor.id: "wizardCommitBar"
        x: 0; y: 713; width: 342; height: 52
        color: "#303030"
    }
    PanelOnboardingOverlay {
        anchors.fill: parent
        theme: panel.theme
        onboarding: panel.walk
        registry: frames
        clock: panel.clock
    }
}
)qml";

// At every step of the three flows shown in the panel, the presenter's bubble meets neither the
// step's spotlight nor its card, wherever they lie.
TEST_F(OnboardingViewsTest, ThePresenterCoversNeitherTheSpotlightNorTheCardAtAnyStep) {
  TestPanel& panel = show(kDockedTargetsPanel);
  panel.window.resize(342, 765);
  const int checked = walkSteps(
      {OnboardingCatalog::importFlow(), OnboardingCatalog::organizeFlow(), OnboardingCatalog::exportFlow()},
      [](const OnboardingStep& step) { return step.rendersInPrintEditor || step.settingsSection; },
      [&](const OnboardingStep& step) {
        QQuickItem* overlay = nullptr;
        QObject* tour = nullptr;
        QQuickItem* presenter = nullptr;
        // What the presenter shows, and the spotlight and card it must keep off, once all have settled.
        const auto frames = [&] {
          std::vector<QRectF> clear;
          const QSizeF shown = presenter->property("shownSize").toSizeF();
          const QRectF bubble = presenter->mapRectToScene(
              QRectF(presenter->width() - shown.width(), presenter->height() - shown.height(), shown.width(),
                     shown.height()));
          for (const QVariant& hole : tour->property("cutouts").toList()) {
            clear.push_back(overlay->mapRectToScene(rectOf(hole.toMap())));
          }
          // The card where it comes to rest (its spring may still carry it there).
          if (QQuickItem* card = item(panel, "tourCard")) {
            clear.push_back(overlay->mapRectToScene(QRectF(tour->property("cardX").toDouble(),
                                                           tour->property("cardY").toDouble(), card->width(),
                                                           card->height())));
          }
          return std::pair{bubble, clear};
        };
        const auto meets = [&] {
          const auto [bubble, clear] = frames();
          return std::any_of(clear.begin(), clear.end(), [&](const QRectF& each) { return bubble.intersects(each); });
        };
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
              overlay = item(panel, "GuidedTourOverlay");
              tour = overlay ? overlay->property("model").value<QObject*>() : nullptr;
              presenter = item(panel, "OnboardingPresenterView");
              return tour != nullptr && presenter != nullptr && tour->property("stepID").toString() == step.id.c_str() &&
                     presenter->property("presenting").toBool() &&
                     (step.hidesCard || item(panel, "tourCard") != nullptr);
            },
            kViewWait));
        // The card is measured as it shows: the frames are read once they hold still.
        static_cast<void>(QTest::qWaitFor([&] { return !meets(); }, 1000));
        QTest::qWait(50);
        const auto [bubble, clear] = frames();
        for (const QRectF& each : clear) {
          EXPECT_FALSE(bubble.intersects(each)) << "the bubble at (" << bubble.x() << ", " << bubble.y()
                                                << ") meets (" << each.x() << ", " << each.y() << ", " << each.width()
                                                << " × " << each.height() << ")";
        }
      });
  EXPECT_GE(checked, 25) << "the steps shown in the panel";
}

// A card that finds room neither below nor above its spotlight goes over the spotlight's lower part,
// leaving its top row in view, and never over the toolbar: the settings button and Skip stay clear
// of it.
TEST_F(OnboardingViewsTest, ACardWithoutRoomAroundItsSpotlightStaysBelowTheToolbar) {
  TestPanel& panel = show(R"qml(
import QtQuick
import Orvin2.Panel
Item {
    id: panel
    width: 342; height: 765
    property QtObject walk
    property QtObject clock
    property QtObject theme
    readonly property alias registry: frames
    OnboardingAnchor.registry: frames
    OnboardingAnchorRegistry { id: frames }
    Rectangle { objectName: "settingsButton"; OnboardingAnchor.id: "chromeSettingsButton"; x: 300; y: 8; width: 30; height: 24 }
    Rectangle { OnboardingAnchor.id: "startImportColumn"; x: 12; y: 100; width: 318; height: 640 }
    PanelOnboardingOverlay {
        anchors.fill: parent
        theme: panel.theme
        onboarding: panel.walk
        registry: frames
        clock: panel.clock
    }
}
)qml");
  state().start(OnboardingCatalog::importFlow());
  ASSERT_TRUE(QTest::qWaitFor([&] { return item(panel, "tourCard") != nullptr; }, kViewWait));
  QObject* tour = item(panel, "GuidedTourOverlay")->property("model").value<QObject*>();
  ASSERT_TRUE(QTest::qWaitFor([&] { return tour->property("cutouts").toList().size() == 1; }, kViewWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return tour->property("cardHeight").toDouble() > 0; }, kViewWait));
  QTest::qWait(50);
  EXPECT_GE(tour->property("cardY").toDouble() + 0.01, 8 + 24 + 12) << "12 points below the toolbar's band";
  EXPECT_GE(tour->property("cardY").toDouble(), 100 - 8 + OnboardingLayout::kSpotlightTopRow)
      << "below the spotlight's top row";
}

// A panel whose toolbar holds the settings button (Skip beside it) and whose bottom bar holds the
// commit button, with every other tour target at one of six places of its size: a section near the
// top, one in the middle, one low above the bottom bar, one taller than the room around it, a column
// down the left side and a small control.
constexpr const char* kLaidOutTargetsPanel = R"qml(
import QtQuick
import Orvin2.Panel
Item {
    id: panel
    property QtObject walk
    property QtObject clock
    property QtObject theme
    property var targets: []
    // The surface the panel stands for: the panel itself, the settings window or the print editor.
    property string host: "main"
    readonly property alias registry: frames
    OnboardingAnchor.registry: frames
    OnboardingAnchorRegistry { id: frames }
    readonly property var places: [Qt.rect(12, 70, width - 24, 130), Qt.rect(12, height * 0.45, width - 24, 150),
                                   Qt.rect(12, height - 190, width - 24, 110), Qt.rect(12, 60, width - 24, height - 80),
                                   Qt.rect(12, 70, Math.min(width * 0.45, 300), height - 160),
                                   Qt.rect(width - 140, height * 0.3, 110, 40)]
    Rectangle {
        objectName: "settingsButton"
        OnboardingAnchor.id: "chromeSettingsButton"
        x: panel.width - 42; y: 8; width: 30; height: 24
    }
    Rectangle {
        OnboardingAnchor.id: "wizardFooter"
        y: panel.height - 60; width: panel.width; height: 60
        Rectangle { OnboardingAnchor.id: "wizardCommitBar"; x: parent.width - 140; y: 10; width: 120; height: 40 }
    }
    Repeater {
        model: panel.targets
        Rectangle {
            required property string modelData
            required property int index
            readonly property rect place: panel.places[index % panel.places.length]
            OnboardingAnchor.id: modelData
            x: place.x; y: place.y; width: place.width; height: place.height
        }
    }
    PanelOnboardingOverlay {
        anchors.fill: parent
        theme: panel.theme
        onboarding: panel.walk
        registry: frames
        clock: panel.clock
        host: panel.host
    }
}
)qml";

// At every step of the five blocks, on the surface that shows it (the panel docked and wide, the
// settings window, the print editor), the card at rest meets its spotlight only where no side of it
// has room for the card, never meets the toolbar's settings button or Skip, and leaves the
// spotlight's top row (a section's title and first row) in view and uncovered.
TEST_F(OnboardingViewsTest, AtEveryStepTheCardKeepsOffItsSpotlightWhereItCanTheToolbarAndTheSpotlightsTopRow) {
  QStringList targets;
  for (const OnboardingBlock& block : OnboardingCatalog::blocks()) {
    for (const OnboardingStep& step : block.steps) {
      if (!step.anchor) continue;
      const QString name = QString::fromUtf8(platform::rawValue(*step.anchor));
      if (name != "chromeSettingsButton" && name != "wizardCommitBar" && !targets.contains(name)) targets << name;
    }
  }
  enum class Surface { panel, settings, printEditor };
  // Each surface at the size it opens at; the panel also wide.
  const struct {
    Surface surface;
    const char* host;
    int width;
    int height;
    int leastChecked;
  } sizes[] = {{Surface::panel, "main", 342, 765, 30},
               {Surface::panel, "main", 1100, 800, 30},
               {Surface::settings, "settings", 880, 620, 4},
               {Surface::printEditor, "printEditor", 1080, 640, 5}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.host << " " << size.width << " × " << size.height);
    TestPanel& panel = show(kLaidOutTargetsPanel);
    panel.window.resize(size.width, size.height);
    panel.view->setSize(QSizeF(size.width, size.height));
    panel.view->setProperty("host", QString::fromLatin1(size.host));
    panel.view->setProperty("targets", targets);
    const auto surfaceOf = [](const OnboardingStep& step) {
      return step.rendersInPrintEditor ? Surface::printEditor : step.settingsSection ? Surface::settings : Surface::panel;
    };
    const int checked = walkSteps(
        OnboardingCatalog::blocks(),
        [&](const OnboardingStep& step) { return step.hidesCard || surfaceOf(step) != size.surface; },
        [&](const OnboardingStep& step) {
          QQuickItem* card = nullptr;
          QObject* tour = nullptr;
          // The card of this step, measured, on whichever surface shows it.
          ASSERT_TRUE(QTest::qWaitFor(
              [&] {
                for (QQuickItem* each : panel.view->findChildren<QQuickItem*>("tourCard")) {
                  QQuickItem* overlay = each->parentItem() ? each->parentItem()->parentItem() : nullptr;
                  QObject* model = overlay != nullptr ? overlay->property("model").value<QObject*>() : nullptr;
                  if (model != nullptr && model->property("stepID").toString() == step.id.c_str() &&
                      model->property("showsCard").toBool() && each->isVisible() && each->height() > 0 &&
                      std::abs(model->property("cardHeight").toDouble() - each->height()) <= 0.5) {
                    card = each;
                    tour = model;
                    return true;
                  }
                }
                return false;
              },
              kViewWait));
          const QRectF rest(tour->property("cardX").toDouble(), tour->property("cardY").toDouble(),
                            tour->property("cardWidth").toDouble(), card->height());
          // The toolbar's controls: the settings button and Skip in its band.
          const QRectF settingsButton(size.width - 42, 8, 30, 24);
          EXPECT_FALSE(rest.intersects(settingsButton)) << "the card meets the settings button";
          if (QQuickItem* skip = item(panel, "onboardingSkip"); skip != nullptr) {
            EXPECT_FALSE(rest.intersects(skip->mapRectToScene(QRectF(0, 0, skip->width(), skip->height()))))
                << "the card meets Skip";
          }
          const QVariantList cutouts = tour->property("cutouts").toList();
          if (!cutouts.isEmpty()) {
            const QRectF hole = rectOf(cutouts.front().toMap());
            // Room for the card 12 points off one side of the spotlight, in the card's area: 12 points
            // inside the surface, below the toolbar's band (the panel's) and above the bottom bar.
            const double top = 12 + 32;
            const double bottom = size.height - 60 - 12;
            const bool room = hole.bottom() + 12 + rest.height() <= bottom || hole.top() - 12 - rest.height() >= top ||
                              hole.right() + 12 + rest.width() <= size.width - 12 || hole.left() - 12 - rest.width() >= 12;
            if (room) {
              EXPECT_FALSE(rest.intersects(hole)) << "the card at (" << rest.x() << ", " << rest.y() << ", " << rest.width()
                                                  << " × " << rest.height() << ") meets its spotlight (" << hole.x() << ", "
                                                  << hole.y() << ", " << hole.width() << " × " << hole.height()
                                                  << ") though there is room beside it";
            }
            const QRectF topRow(hole.x(), hole.y(), hole.width(), std::min(hole.height(), 64.0));
            EXPECT_TRUE(QRectF(0, 0, size.width, size.height).contains(topRow)) << "the spotlight's top row is off screen";
            EXPECT_FALSE(rest.intersects(topRow)) << "the card at (" << rest.x() << ", " << rest.y() << ", " << rest.width()
                                                  << " × " << rest.height() << ") covers the top row of its spotlight ("
                                                  << hole.x() << ", " << hole.y() << ", " << hole.width() << " × "
                                                  << hole.height() << ")";
          }
        });
    EXPECT_GE(checked, size.leastChecked) << "the steps with a card on this surface";
  }
}

// A panel whose one scroll view follows the tour, with three of the import flow's targets below
// its fold: the first step's at 1200, the next two's at 600 and 900, in 2000 points of content
// seen through 300.
constexpr const char* kFollowingPanel = R"qml(
import QtQuick
import Orvin2.Panel
Item {
    id: panel
    width: 1300; height: 800
    property QtObject walk
    property QtObject clock
    property QtObject theme
    readonly property alias registry: frames
    OnboardingAnchor.registry: frames
    OnboardingAnchorRegistry { id: frames }
    Flickable {
        objectName: "followed"
        OnboardingScrollFollower.followsOnboardingTarget: true
        x: 20; y: 40; width: 400; height: 300
        contentWidth: width
        contentHeight: 2000
        clip: true
        Rectangle { OnboardingAnchor.id: "startImportColumn"; x: 50; y: 1200; width: 100; height: 100 }
        Rectangle { OnboardingAnchor.id: "vizTrackHeaders"; x: 50; y: 600; width: 100; height: 50 }
        Rectangle { OnboardingAnchor.id: "vizTimeline"; x: 50; y: 900; width: 100; height: 50 }
    }
    PanelOnboardingOverlay {
        anchors.fill: parent
        theme: panel.theme
        onboarding: panel.walk
        registry: frames
        clock: panel.clock
    }
}
)qml";

// The scroll follower on the panel's clock: nothing moves for 0.26 s after the step changes, then
// the view glides in and out over 0.45 s (slow at both ends) to where the target's point 38 % down
// meets the point 38 % down the view; a step changed again within the wait goes only to the newer
// step's target, and a step whose target is elsewhere moves nothing.
TEST_F(OnboardingViewsTest, AScrollViewWaitsThenEasesTheStepsTargetToJustAboveItsMiddle) {
  TestPanel& panel = show(kFollowingPanel);
  QQuickItem* followed = testsupport::findQuickItem(panel.view.get(), "followed");
  ASSERT_NE(followed, nullptr);
  auto* registry = panel.view->property("registry").value<OnboardingAnchorRegistry*>();
  ASSERT_NE(registry, nullptr);
  const auto top = [&] { return followed->property("contentY").toDouble(); };
  // Where the view is at this moment of the clock, once the glide's step that came due has run (the
  // clock's callbacks reach the event loop a little after the clock moved).
  const auto topSettled = [&](double expected) {
    static_cast<void>(QTest::qWaitFor([&] { return std::abs(top() - expected) < 0.5; }, 2000));
    QTest::qWait(20);  // and whatever else came due has run
    return top();
  };
  const auto stepReached = [&](const char* id) {
    return QTest::qWaitFor([&] { return registry->tourStep() == QLatin1String(id); }, kViewWait);
  };

  state().start(OnboardingCatalog::importFlow());
  ASSERT_TRUE(stepReached("import-1"));
  // The target's 38 % point (1200 + 38) on the view's (114 down): 1124.
  const double rest = 1124;
  struct Sample {
    int atMilliseconds;  // since the step changed
    double expected;     // as a share of the way
  };
  // The curve's values a ninth, a third and two thirds of the way through the glide.
  const Sample samples[] = {{250, 0}, {260, 0}, {310, 0.02445}, {410, 0.23177}, {560, 0.76823}, {710, 1}, {1000, 1}};
  int at = 0;
  for (const Sample& sample : samples) {
    advance(std::chrono::milliseconds(sample.atMilliseconds - at));
    at = sample.atMilliseconds;
    EXPECT_NEAR(topSettled(sample.expected * rest), sample.expected * rest, 0.5) << at << " ms after the step changed";
  }
  EXPECT_DOUBLE_EQ(followed->property("contentX").toDouble(), 0) << "the content is no wider than the view";

  // Two changes 0.1 s apart: the first step's wait is dropped; the second's target (900 + 19 - 114).
  state().next();
  ASSERT_TRUE(stepReached("import-2a"));
  advance(100ms);
  state().next();
  ASSERT_TRUE(stepReached("import-2b"));
  advance(250ms);
  EXPECT_DOUBLE_EQ(topSettled(rest), rest) << "nothing moves within the newer step's wait";
  advance(500ms);
  EXPECT_NEAR(topSettled(805), 805, 0.5);

  // A step whose target lies in no view of this scroll view (the editor's transport) leaves it.
  state().next();
  ASSERT_TRUE(stepReached("import-2c"));
  advance(1s);
  EXPECT_NEAR(topSettled(805), 805, 0.5);
}

// A target taller than its view (a table of categories seen through a short window) comes to rest
// with its top edge, its header and first row, at the view's top, not its point 38 % down.
TEST_F(OnboardingViewsTest, AScrollViewKeepsTheTopOfATargetTallerThanItselfInView) {
  QString tall = QString::fromUtf8(kFollowingPanel);
  tall.replace("y: 1200; width: 100; height: 100", "y: 1200; width: 100; height: 500");
  const QByteArray qml = tall.toUtf8();
  TestPanel& panel = show(qml.constData());
  QQuickItem* followed = testsupport::findQuickItem(panel.view.get(), "followed");
  ASSERT_NE(followed, nullptr);
  auto* registry = panel.view->property("registry").value<OnboardingAnchorRegistry*>();
  state().start(OnboardingCatalog::importFlow());
  ASSERT_TRUE(QTest::qWaitFor([&] { return registry->tourStep() == QLatin1String("import-1"); }, kViewWait));
  advance(1s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(followed->property("contentY").toDouble() - 1200) < 0.5; }, 2000))
      << "at " << followed->property("contentY").toDouble() << ", not the 1276 of its point 38 % down";
}

// A view still being laid out once its glide has ended (a list filling in above the target, as the
// settings window's categories do when it opens on a later section) keeps the target at rest as it
// moves down, until the user moves the view, by dragging it or by its scroll bar: from then on it
// stays where the user left it.
TEST_F(OnboardingViewsTest, AScrollViewKeepsItsTargetAtRestWhileTheContentAboveItGrowsUntilTheUserMovesIt) {
  QString grows = QString::fromUtf8(kFollowingPanel);
  grows.replace("objectName: \"followed\"", "id: followedView\n        objectName: \"followed\"\n        property real above: 0");
  grows.replace("contentHeight: 2000", "contentHeight: 2000 + above");
  grows.replace("y: 1200; width: 100; height: 100", "y: 1200 + followedView.above; width: 100; height: 100");
  const QByteArray qml = grows.toUtf8();
  const struct {
    const char* how;
    std::function<void(TestPanel&, QQuickItem&)> move;
  } moves[] = {
      {"dragged",
       [](TestPanel& panel, QQuickItem& followed) {
         // In the spotlight, which lets the press through; the content up by some rows.
         const QPoint from = followed.mapToScene(QPointF(100, 180)).toPoint();
         QTest::mousePress(&panel.window, Qt::LeftButton, {}, from);
         for (int step = 1; step <= 10; ++step) QTest::mouseMove(&panel.window, from - QPoint(0, 12 * step), 16);
         QTest::mouseRelease(&panel.window, Qt::LeftButton, {}, from - QPoint(0, 120), 16);
         ASSERT_TRUE(QTest::qWaitFor([&] { return !followed.property("moving").toBool(); }, kViewWait));
       }},
      // A scroll bar sets the position without a movement of the view's own.
      {"by its scroll bar", [](TestPanel&, QQuickItem& followed) { followed.setProperty("contentY", 1700); }},
  };
  for (const auto& move : moves) {
    SCOPED_TRACE(move.how);
    TestPanel& panel = show(qml.constData());
    QQuickItem* followed = testsupport::findQuickItem(panel.view.get(), "followed");
    ASSERT_NE(followed, nullptr);
    auto* registry = panel.view->property("registry").value<OnboardingAnchorRegistry*>();
    const auto top = [&] { return followed->property("contentY").toDouble(); };
    state().start(OnboardingCatalog::importFlow());
    ASSERT_TRUE(QTest::qWaitFor([&] { return registry->tourStep() == QLatin1String("import-1"); }, kViewWait));
    advance(1s);
    // The target's 38 % point (1200 + 38) on the view's (114 down).
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(top() - 1124) < 0.5; }, 2000)) << "at " << top();

    followed->setProperty("above", 400);
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(top() - 1524) < 0.5; }, 2000))
        << "at " << top() << ", left behind as the target moved down";

    move.move(panel, *followed);
    const double left = top();
    EXPECT_GT(left, 1524 + 50) << "the user moved the view";
    followed->setProperty("above", 800);
    QTest::qWait(50);
    EXPECT_DOUBLE_EQ(top(), left) << "the view was taken back from where the user left it";
  }
}

// Demo material with no file storage to ask: the built-in audio in `resources` is all a run has.
class DemoMaterialRowTest : public OnboardingViewsTest {
 protected:
  void makeDemo(bool withAudio) {
    if (withAudio) std::ofstream(resources.path() / "01_Kick.wav") << "RIFF kick";
    demo = std::make_shared<DemoMaterials>(DemoMaterials::Dependencies{
        .http = http,
        .storageAddress = {},
        .folder = home.path() / "v2",
        .bundledAudio = resources.path(),
        .post = [](std::function<void()> later) {
          QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(later), Qt::QueuedConnection);
        },
    });
  }
  bool ready() {
    return QTest::qWaitFor([&] { return demo->state().phase == DemoMaterials::Phase::ready; }, kViewWait);
  }

  testsupport::TemporaryFolder home{"tour-demo-home"};
  testsupport::TemporaryFolder resources{"tour-demo-resources"};
  platform::CurlHttpClient http;
};

TEST_F(DemoMaterialRowTest, ShowsOnceTheAudioIsThereAndRevealsItOrSaysWhereItLies) {
  makeDemo(true);
  TestPanel& panel = show();
  // The flow's start fetches the material; "import-1" offers it.
  state().start(OnboardingCatalog::importFlow());
  ASSERT_EQ(state().currentStep()->id, "import-1");
  ASSERT_TRUE(QTest::qWaitFor([&] { return item(panel, "tourCard") != nullptr; }, kViewWait));
  ASSERT_TRUE(ready());
  ASSERT_TRUE(QTest::qWaitFor([&] { return item(panel, "tourDemoMaterial") != nullptr; }, kViewWait));
  const fs::path kick = home.path() / "v2" / "Audio" / "01_Kick.wav";
  EXPECT_EQ(item(panel, "tourDemoMaterialTitle")->property("text").toString(), "Show demo audio in the file manager");

  // The file manager shows it: nothing more to say.
  click(panel, item(panel, "tourDemoMaterial"));
  ASSERT_EQ(reveals.asked.size(), 1U);
  EXPECT_EQ(reveals.asked.front(), std::vector<fs::path>{kick});
  EXPECT_EQ(item(panel, "tourDemoMaterialNote"), nullptr);

  // Nothing could show it: the card says where it lies, until the step changes.
  reveals.shows = false;
  click(panel, item(panel, "tourDemoMaterial"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return item(panel, "tourDemoMaterialNote") != nullptr; }, kViewWait));
  EXPECT_EQ(item(panel, "tourDemoMaterialNote")->property("text").toString().toStdString(),
            "No file manager could show the demo audio. It is in \u201c" + kick.parent_path().string() + "\u201d.");
  state().next();
  state().back();
  ASSERT_EQ(state().currentStep()->id, "import-1");
  ASSERT_TRUE(QTest::qWaitFor([&] { return item(panel, "tourDemoMaterial") != nullptr; }, kViewWait));
  EXPECT_EQ(item(panel, "tourDemoMaterialNote"), nullptr) << "the note belonged to the step's earlier showing";

  // A step that offers no material shows no row.
  state().next();
  ASSERT_TRUE(QTest::qWaitFor([&] { return item(panel, "tourCard") != nullptr && state().currentStep()->id != "import-1"; },
                              kViewWait));
  EXPECT_EQ(item(panel, "tourDemoMaterial"), nullptr);
}

TEST_F(DemoMaterialRowTest, StaysEmptyWithoutAudioAndBeforeTheMaterialIsReady) {
  makeDemo(false);
  TestPanel& panel = show();
  EXPECT_EQ(demo->state().phase, DemoMaterials::Phase::notStarted);
  state().start(OnboardingCatalog::importFlow());
  ASSERT_TRUE(QTest::qWaitFor([&] { return item(panel, "tourCard") != nullptr; }, kViewWait));
  EXPECT_EQ(item(panel, "tourDemoMaterial"), nullptr) << "not ready yet";
  ASSERT_TRUE(ready());
  QTest::qWait(50);
  EXPECT_TRUE(demo->inventory().importAudio.empty());
  EXPECT_EQ(item(panel, "tourDemoMaterial"), nullptr) << "ready, but no audio to show";
  EXPECT_TRUE(reveals.asked.empty());
}


// Pro Tools as the readiness row meets it: whether it runs and the session open in it, as the test
// sets them; what it was asked to start and open. The row asks from its workers.
struct FakeProTools {
  struct Snapshot {
    bool running = false;
    std::optional<std::string> session;
    int reads = 0;
    int launches = 0;
    std::vector<fs::path> opened;
  };
  template <class Change>
  auto with(Change change) {
    std::lock_guard lock(mutex);
    return change(state);
  }
  Snapshot now() { return with([](Snapshot& current) { return current; }); }
  OnboardingProTools seam() {
    return OnboardingProTools{
        .isRunning = [this] { return with([](Snapshot& now) { return now.running; }); },
        .refreshedSession = [this](std::stop_token stop) -> std::optional<varda::protools::SessionInfo> {
          if (holdFirstRead) readGate.wait(stop);
          return with([](Snapshot& now) -> std::optional<varda::protools::SessionInfo> {
            ++now.reads;
            if (!now.session) return std::nullopt;
            return varda::protools::SessionInfo{.name = *now.session};
          });
        },
        .launchIfNeeded = [this] { with([](Snapshot& now) { ++now.launches;
          now.running = true; }); },
        .openSessionFile = [this](const fs::path& file) { with([&](Snapshot& now) { now.opened.push_back(file); }); },
    };
  }

  std::mutex mutex;
  Snapshot state;
  // Set before the row asks: its first session read waits for the gate.
  bool holdFirstRead = false;
  testsupport::OneShotGate readGate;
};

// The organize flow walked with its Pro Tools check step ("organize-pt", ended by Continue) over
// the fake Pro Tools.
class ReadinessRowTest : public OnboardingViewsTest {
 protected:
  ReadinessRowTest() { state().setWalksProToolsChecks(true); }
  ~ReadinessRowTest() override {
    // The rows' workers end with the panels, before the Pro Tools they ask goes.
    panels.clear();
    demo.reset();
  }
  TestPanel& showOrganize() {
    proTools = fake.seam();
    TestPanel& panel = show();
    state().start(OnboardingCatalog::organizeFlow());
    EXPECT_EQ(state().currentStep()->id, "organize-pt");
    EXPECT_TRUE(QTest::qWaitFor([&] { return item(panel, "tourReadiness") != nullptr; }, kViewWait));
    return panel;
  }
  static QObject* tour(TestPanel& panel) {
    return testsupport::findQuickItem(panel.view.get(), "GuidedTourOverlay")->property("model").value<QObject*>();
  }
  static QString text(TestPanel& panel, const char* name) {
    QQuickItem* found = item(panel, name);
    return found != nullptr ? found->property("text").toString() : QStringLiteral("<none>");
  }
  static QString status(TestPanel& panel) { return text(panel, "tourReadinessStatusText"); }
  bool statusBecomes(TestPanel& panel, const QString& expected) {
    return QTest::qWaitFor([&] { return status(panel) == expected; }, kViewWait);
  }
  // The autopilot's rows as drawn: label, then "done", "active" or "waiting".
  static QStringList rows(TestPanel& panel) {
    QStringList drawn;
    for (int row = 1; row <= 3; ++row) {
      QQuickItem* line = item(panel, QStringLiteral("tourAutopilotRow:%1").arg(row).toLatin1().constData());
      if (line == nullptr) return drawn;
      const char* marker = line->property("done").toBool()     ? "done"
                           : line->property("active").toBool() ? "active"
                                                                : "waiting";
      drawn << line->property("label").toString() + " | " + marker;
    }
    return drawn;
  }
  bool rowsBecome(TestPanel& panel, const QStringList& expected) {
    return QTest::qWaitFor([&] { return rows(panel) == expected; }, kViewWait);
  }
  // Moves the clock on in the autopilot's steps until `done` holds (at most a minute).
  template <class Done>
  bool advanceUntil(Done done) {
    for (int step = 0; step < 300; ++step) {
      if (QTest::qWaitFor(done, 20)) return true;
      advance(200ms);
    }
    return done();
  }
  bool primaryReady(TestPanel& panel) { return item(panel, "tourPrimary")->property("ready").toBool(); }

  FakeProTools fake;
};

TEST_F(ReadinessRowTest, OwnSessionShowsTheStatusLineUntilTheProbeFindsASessionThenTheTourMovesOn) {
  fake.holdFirstRead = true;
  TestPanel& panel = showOrganize();

  // The notice: the setup plan and its two buttons; nothing asks Pro Tools yet.
  EXPECT_EQ(text(panel, "tourNoticeTitle"), "Orvin can prepare Pro Tools for this walkthrough:");
  QStringList plan;
  for (const char* row : {"tourPlanRow:1", "tourPlanRow:2", "tourPlanRow:3"}) {
    ASSERT_NE(item(panel, row), nullptr) << row;
    plan << item(panel, row)->findChild<QQuickItem*>("tourPlanLabel")->property("text").toString();
  }
  EXPECT_EQ(plan, (QStringList{"Download and prepare a demo session", "Open Pro Tools",
                               "Open the demo session and connect"}));
  EXPECT_EQ(text(panel, "tourNoticeFootnote"), "Your own sessions are not changed.");
  EXPECT_EQ(text(panel, "tourOwnSession"), "Use my own session");
  EXPECT_EQ(text(panel, "tourPrepareDemoText"), "Prepare demo session");
  EXPECT_EQ(item(panel, "tourReadinessStatus"), nullptr);
  advance(5s);
  EXPECT_EQ(fake.now().reads, 0) << "no probe before the notice is answered";

  // Own session: "Checking" until the first pass ends, then the problem line, worded by Pro Tools.
  click(panel, item(panel, "tourOwnSession"));
  ASSERT_TRUE(statusBecomes(panel, "Checking Pro Tools\u2026"));
  EXPECT_EQ(item(panel, "tourReadinessNotice"), nullptr);
  const auto weight = [&] { return item(panel, "tourReadinessStatusText")->property("font").value<QFont>().weight(); };
  EXPECT_EQ(weight(), QFont::Normal) << "the checking line in the plain secondary text";
  fake.readGate.open();
  ASSERT_TRUE(statusBecomes(panel, "Pro Tools isn't open."));
  ASSERT_TRUE(QTest::qWaitFor([&] { return state().stepProgress().snapshot().videoDone; }, kViewWait));
  QTest::mouseClick(&panel.window, Qt::LeftButton, {}, QPoint(5, 790));
  QTest::mouseClick(&panel.window, Qt::LeftButton, {}, QPoint(5, 790));
  EXPECT_FALSE(primaryReady(panel)) << "Continue waits for a session whatever was clicked";
  fake.with([](FakeProTools::Snapshot& now) { now.running = true; });
  advance(2s);
  ASSERT_TRUE(statusBecomes(panel, "Pro Tools is open without a session."));
  EXPECT_EQ(fake.now().reads, 2) << "a pass every 2 s";

  // A session opened while polling: connected at the next pass, the tour moves on 0.9 s later.
  const std::string name = "Mix \u201cFinal\u201d \u65e5\u672c";
  fake.with([&](FakeProTools::Snapshot& now) { now.session = name; });
  advance(2s);
  ASSERT_TRUE(statusBecomes(panel, QString::fromStdString("Connected to \u201c" + name + "\u201d in Pro Tools.")));
  EXPECT_EQ(weight(), QFont::Medium);
  const QColor green = item(panel, "tourReadinessStatusText")->property("color").value<QColor>();
  ASSERT_NE(item(panel, "tourReadinessStatusIcon"), nullptr);
  EXPECT_EQ(item(panel, "tourReadinessStatusIcon")->property("color").value<QColor>(), green)
      << "the check in the line's green, not the icon's own grey";
  EXPECT_GT(green.greenF(), 2 * green.redF());
  EXPECT_TRUE(primaryReady(panel));
  advance(850ms);
  EXPECT_EQ(state().currentStep()->id, "organize-pt");
  advance(100ms);
  ASSERT_TRUE(QTest::qWaitFor([&] { return state().currentStep()->id == "organize-1"; }, kViewWait));
  const int reads = fake.now().reads;
  advance(5s);
  EXPECT_EQ(fake.now().reads, reads) << "the probe ended with its step";
}

TEST_F(ReadinessRowTest, ASessionOpenAtTheFirstPassMovesOnAtOnceUnlessTheUserCameBack) {
  fake.with([](FakeProTools::Snapshot& now) {
    now.running = true;
    now.session = "Band";
  });
  TestPanel& panel = showOrganize();
  click(panel, item(panel, "tourOwnSession"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return state().currentStep()->id == "organize-1"; }, kViewWait))
      << "forward: no pause";

  // Back to the step: the notice again; once answered the session shows and the tour stays.
  state().back();
  ASSERT_EQ(state().currentStep()->id, "organize-pt");
  ASSERT_TRUE(QTest::qWaitFor([&] { return item(panel, "tourReadinessNotice") != nullptr; }, kViewWait));
  EXPECT_EQ(item(panel, "tourReadinessStatus"), nullptr);
  click(panel, item(panel, "tourOwnSession"));
  ASSERT_TRUE(statusBecomes(panel, "Connected to \u201c" "Band" "\u201d in Pro Tools."));
  advance(5s);
  EXPECT_EQ(state().currentStep()->id, "organize-pt");
  EXPECT_EQ(fake.now().reads, 2) << "one pass each time the notice was answered";
}

// The demo packs the demo-material tool builds, served by the web application stand-in's storage.
class AutopilotTest : public ReadinessRowTest {
 protected:
  void makeDemo(bool withPacks) {
    std::string address;
    if (withPacks) {
      testsupport::ChildProcess tool(DEMO_MATERIAL_TOOL, {built.path().string()}, built.path() / "tool.log");
      ASSERT_EQ(tool.waitForExit(), 0);
      standin::WebAppStandIn::Options options;
      options.storage = (built.path() / "storage").string();
      // Long enough for the row to show the download.
      options.delays[std::string("/storage/") + DemoMaterials::kPacks[0].path] = 300ms;
      webApp = std::make_unique<standin::WebAppStandIn>(options);
      webApp->start();
      address = webApp->storageUrl();
    }
    demo = std::make_shared<DemoMaterials>(DemoMaterials::Dependencies{
        .http = http,
        .storageAddress = address,
        .folder = home.path() / "v2",
        .bundledAudio = built.path() / "Audio",
        .post = [](std::function<void()> later) {
          QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(later), Qt::QueuedConnection);
        },
    });
  }
  // Every label the first row takes from now on, in order.
  void recordFirstRow(TestPanel& panel) {
    auto* model = qobject_cast<GuidedTourModel*>(tour(panel));
    ASSERT_NE(model, nullptr);
    QObject::connect(model, &GuidedTourModel::changed, &recorder, [this, model] {
      const QVariantList drawn = model->readinessRows();
      const QString label = drawn.front().toMap().value("label").toString();
      if (model->readinessMode() != "autopilot") return;
      if (firstRows.isEmpty() || firstRows.back() != label) firstRows << label;
    });
  }

  testsupport::TemporaryFolder built{"tour-demo-built"};
  testsupport::TemporaryFolder home{"tour-demo-home"};
  platform::CurlHttpClient http;
  std::unique_ptr<standin::WebAppStandIn> webApp;
  QObject recorder;
  QStringList firstRows;
};

TEST_F(AutopilotTest, PreparesTheDemoSessionDownloadingThePacksThenOpensTheBlocksSessionAndMovesOn) {
  makeDemo(true);
  TestPanel& panel = showOrganize();
  recordFirstRow(panel);
  click(panel, item(panel, "tourPrepareDemo"));

  // The packs come down and are unpacked; the organize pack's session goes to Pro Tools, which
  // starts with it; the probe then finds it and the tour moves on.
  ASSERT_TRUE(advanceUntil([&] { return !fake.now().opened.empty(); }));
  EXPECT_EQ(firstRows.front(), "Downloading the demo session\u2026");
  EXPECT_EQ(firstRows.back(), "Demo session is ready");
  EXPECT_THAT(firstRows, testing::Each(testing::AnyOf("Downloading the demo session\u2026",
                                                      "Preparing the demo session\u2026", "Demo session is ready")));
  EXPECT_THAT(firstRows, testing::Contains("Preparing the demo session\u2026"));
  advance(2s);
  EXPECT_EQ(rows(panel), (QStringList{"Demo session is ready | done", "Opening Pro Tools\u2026 | active",
                                      "Opening the demo session and connecting\u2026 | waiting"}));

  // Pro Tools starts with the session; the probe's next pass connects.
  const fs::path opened = fake.now().opened.front();
  fake.with([&](FakeProTools::Snapshot& now) {
    now.running = true;
    now.session = opened.stem().string();
  });
  const QStringList connected{"Demo session is ready | done", "Pro Tools is open | done",
                              "Connected to \u201c" + QString::fromStdString(opened.stem().string()) + "\u201d | done"};
  ASSERT_TRUE(advanceUntil([&] { return rows(panel) == connected; })) << rows(panel).join("; ").toStdString();
  const FakeProTools::Snapshot after = fake.now();
  ASSERT_EQ(after.opened.size(), 1U);
  EXPECT_EQ(after.opened.front(), demo->session("organize"));
  EXPECT_EQ(after.opened.front().parent_path().parent_path(), home.path() / "v2" / "Organize")
      << "the organize pack's own session, in the material's folder";
  EXPECT_EQ(after.launches, 0) << "the session file starts Pro Tools when it opens";
  EXPECT_EQ(state().currentStep()->id, "organize-pt");
  advance(900ms);
  ASSERT_TRUE(QTest::qWaitFor([&] { return state().currentStep()->id == "organize-1"; }, kViewWait));
  EXPECT_EQ(fake.now().opened.size(), 1U) << "the autopilot opened nothing else";
}

// The autopilot waits on the packs only while its step shows; the next step starts at the notice.
TEST_F(AutopilotTest, LeavingTheStepEndsTheAutopilotWithNothingOpenedOrStarted) {
  makeDemo(true);
  TestPanel& panel = showOrganize();
  click(panel, item(panel, "tourPrepareDemo"));
  ASSERT_EQ(item(panel, "tourReadinessNotice"), nullptr);
  state().next();
  state().back();
  ASSERT_EQ(state().currentStep()->id, "organize-pt");
  ASSERT_TRUE(QTest::qWaitFor([&] { return item(panel, "tourReadinessNotice") != nullptr; }, kViewWait))
      << "the step came up again at the notice";
  ASSERT_TRUE(advanceUntil([&] { return demo->state().phase == DemoMaterials::Phase::ready; }));
  advance(1s);
  EXPECT_TRUE(fake.now().opened.empty());
  EXPECT_EQ(fake.now().launches, 0);
}

TEST_F(AutopilotTest, WithoutADemoSessionItStartsProToolsAndWaitsForTheUsersOwn) {
  makeDemo(false);
  TestPanel& panel = showOrganize();
  click(panel, item(panel, "tourPrepareDemo"));
  ASSERT_TRUE(rowsBecome(panel, {"Demo unavailable \u2014 use your own session | waiting",
                                 "Opening Pro Tools\u2026 | active",
                                 "Open a session in Pro Tools to connect. | waiting"}))
      << rows(panel).join("; ").toStdString();
  ASSERT_TRUE(advanceUntil([&] { return fake.now().launches == 1; }));
  EXPECT_TRUE(fake.now().opened.empty());

  // The probe sees Pro Tools at its next pass, then the user's own session.
  advance(2s);
  ASSERT_TRUE(rowsBecome(panel, {"Demo unavailable \u2014 use your own session | waiting", "Pro Tools is open | done",
                                 "Open a session in Pro Tools to connect. | active"}))
      << rows(panel).join("; ").toStdString();
  fake.with([](FakeProTools::Snapshot& now) { now.session = "Mine"; });
  advance(2s);
  ASSERT_TRUE(rowsBecome(panel, {"Demo unavailable \u2014 use your own session | waiting", "Pro Tools is open | done",
                                 "Connected to \u201cMine\u201d | done"}));
  advance(900ms);
  ASSERT_TRUE(QTest::qWaitFor([&] { return state().currentStep()->id == "organize-1"; }, kViewWait));
  EXPECT_EQ(fake.now().launches, 1);
}

}  // namespace
}  // namespace orvin2
