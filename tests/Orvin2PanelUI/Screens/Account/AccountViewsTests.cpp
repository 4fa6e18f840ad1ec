// The account views as a user meets them, typed and clicked into with Qt Test events on the real
// QML: the form's Tab order, a sign-up that needs a code finished by typing it, and the workspace
// gate's leave question; the helper scripted reply by reply.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Orvin2PanelUI/CoreExtensions/PanelTheme.h"
#include "Orvin2PanelUI/PanelCore/PanelAccess.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Defaults/Defaults.h"
#include "tests/Orvin2PanelUI/Controls/SteppedFrames.h"
#include "tests/Orvin2PanelUI/PanelCore/ScriptedAccountHelper.h"
#include "tests/Support/QuickItems.h"

Q_IMPORT_QML_PLUGIN(Orvin2PanelQmlPlugin)

namespace orvin2 {
namespace {

using Action = PanelAccountRequest::Action;
constexpr int kWait = 5000;

class AccountViewTest : public ::testing::Test {
 protected:
  // Shows `qml` (a view of the panel's module, with `theme` and `access` set) in the window.
  QQuickItem* show(const QByteArray& qml) {
    QQmlComponent component(&engine);
    component.setData("import Orvin2.Panel\n" + qml, QUrl());
    view.reset(qobject_cast<QQuickItem*>(component.create()));
    EXPECT_NE(view, nullptr) << component.errorString().toStdString();
    if (!view) return nullptr;
    view->setProperty("theme", QVariant::fromValue<QObject*>(&theme));
    view->setProperty("access", QVariant::fromValue<QObject*>(&access));
    window.resize(480, 760);
    view->setParentItem(window.contentItem());
    view->setSize(QSizeF(480, 760));
    window.show();
    window.requestActivate();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    return view.get();
  }
  QQuickItem* item(const QString& name) const { return testsupport::findVisibleQuickItem(window.contentItem(), name); }
  void click(QQuickItem* target) {
    ASSERT_NE(target, nullptr);
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
  }
  QString focused() const {
    QQuickItem* focus = window.activeFocusItem();
    for (; focus != nullptr; focus = focus->parentItem()) {
      if (!focus->objectName().isEmpty()) return focus->objectName();
    }
    return {};
  }
  void type(const char* text) {
    for (const char* c = text; *c != '\0'; ++c) QTest::keyClick(&window, *c);
  }
  void tab(Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(&window, modifiers & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab, modifiers);
  }

  platform::VirtualClock clock;
  platform::Defaults defaults = platform::Defaults::inMemory("com.example.account-views");
  accounttest::ScriptedAccountHelper helper;
  PanelAccess access{PanelAccess::Dependencies{
      .link = std::make_unique<PanelAccountLink>(helper.send(), "https://app.example.com"),
      .defaults = defaults,
      .clock = clock,
  }};
  PanelTheme theme;
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> view;
};

TEST_F(AccountViewTest, TabStepsThroughEachScreensFieldsInTheFormsOrder) {
  show("PanelSignInView { leaveTitle: \"Not now\" }");
  EXPECT_EQ(focused(), "") << "no field takes the focus by itself";
  for (const char* expected : {"firstNameField", "lastNameField", "emailField", "passwordField", "confirmField",
                               "firstNameField"}) {
    tab();
    EXPECT_EQ(focused(), expected);
  }
  tab(Qt::ShiftModifier);
  EXPECT_EQ(focused(), "confirmField");

  // On sign-in the confirmation is gone: Tab goes to the address, Shift-Tab to the password.
  click(item("switchScreen"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("signInTitle")->property("text").toString() == "Sign in to continue"; }, kWait));
  tab();
  EXPECT_EQ(focused(), "emailField");
  tab();
  EXPECT_EQ(focused(), "passwordField");
  tab();
  EXPECT_EQ(focused(), "emailField");
  tab(Qt::ShiftModifier);
  EXPECT_EQ(focused(), "passwordField");
}

TEST_F(AccountViewTest, TabInAnotherWindowOfTheHostPassesUntouched) {
  show("PanelSignInView { leaveTitle: \"Not now\" }");
  QQuickWindow other;
  QQmlComponent fields(&engine);
  fields.setData("import QtQuick\nColumn { TextInput { objectName: \"first\"; width: 100; height: 20;"
                 " activeFocusOnTab: true }"
                 " TextInput { objectName: \"second\"; width: 100; height: 20; activeFocusOnTab: true } }",
                 QUrl());
  std::unique_ptr<QQuickItem> column(qobject_cast<QQuickItem*>(fields.create()));
  ASSERT_NE(column, nullptr);
  column->setParentItem(other.contentItem());
  other.resize(200, 100);
  other.show();
  other.requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  testsupport::findQuickItem(other.contentItem(), "first")->forceActiveFocus();
  QTest::keyClick(&other, Qt::Key_Tab);
  EXPECT_EQ(other.activeFocusItem()->objectName(), "second");
  EXPECT_EQ(window.activeFocusItem() == nullptr ? QString() : focused(), "");
}

TEST_F(AccountViewTest, ASignUpThatNeedsACodeIsFinishedByTypingTheSixDigitsOnce) {
  access.setPendingTaskName("Import");
  int resumed = 0;
  access.ask([&] { ++resumed; });
  show("PanelSignInView { leaveTitle: \"Back to Start\" }");
  EXPECT_EQ(item("signInSubtitle")->property("text").toString(), "Your Import starts as soon as you're in.");
  for (const auto& [field, text] : {std::pair{"firstNameField", "Ada"}, {"lastNameField", "Lovelace"},
                                    {"emailField", "ada@example.com"}, {"passwordField", "secret1"},
                                    {"confirmField", "secret1"}}) {
    click(item(field));
    type(text);
  }
  click(item("signInPrimary"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return helper.count() == 1; }, kWait));
  EXPECT_EQ(helper.call(0).request.action, Action::signUp);
  EXPECT_EQ(helper.call(0).request.password, "secret1");
  EXPECT_EQ(helper.call(0).request.wantsOffers, false);
  helper.answer(0, PanelAccountReply{.needsCode = true});
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("PanelVerifyCodeView") != nullptr; }, kWait));
  EXPECT_EQ(item("signInSubtitle")->property("text").toString(), "We sent a 6-digit code to ada@example.com");

  // The entry field has the focus: the code is typed straight away, the sixth digit sends it.
  type("12a34");
  EXPECT_EQ(helper.count(), 1u);
  type("56");
  ASSERT_TRUE(QTest::qWaitFor([&] { return helper.count() == 2; }, kWait));
  QTest::keyClick(&window, Qt::Key_Return);
  QTest::qWait(50);
  ASSERT_EQ(helper.count(), 2u) << "sent once";
  EXPECT_EQ(helper.call(1).request.code, "123456");
  helper.answer(1, PanelAccountReply{.account = PanelAccount{"user-1", "ada@example.com"}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return resumed == 1; }, kWait));
  EXPECT_TRUE(access.signedIn());
}

TEST_F(AccountViewTest, TheWorkspaceGateCoversTheWorkspaceAndLeavesOnlyThroughItsQuestion) {
  QQuickItem* gate = show(
      "import QtQuick\nItem { id: host; property QtObject theme; property QtObject access; property int leaves: 0\n"
      "  Rectangle { id: workspace; objectName: \"workspace\"; anchors.fill: parent }\n"
      "  PanelWorkspaceAccountGate { anchors.fill: parent; theme: host.theme; access: host.access;"
      "    content: workspace; onBackToStart: host.leaves++ } }");
  ASSERT_NE(gate, nullptr);
  QQuickItem* workspace = item("workspace");
  // Leave requests while nothing is asked are ignored.
  access.requestAccountGateLeave();
  QTest::qWait(20);
  EXPECT_FALSE(item("accountGateLeaveDialog") != nullptr && item("accountGateLeaveDialog")->isVisible());
  EXPECT_TRUE(workspace->isEnabled());

  int resumed = 0;
  access.ask([&] { ++resumed; });
  clock.waitForSleepers(1);
  clock.advance(std::chrono::milliseconds(350));
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("PanelSignInView") != nullptr; }, kWait));
  EXPECT_FALSE(workspace->isEnabled());

  click(item("leaveButton"));
  QObject* dialog = view->findChild<QObject*>("accountGateLeaveDialog");
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("isPresented").toBool(); }, kWait));
  const QVariantList buttons = dialog->property("buttons").toList();
  ASSERT_EQ(buttons.size(), 2);
  EXPECT_EQ(buttons[0].toMap()["label"].toString(), "Back to Sign Up");
  // The default button closes the question; the card stays with the request still open.
  QTest::keyClick(&window, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->property("isPresented").toBool(); }, kWait));
  EXPECT_TRUE(access.isAskingForAccount());
  EXPECT_EQ(view->property("leaves").toInt(), 0);

  // Escape in the workspace's window puts the same question; "Back to Start" drops what waited.
  access.requestAccountGateLeave();
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("isPresented").toBool(); }, kWait));
  QMetaObject::invokeMethod(dialog, "activate", Q_ARG(QVariant, 1));
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->property("leaves").toInt() == 1; }, kWait));
  EXPECT_FALSE(access.isAskingForAccount());
  access.continueAfterSignIn();
  EXPECT_EQ(resumed, 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return workspace->isEnabled(); }, kWait));
}

// The form's motion on a frame clock the test steps: the entrance staggers header, fields, primary
// button and switch row 40 ms apart, rising 8 points as they fade in (only fading with reduce
// motion); the workspace gate keeps its form while it fades out.
class AccountMotionTest : public AccountViewTest {
 protected:
  double sceneY(const char* name) const { return item(name)->mapToScene(QPointF(0, 0)).y(); }
  void expectEntrance(bool reduce);
  // The workspace's account gate, shown and asked for an account; the request reaches it through
  // the event loop, and its fade has then only begun.
  void showAskingGate() {
    ASSERT_NE(show("import QtQuick\nItem { id: host; property QtObject theme; property QtObject access\n"
                   "  PanelWorkspaceAccountGate { anchors.fill: parent; theme: host.theme; access: host.access } }"),
              nullptr);
    access.ask([] {});
    clock.waitForSleepers(1);
    clock.advance(std::chrono::milliseconds(350));
    ASSERT_TRUE(QTest::qWaitFor([&] { return access.isAskingForAccount(); }, kWait));
  }
  SteppedFrames frames;
};

// Each case on a fresh frame clock.
void AccountMotionTest::expectEntrance(bool reduce) {
  const char* const steps[] = {"signInHeader", "signInFields", "signInPrimary", "switchRow"};
  theme.setReduceMotion(reduce);
  ASSERT_NE(show("PanelSignInView { leaveTitle: \"Not now\" }"), nullptr);
  frames.step(16);
  for (const char* name : steps) EXPECT_LT(item(name)->opacity(), 0.2) << name;
  frames.step(84);  // 100 ms in: the switch row's turn (120 ms) has not come
  double opacity[4];
  double y[4];
  for (int i = 0; i < 4; ++i) {
    opacity[i] = item(steps[i])->opacity();
    y[i] = sceneY(steps[i]);
  }
  EXPECT_GT(opacity[0], opacity[1]);
  EXPECT_GT(opacity[1], opacity[2]);
  EXPECT_GT(opacity[2], 0);
  EXPECT_EQ(opacity[3], 0);
  frames.step(1500);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(steps[i]);
    EXPECT_EQ(item(steps[i])->opacity(), 1);
    const double below = y[i] - sceneY(steps[i]);
    if (reduce) {
      EXPECT_EQ(below, 0) << "it only fades";
    } else if (i == 3) {
      EXPECT_NEAR(below, 8, 1e-6) << "still 8 points down before its turn";
    } else {
      EXPECT_GT(below, 0);
      EXPECT_LT(below, 8);
    }
  }
}

TEST_F(AccountMotionTest, TheEntranceComesInStepByStep) { expectEntrance(false); }
TEST_F(AccountMotionTest, WithReduceMotionTheEntranceOnlyFades) { expectEntrance(true); }

TEST_F(AccountMotionTest, TheGateFadesItsFormInAndOutRatherThanDroppingIt) {
  ASSERT_NO_FATAL_FAILURE(showAskingGate());
  frames.step(100);
  ASSERT_NE(item("PanelSignInView"), nullptr);
  QQuickItem* overlay = item("accountGateOverlay");
  EXPECT_GT(overlay->opacity(), 0);
  EXPECT_LT(overlay->opacity(), 1);
  frames.step(400);
  EXPECT_EQ(overlay->opacity(), 1);

  access.dismissAccountRequest();
  frames.step(100);
  EXPECT_GT(overlay->opacity(), 0);
  EXPECT_NE(item("PanelSignInView"), nullptr) << "the form stays while the card fades";
  frames.step(400);
  EXPECT_EQ(item("PanelSignInView"), nullptr);
}

// A switch between signing up and in: the form's card takes its new height on the screen's curve
// and the workspace gate's card, as tall as the form, follows it; with reduce motion both land at
// once. Every frame is drawn, which lays the columns out as a frame on screen does.
TEST_F(AccountMotionTest, TheCardsFollowTheFormsHeightWhenTheScreenSwitches) {
  for (const bool reduce : {false, true}) {
    SCOPED_TRACE(reduce ? "reduce motion" : "motion");
    theme.setReduceMotion(reduce);
    const std::unique_ptr<QObject> keepGoing = keepQmlAnimationsGoing(engine);
    ASSERT_NO_FATAL_FAILURE(showAskingGate());
    const auto after = [&](int milliseconds) {
      for (; milliseconds > 0; milliseconds -= 16) {
        frames.step(std::min(milliseconds, 16));
        window.grabWindow();
      }
    };
    after(1500);
    QQuickItem* form = item("signInCard");
    QQuickItem* gate = item("accountGateCard");
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(item("signInPrimary")->property("text").toString(), "Sign Up");
    const double formUp = form->height();
    const double gateUp = gate->height();

    // The heights of the two cards at every frame of a switch, until both have come to rest.
    struct Frame {
      double form;
      double gate;
    };
    const auto switchScreen = [&] {
      std::vector<Frame> seen;
      click(item("switchScreen"));
      for (int t = 0; t < 1200; t += 16) {
        after(16);
        seen.push_back({form->height(), gate->height()});
      }
      return seen;
    };
    const auto expectGlide = [&](const std::vector<Frame>& seen, double from, double to) {
      const double low = std::min(from, to);
      const double high = std::max(from, to);
      int between = 0;
      for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        if (seen[i].form > low + 1 && seen[i].form < high - 1) ++between;
        EXPECT_GE(seen[i].form, low - 0.5) << "no overshoot of the curve";
        EXPECT_LE(seen[i].form, high + 0.5);
        if (i > 0) {
          EXPECT_LE(std::abs(seen[i].form - to), std::abs(seen[i - 1].form - to) + 0.01) << "always closer";
        }
      }
      if (reduce) {
        EXPECT_EQ(between, 0) << "reduce motion: at once";
      } else {
        EXPECT_GE(between, 12) << "a glide of some 0.2 s or more, not a jump";
      }
      EXPECT_EQ(seen.back().form, to);
    };

    const std::vector<Frame> toSignIn = switchScreen();
    EXPECT_EQ(item("signInPrimary")->property("text").toString(), "Sign In");
    const double formIn = toSignIn.back().form;
    EXPECT_LT(formIn, formUp - 40) << "the sign-in card is the shorter";
    expectGlide(toSignIn, formUp, formIn);
    for (const Frame& frame : toSignIn) {
      EXPECT_NEAR(gateUp - frame.gate, formUp - frame.form, 1) << "the gate's card follows the form, frame by frame";
    }
    const std::vector<Frame> toSignUp = switchScreen();
    expectGlide(toSignUp, formIn, formUp);
    EXPECT_EQ(toSignUp.back().gate, gateUp);
    access.dismissAccountRequest();
    after(500);
    view.reset();
  }
}

}  // namespace
}  // namespace orvin2
