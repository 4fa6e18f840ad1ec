// The notification views as a user meets them, clicked and typed into on the real QML over a real
// store: the bell's dot, list, unread marks, removal and page window; the pop-up that comes once
// after the panel settled (on a virtual clock) and that only the panel's own Escape closes; a
// Markdown page that reports its height and hands its link and its click address out, a `file:`
// link refused on the way to the browser; the pop-up's veil over a host's title-bar strip.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAccessible>
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

#include "Orvin2PanelUI/Controls/ControlClock.h"
#include "Orvin2PanelUI/CoreExtensions/PanelTheme.h"
#include "Orvin2PanelUI/Screens/Notifications/InAppNotificationStore.h"
#include "Orvin2PanelUI/Screens/Notifications/LaunchInterruptions.h"
#include "Orvin2PanelUI/Screens/Notifications/TitlebarVeilProbe.h"
#include "Orvin2PanelUI/Screens/Notifications/HostTitleStrip.h"
#include "StandIns/PluginHost/PanelHostWindow.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Defaults/Defaults.h"
#include "tests/Orvin2PanelUI/Screens/Notifications/FakeHostTitlebar.h"
#include "tests/Support/QuickItems.h"
#include "tests/Orvin2PanelUI/Controls/SteppedFrames.h"

// The panel's QML module is linked in statically, so its plugin has to be named here; otherwise
// the `import Orvin2.Panel` in `show` would not find it.
Q_IMPORT_QML_PLUGIN(Orvin2PanelQmlPlugin)

namespace orvin2 {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
// The limit in milliseconds for each wait. qWaitFor returns as soon as its condition holds, so a
// passing test does not spend this time.
constexpr int kWait = 5000;

// A link brings the call to action "Read" with it; without one both halves stay unset. The body is
// made from the number, so 70 reads "Body of 70", which the accessibility test looks for.
InAppNotification standard(std::int64_t id, InAppNotification::Delivery delivery, std::string title,
                           std::optional<std::string> link = std::nullopt) {
  InAppNotification::Standard text{std::move(title), "Body of " + std::to_string(id), std::nullopt, std::nullopt};
  if (link) {
    text.callToActionTitle = "Read";
    text.callToActionURL = link;
  }
  return {id, delivery, text};
}

// A bell record whose size stays at the default 480 by 360. Without a title it is not listed under
// the bell; a test that wants a pop-up changes the delivery afterwards.
InAppNotification page(std::int64_t id, std::optional<std::string> title, std::string markdown,
                       std::optional<std::string> clickURL = std::nullopt,
                       InAppNotification::CustomFormat format = InAppNotification::CustomFormat::markdown) {
  InAppNotification::Custom custom;
  custom.format = format;
  custom.source = std::move(markdown);
  custom.title = std::move(title);
  custom.clickURL = std::move(clickURL);
  return {id, InAppNotification::Delivery::bell, custom};
}

// A test fills `feed`, shows some QML over the store and reads in `opened` which addresses left
// the panel. The wait before a pop-up runs on the virtual `clock` and passes when a test advances
// it; windows, input and event handling run in real time.
class NotificationViewTest : public ::testing::Test {
 protected:
  // The store as a launch makes it, from what `defaults` holds then.
  InAppNotificationStore& makeStore() {
    // The feed is read anew at each refresh, so a test can change `feed` and refresh again.
    // Assigning here destroys the earlier store, so a view that still points to it has to be
    // dropped first.
    store = std::make_unique<InAppNotificationStore>([this] { return InAppNotificationsService::Result(feed); },
                                                     defaults, clock,
                                                     [this](const std::string& address) { opened.push_back(address); });
    return *store;
  }
  void refresh() {
    // Keeps an existing store, so the numbers it has seen, popped up and dismissed carry over from
    // one refresh to the next.
    if (!store) makeStore();
    bool done = false;
    // The coroutine takes the store and the flag as parameters and captures nothing: captures live
    // in the lambda object, which is gone at the end of this statement, while the coroutine may
    // still be suspended.
    [](InAppNotificationStore& store, bool& done) -> QCoro::Task<void> {
      co_await store.refresh(InAppNotificationStore::RefreshReason::appeared);
      done = true;
    }(*store, done);
    // Runs the event loop until the coroutine is through. A failure here leaves `refresh`, not the
    // test that called it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kWait));
  }
  // `qml` inside an item `panel` that holds the theme, the store, the interruptions and the clock.
  QQuickItem* show(const QByteArray& qml) {
    if (!store) makeStore();
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Orvin2.Panel\nItem {\n id: panel\n property QtObject theme\n"
                      " property QtObject store\n property QtObject interruptions\n property QtObject clock\n" +
                          qml + "\n}",
                      QUrl());
    // Creation is split in two so that the four objects can be set in between: completion handlers
    // run in completeCreate and would otherwise find no store and no clock.
    view.reset(qobject_cast<QQuickItem*>(component.beginCreate(engine.rootContext())));
    EXPECT_NE(view, nullptr) << component.errorString().toStdString();
    if (!view) return nullptr;
    view->setProperty("theme", QVariant::fromValue<QObject*>(&theme));
    view->setProperty("store", QVariant::fromValue<QObject*>(store.get()));
    view->setProperty("interruptions", QVariant::fromValue<QObject*>(&interruptions));
    view->setProperty("clock", QVariant::fromValue<QObject*>(&controlClock));
    component.completeCreate();
    window.resize(420, 700);
    // This sets the visual parent alone; `view` goes on owning the item.
    view->setParentItem(window.contentItem());
    view->setSize(QSizeF(420, 700));
    window.show();
    window.requestActivate();
    // Keys, focus and pop-ups need an active window, and activation arrives later through the
    // event loop.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    return view.get();
  }
  // The first visible item of that name in `in` (the panel's window by default), pop-ups included.
  QQuickItem* item(const QString& name, QQuickWindow* in = nullptr) const {
    // A hidden item is not found, so a null result covers both "gone" and "not visible"; the tests
    // rely on this when they wait for something to close.
    return testsupport::findVisibleQuickItem((in ? in : &window)->contentItem(), name);
  }
  QQuickItem* waitFor(const QString& name, QQuickWindow* in = nullptr) const {
    QQuickItem* found = nullptr;
    // After a timeout the failure is recorded and null returned, so callers check the result
    // before using it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return (found = item(name, in)) != nullptr; }, kWait)) << name.toStdString();
    return found;
  }
  // A click at the item's centre, apart from the one before it (never a double click).
  void click(QQuickItem* target) {
    ASSERT_NE(target, nullptr);
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 20);
    // Scene coordinates are the window's own, and the click goes to the target's window, so this
    // works for items in the page window or a host window too.
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(target->window(), Qt::LeftButton, {}, centre.toPoint());
  }
  // As `click`, but at a point in the target's own coordinates, for a link within a text or a spot
  // beside it.
  void clickAt(QQuickItem* target, QPointF local) {
    ASSERT_NE(target, nullptr);
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 20);
    QTest::mouseClick(target->window(), Qt::LeftButton, {}, target->mapToScene(local).toPoint());
  }
  // The page window the bell or the presenter shows, when visible.
  QQuickWindow* pageSheet() const {
    // The page has a top-level window of its own, so a search below the panel's content item would
    // not reach it. A hidden one counts as none, which is how the tests see that it closed.
    for (QWindow* each : QGuiApplication::topLevelWindows()) {
      auto* quick = qobject_cast<QQuickWindow*>(each);
      if (quick && quick->objectName() == "NotificationPageSheet" && quick->isVisible()) return quick;
    }
    return nullptr;
  }

  // Members are destroyed from the last to the first, so the order matters: `view` goes before the
  // window, engine, theme, interruptions and store its QML points to, and the store before the
  // clock, defaults, feed and address list it was built on.
  platform::VirtualClock clock;
  ControlClock controlClock{clock};
  platform::Defaults defaults = platform::Defaults::inMemory("notification-views");
  std::vector<InAppNotification> feed;
  std::vector<std::string> opened;
  std::unique_ptr<InAppNotificationStore> store;
  LaunchInterruptions interruptions;
  PanelTheme theme;
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> view;
};

TEST_F(NotificationViewTest, TheBellShowsItsDotListsTheUnreadRowsAndRemovesAndOpensThem) {
  // Written before the store is made, because the store takes its state from the defaults at that
  // moment.
  defaults.set(InAppNotificationStore::kLastSeenKey, platform::Value(4));
  InAppNotificationStore& seen = makeStore();
  // One record for each kind of row: with a call to action and unread, plain and already seen, a
  // page with a title, and a page without one.
  feed = {standard(5, InAppNotification::Delivery::bell, "Faster imports", "https://orvin.example/news"),
          standard(4, InAppNotification::Delivery::bell, "Older news"),
          page(3, "A page", "# Hello\n\nSee [more](https://orvin.example/more)."), page(2, std::nullopt, "Untitled")};
  refresh();
  show("NotificationBellButton { x: 300; y: 10; theme: panel.theme; notifications: panel.store }");
  QQuickItem* bell = item("notificationBell");
  ASSERT_NE(bell, nullptr);
  EXPECT_TRUE(bell->isEnabled());
  ASSERT_NE(item("notificationUnreadDot"), nullptr) << "5 lies above the 4 seen";

  click(bell);
  ASSERT_NE(waitFor("NotificationListView"), nullptr);
  EXPECT_EQ(item("notificationUnreadDot"), nullptr) << "opening marks everything seen";
  EXPECT_EQ(seen.lastSeenID(), 5);
  // Looked up without regard to visibility, since the mark of a read row is still there with an
  // opacity of 0.
  const auto markOf = [&](const char* row) {
    return testsupport::findQuickItem(item(row), "notificationUnreadMark")->opacity();
  };
  // The store's number is 5 by now, so this mark can come only from the number the list took
  // before it marked everything seen.
  EXPECT_EQ(markOf("notificationRow_5"), 1.0) << "above the number seen before opening";
  EXPECT_EQ(markOf("notificationRow_4"), 0.0);
  EXPECT_EQ(item("notificationRow_2"), nullptr) << "a page without a title is not listed";

  // The call to action opens its address through the store and closes the list.
  click(testsupport::findVisibleQuickItem(item("notificationRow_5"), "notificationRowAction"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("NotificationListView") == nullptr; }, kWait));
  // The address goes to the function given to the store, so no browser starts and the exact list
  // of opened addresses can be checked.
  EXPECT_THAT(opened, ElementsAre("https://orvin.example/news"));

  // Open again: nothing is unread now; a removal keeps the list open.
  click(bell);
  ASSERT_NE(waitFor("notificationRow_4"), nullptr);
  EXPECT_EQ(markOf("notificationRow_5"), 0.0);
  click(testsupport::findVisibleQuickItem(item("notificationRow_4"), "removeNotificationButton"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("notificationRow_4") == nullptr; }, kWait));
  // A removal is remembered by the record's number; the record itself is still in `feed`.
  EXPECT_EQ(seen.dismissedIDs(), (std::set<std::int64_t>{4}));
  ASSERT_NE(item("NotificationListView"), nullptr);

  // A page's row opens it in its own window; its close button takes it away.
  click(item("notificationRow_3"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return pageSheet() != nullptr; }, kWait));
  EXPECT_EQ(item("NotificationListView"), nullptr);
  QQuickWindow* sheet = pageSheet();
  // The transient parent ties the page's window to the panel's, so that the window system keeps it
  // with the panel.
  EXPECT_EQ(sheet->transientParent(), &window);
  click(waitFor("notificationPageCloseButton", sheet));
  ASSERT_TRUE(QTest::qWaitFor([&] { return pageSheet() == nullptr; }, kWait));
}

TEST_F(NotificationViewTest, TheBellOpensItsListFromThePanelsToolbarAndTheWorkspaceWindows) {
  feed = {standard(2, InAppNotification::Delivery::bell, "Hello")};
  refresh();
  // Toolbar and workspace window get the same graph object, and with it the same store, so both
  // bells work on one state.
  show(R"qml(
 PanelRootModel { id: rootModel }
 QtObject { id: graph; property QtObject notifications: panel.store }
 PanelToolbar { width: 420; model: rootModel; graph: graph }
 PanelWorkflowSheet { objectName: "workspaceWindow"; graph: graph; rootModel: rootModel; theme: panel.theme
                      width: 900; height: 600; visible: true }
)qml");
  // A window is not an item in the panel's item tree, so it is found as a child object by its
  // name.
  auto* workspace = qobject_cast<QQuickWindow*>(view->findChild<QObject*>("workspaceWindow"));
  ASSERT_NE(workspace, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(workspace));
  for (QQuickWindow* each : {static_cast<QQuickWindow*>(&window), workspace}) {
    QQuickItem* bell = waitFor("notificationBell", each);
    ASSERT_NE(bell, nullptr);
    click(bell);
    ASSERT_NE(waitFor("NotificationListView", each), nullptr) << each->objectName().toStdString();
    // The second click on the same bell has to close the list it opened. The pause in `click`
    // keeps the two from counting as a double click.
    click(bell);
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("NotificationListView", each) == nullptr; }, kWait));
  }
  EXPECT_EQ(store->lastSeenID(), 2);
}

// The root view's pop-up wiring, the welcome already seen (`canPresent`) or not.
QByteArray presentedPanel(bool canPresent) {
  // `canPresent` is a property of the root, so a test can change it after the view is built. The
  // page window and the card layer share one presented pop-up, and the presenter decides which of
  // them shows.
  return QByteArray(" property bool canPresent: ") + (canPresent ? "true" : "false") + R"qml(
 InAppNotificationPresenter {
     id: presenter
     objectName: "presenter"
     store: panel.store
     interruptions: panel.interruptions
     clock: panel.clock
     canPresentPopup: panel.canPresent
 }
 NotificationPageSheet {
     transientParent: panel.Window.window
     theme: panel.theme
     visible: presenter.showsPage
     notification: panel.store.presentedPopup
     onOpenLink: (address) => panel.store.openLink(address)
     onCloseRequested: panel.store.dismissPopup()
 }
 NotificationPopupLayer {
     anchors.fill: parent
     theme: panel.theme
     store: panel.store
     shown: presenter.showsCard
 }
)qml";
}

TEST_F(NotificationViewTest, APopUpComesOnceAfterThePanelSettledAndEscapeInAnyWindowClosesIt) {
  feed = {standard(9, InAppNotification::Delivery::popup, "New in 2.1", "https://orvin.example/2.1")};
  show(presentedPanel(true));
  QObject* presenter = view->findChild<QObject*>("presenter");
  // There is no call to `refresh` here: the presenter on the root makes the store load its feed.
  ASSERT_TRUE(QTest::qWaitFor([&] { return store->current().has_value(); }, kWait));
  // Gives the event loop real time in which a pop-up that came too early would show, while the
  // virtual clock stands still.
  QTest::qWait(50);
  EXPECT_FALSE(store->presentedPopup()) << "not before 1.15 s";
  // Stops one millisecond short of the 1150 and then adds the last one, so both sides of the limit
  // are checked.
  clock.advance(1149ms);
  QTest::qWait(50);
  EXPECT_FALSE(presenter->property("hasSettled").toBool());
  clock.advance(1ms);
  ASSERT_NE(waitFor("NotificationPopupOverlay"), nullptr);
  EXPECT_TRUE(interruptions.hasShownNotificationPopup);
  // The layer outlives the card it shows; this pointer is used again below to follow the fade out.
  QQuickItem* layer = item("notificationPopupLayer");
  ASSERT_NE(layer, nullptr);
  EXPECT_LT(layer->opacity(), 1.0) << "the card fades in";
  EXPECT_TRUE(QTest::qWaitFor([&] { return layer->opacity() == 1.0; }, kWait));

  // Escape typed into another window of the host closes it there too, and goes no further.
  QQmlComponent otherComponent(&engine);
  // A key handler and a shortcut count into the same number, because Qt offers a key to shortcuts
  // before the focused item gets it; zero therefore rules out both ways.
  otherComponent.setData("import QtQuick\nItem { focus: true; property int escapes: 0; Keys.onEscapePressed: escapes++\n"
                         "  Shortcut { sequence: \"Escape\"; onActivated: parent.escapes++ } }",
                         QUrl());
  std::unique_ptr<QQuickItem> field(qobject_cast<QQuickItem*>(otherComponent.create()));
  QQuickWindow other;
  field->setParentItem(other.contentItem());
  other.resize(200, 100);
  other.show();
  other.requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  // With the focus on this item its handler would get the Escape if nothing took it first; without
  // focus the zero below would prove nothing.
  field->forceActiveFocus();
  // Kept so that the check after the Escape can tell that the same overlay is still fading and not
  // a new one.
  QQuickItem* shownOverlay = item("NotificationPopupOverlay");
  ASSERT_NE(shownOverlay, nullptr);
  QTest::keyClick(&other, Qt::Key_Escape);
  EXPECT_EQ(field->property("escapes").toInt(), 0) << "neither the window nor its shortcut saw it";
  // The store lets go of the pop-up at once; the fade that follows belongs to the view alone.
  EXPECT_FALSE(store->presentedPopup());

  // The card fades out over 0.2 s, still showing its notification, and is gone after.
  EXPECT_EQ(item("NotificationPopupOverlay"), shownOverlay) << "it fades rather than going at once";
  // The overlay has to hold on to its notification after the store dropped it, or the card would
  // go blank while it fades.
  EXPECT_TRUE(shownOverlay->property("notification").isValid() && !shownOverlay->property("notification").isNull());
  EXPECT_TRUE(QTest::qWaitFor([&] { return layer->opacity() > 0 && layer->opacity() < 1; }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("NotificationPopupOverlay") == nullptr; }, kWait));
  other.close();
  // Number 9 is already recorded as popped up, so asking again finds nothing due even though the
  // record is still in the feed.
  store->presentPopupIfDue();
  EXPECT_FALSE(store->presentedPopup()) << "it popped up once";
  EXPECT_EQ(store->notifications().size(), 1u) << "it stays in the bell";
}

TEST_F(NotificationViewTest, NoPopUpOnARootWhereTheWelcomeWasUpAndNotNowClosesOne) {
  feed = {standard(3, InAppNotification::Delivery::popup, "First")};
  show(presentedPanel(false));
  EXPECT_TRUE(interruptions.isOnboardingUp);
  // Well past the 1.15 s, so what holds the pop-up back is the welcome and not the time.
  clock.advance(2s);
  QTest::qWait(100);
  // Neither the permission that comes later nor the newer record 4 may bring a pop-up on this
  // root: having started under the welcome rules it out until a root is built anew.
  view->setProperty("canPresent", true);
  feed.insert(feed.begin(), standard(4, InAppNotification::Delivery::popup, "Second"));
  refresh();
  QTest::qWait(100);
  EXPECT_FALSE(store->presentedPopup()) << "the welcome was up on this root";
  EXPECT_FALSE(interruptions.isOnboardingUp);

  // A root built anew pops the newest one; "Not now" takes it away.
  show(presentedPanel(true));
  // A set wake time shows that the presenter is waiting on the virtual clock. Advancing before
  // that would let the time pass unnoticed, and the wait would start after it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return clock.nextWake().has_value(); }, kWait));
  clock.advance(2s);
  click(waitFor("notNowButton"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !store->presentedPopup(); }, kWait));
  // The number of the newest pop-up is recorded, so 3, which was held back, does not come
  // afterwards.
  EXPECT_EQ(store->lastPoppedID(), 4);
}

TEST_F(NotificationViewTest, APopUpVeilsTheHostWindowsTitleBarStripUntilItGoes) {
  notificationtest::FakeHostWindow strip;
  // The lookup is shared by the whole process and answers for the panel's window alone. It refers
  // to locals of this test, so it has to be reset before they go.
  TitlebarVeilProbe::setHostTitlebars([&](QWindow* shown) { return shown == &window ? &strip : nullptr; });
  feed = {standard(8, InAppNotification::Delivery::popup, "New in 2.2")};
  show(presentedPanel(true));
  ASSERT_TRUE(QTest::qWaitFor([&] { return clock.nextWake().has_value(); }, kWait));
  clock.advance(2s);
  QQuickItem* notNow = waitFor("notNowButton");
  ASSERT_TRUE(strip.band) << "the strip dims with the pop-up";
  // The strip gets the same colour stops as the pop-up's backdrop, so the dimming runs on from one
  // to the other.
  EXPECT_EQ(strip.band->stops, TitlebarVeil::popupBackdrop());
  EXPECT_FALSE(strip.enabled.at(HostTitlebar::Button::close));
  // The veil has to take pointer events as well as dim: the window behind must not learn of a move
  // in the strip.
  EXPECT_FALSE(strip.windowSees({HostTitlebar::EventKind::mouseMoved, {100, 20}, true}));

  click(notNow);
  // The overlay stays while it fades, so the strip is checked after it has gone.
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("NotificationPopupOverlay") == nullptr; }, kWait));
  EXPECT_FALSE(strip.band);
  EXPECT_TRUE(strip.enabled.at(HostTitlebar::Button::close));
  EXPECT_TRUE(strip.windowSees({HostTitlebar::EventKind::mouseMoved, {100, 20}, true}));
  // Clears the process-wide lookup, which refers to `strip`, before later tests run.
  TitlebarVeilProbe::setHostTitlebars({});
}

// The plug-in host's own header strip above the panel, veiled through the panel's HostTitleStrip.
TEST_F(NotificationViewTest, APopUpVeilsThePluginHostsTitleStripItsClicksButtonsAndHoverUntilItGoes) {
  TitlebarVeilProbe::setHostTitlebars(HostTitleStrip::lookup());
  standin::PanelHostWindow host(1, QSize(420, 700), standin::PanelHostWindow::Placement::fillsWindow, true);
  feed = {standard(8, InAppNotification::Delivery::popup, "New in 2.2")};
  show(presentedPanel(true));
  // `show` puts the panel into the fixture's window; from here it lives in the host's container
  // and takes that one's size, so lookups below pass the host's window.
  window.hide();
  view->setParentItem(host.Container(0));
  view->setSize(host.Container(0)->size());
  host.Show();
  host.Window().requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host.Window()));
  QQuickItem* strip = host.TitleStrip();
  ASSERT_NE(strip, nullptr);
  const auto inStrip = [&](const char* name) { return strip->findChild<QQuickItem*>(QString::fromLatin1(name)); };
  const std::vector<QQuickItem*> buttons = {inStrip("HostTitleStripClose"), inStrip("HostTitleStripMinimize"),
                                            inStrip("HostTitleStripZoom")};
  QQuickItem* bypass = inStrip("HostTitleStripBypass");
  for (QQuickItem* each : buttons) ASSERT_NE(each, nullptr);
  ASSERT_NE(bypass, nullptr);
  const auto clicks = [](QQuickItem* each) { return each->property("clicks").toInt(); };
  // Moves the pointer down into the panel first, so that the second move really enters the item
  // even if the pointer already lay on it.
  const auto hover = [&](QQuickItem* each) {
    QTest::mouseMove(&host.Window(), QPoint(host.Window().width() / 2, 400));
    QTest::mouseMove(&host.Window(), each->mapToScene(QPointF(each->width() / 2, each->height() / 2)).toPoint());
    return each->property("hovered").toBool();
  };
  // Reads what was really drawn, in the middle of the strip and 14 down.
  const auto stripPixel = [&] { return host.Grab().pixelColor(host.Window().width() / 2, 14); };
  // Taken before any pop-up or click, as the colour the strip has to come back to at the end.
  const QColor bare = stripPixel();
  // Shows that a click reaches the button at all; without this the unchanged count under the veil
  // would mean nothing.
  click(buttons[0]);
  ASSERT_EQ(clicks(buttons[0]), 1) << "the strip's buttons work before the pop-up";
  // Takes the pointer off the strip, so no hover is left over when the pop-up comes.
  QTest::mouseMove(&host.Window(), QPoint(host.Window().width() / 2, 400));

  ASSERT_TRUE(QTest::qWaitFor([&] { return clock.nextWake().has_value(); }, kWait));
  clock.advance(2s);
  QQuickItem* notNow = waitFor("notNowButton", &host.Window());
  QQuickItem* band = nullptr;
  // Waits for full opacity and not just for the band, because the brightness check below would
  // otherwise meet a half-faded strip.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (band = strip->findChild<QQuickItem*>("HostTitleStripBand")) != nullptr && band->opacity() == 1; },
      kWait))
      << "the band fades in over the strip";
  // The buttons are disabled themselves, while the bypass item below is checked by its clicks and
  // hover being held back.
  for (QQuickItem* each : buttons) EXPECT_FALSE(each->isEnabled()) << each->objectName().toStdString();
  EXPECT_LT(stripPixel().lightnessF(), bare.lightnessF() * 0.5) << "the backdrop's dimming goes on over the strip";
  click(buttons[0]);
  click(bypass);
  EXPECT_EQ(clicks(buttons[0]), 1) << "a click on the veiled strip does nothing";
  EXPECT_EQ(clicks(bypass), 0);
  EXPECT_FALSE(hover(bypass)) << "no hover on the veiled strip";

  click(notNow);
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("NotificationPopupOverlay", &host.Window()) == nullptr; }, kWait));
  // The band has to be removed and not merely faded to nothing, since an invisible item could
  // still take the strip's clicks.
  ASSERT_TRUE(QTest::qWaitFor([&] { return strip->findChild<QQuickItem*>("HostTitleStripBand") == nullptr; }, kWait));
  for (QQuickItem* each : buttons) EXPECT_TRUE(each->isEnabled()) << each->objectName().toStdString();
  click(buttons[0]);
  click(bypass);
  // One click before the pop-up and one after it: the click made under the veil was dropped, not
  // delivered late.
  EXPECT_EQ(clicks(buttons[0]), 2) << "the strip works again once the pop-up is gone";
  EXPECT_EQ(clicks(bypass), 1);
  EXPECT_TRUE(hover(bypass));
  // The drawing follows the state with some delay, so the original colour is waited for.
  EXPECT_TRUE(QTest::qWaitFor([&] { return stripPixel() == bare; }, kWait));
  // `host` is local and goes before the fixture's `view`, so the panel is taken out of the host's
  // container first.
  view->setParentItem(nullptr);
}

// Where an item's frame lies in its window (a text's frame, not the box of the text it shows).
QRectF sceneRect(QQuickItem* item) {
  // A missing item gives an empty rectangle instead of a crash.
  return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
}

TEST_F(NotificationViewTest, ThePopUpsNotNowStandsUnderItsCardOnTheBackdropBothCentredInThePanel) {
  struct Case {
    const char* name;
    QSizeF panel;
    std::optional<std::string> link;
  };
  const Case cases[] = {{"with a call to action", {420, 700}, "https://orvin.example/2.1"},
                        {"text only, a narrow panel", {300, 420}, std::nullopt}};
  // The defaults outlast the stores made in the loop and remember the last number popped up, so
  // each pass needs a higher one: 31, then 32.
  std::int64_t id = 30;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The view goes before the store because its QML points to it; `show` then makes a new one.
    view.reset();
    store.reset();
    feed = {standard(++id, InAppNotification::Delivery::popup, "Orvin 2.1 is here", c.link)};
    show(presentedPanel(true));
    // `show` always gives 420 by 700, so the case's size is set afterwards; the window keeps its
    // size and only the panel narrows.
    view->setSize(c.panel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock.nextWake().has_value(); }, kWait));
    clock.advance(2s);
    QQuickItem* overlay = waitFor("NotificationPopupOverlay");
    ASSERT_NE(overlay, nullptr);
    QQuickItem* card = item("notificationPopupCard");
    QQuickItem* notNow = item("notNowButton");
    QQuickItem* content = item("NotificationContentView");
    ASSERT_TRUE(card && notNow && content);
    // The entrance grows the card from 0.98: measure once it stands still.
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->parentItem()->scale() == 1.0; }, kWait));
    const QRectF cardRect = sceneRect(card);
    const QRectF notNowRect = sceneRect(notNow);
    EXPECT_FALSE(cardRect.intersects(notNowRect)) << "\"Not now\" stands on the dimmed backdrop, off the card";
    EXPECT_DOUBLE_EQ(notNowRect.top() - cardRect.bottom(), 8) << "8 under the card";
    EXPECT_NEAR(notNowRect.center().x(), cardRect.center().x(), 0.5) << "centred under it";
    EXPECT_EQ(cardRect.height(), content->height()) << "the card is its content alone";
    EXPECT_EQ(card->property("color").value<QColor>(), QColor(30, 30, 30)) << "filled as a window is, not a sheet";
    const QRectF shownRect = sceneRect(overlay);
    EXPECT_TRUE(shownRect.contains(cardRect.united(notNowRect))) << "card and \"Not now\" fit the panel";
    // The middle between the card's top and the button's bottom is the centre of the pair, so the
    // card alone sits a little above the panel's centre.
    EXPECT_NEAR((cardRect.top() + notNowRect.bottom()) / 2, shownRect.center().y(), 1) << "centred together";
    click(notNow);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store->presentedPopup(); }, kWait));
  }
}

// A standard notification's content: its title semibold, as the panel's titles are, and the whole
// one element to assistive tools that holds the title, the body and the button, each reachable on
// its own.
TEST_F(NotificationViewTest, AStandardNotificationsTitleIsSemiboldAndItsContentOneAccessibleGroup) {
  feed = {standard(70, InAppNotification::Delivery::bell, "Orvin 2.1 is here", "https://orvin.example/2.1")};
  refresh();
  for (const char* placement : {"popover", "popup"}) {
    SCOPED_TRACE(placement);
    // Showing again replaces the view and keeps the store, so both placements present the same
    // record.
    show(QByteArray(" NotificationContentView { notification: panel.store.current; placement: \"") + placement +
         "\"; space: Qt.size(400, 600) }");
    QQuickItem* title = waitFor("notificationTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("font").value<QFont>().weight(), QFont::DemiBold);

    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(waitFor("standardNotificationView"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    QStringList inside;
    // A lambda cannot name itself, so it is handed in as a parameter. The walk goes depth first
    // and lists a name before the names below it; an element without a name is left out, but its
    // children are still visited.
    const auto collect = [&](auto&& self, QAccessibleInterface* from) -> void {
      for (int i = 0; i < from->childCount(); ++i) {
        QAccessibleInterface* child = from->child(i);
        if (child == nullptr) continue;
        if (!child->text(QAccessible::Name).isEmpty()) inside << child->text(QAccessible::Name);
        self(self, child);
      }
    };
    collect(collect, group);
    // The whole list is compared, so an extra named element or a changed reading order fails too.
    // The group's own name is not in it, as the walk starts at its children.
    EXPECT_EQ(inside, (QStringList{"Orvin 2.1 is here", "Body of 70", "Read"}));
  }
}

// The pop-up on the animation clock: the layer fades in over 0.2 s while the card and "Not now" grow
// from 0.98 and fade in; "Not now" brightens under the pointer over 0.12 s; dismissed, the pop-up
// fades out over 0.2 s. With reduce motion it comes and goes at once and nothing eases.
TEST_F(NotificationViewTest, ThePopUpFadesInAndOutOverAFifthOfASecondOrWithReduceMotionAtOnce) {
  // Counts up for the same reason as in the test above: a number that has popped up once would not
  // come again.
  std::int64_t id = 60;
  for (const bool reduce : {false, true}) {
    SCOPED_TRACE(reduce ? "reduce motion" : "motion");
    view.reset();
    store.reset();
    // Set before the view is built, so the entrance already follows it.
    theme.setReduceMotion(reduce);
    SteppedFrames frames;
    // Held in a variable so that it lasts until the end of this pass.
    const auto keepGoing = keepQmlAnimationsGoing(engine);
    feed = {standard(++id, InAppNotification::Delivery::popup, "Orvin 2.1 is here")};
    show(presentedPanel(true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock.nextWake().has_value(); }, kWait));
    clock.advance(2s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->presentedPopup().has_value(); }, kWait));
    // Settles the first frame without letting animation time pass, so the fade is measured from
    // its start.
    frames.step(0);
    // Found without regard to visibility, because the layer may still be fully transparent at this
    // point.
    QQuickItem* layer = testsupport::findQuickItem(window.contentItem(), "notificationPopupLayer");
    QQuickItem* column = waitFor("notificationPopupColumn");
    QQuickItem* notNow = waitFor("notNowButton");
    ASSERT_TRUE(layer && column && notNow);
    // The brightening is in the colour's alpha and not in the item's opacity, which the entrance
    // animates on its own.
    const auto notNowAlpha = [&] { return notNow->property("color").value<QColor>().alphaF(); };

    if (reduce) {
      // A single frame of 16 ms has to be enough when nothing eases.
      frames.step(16);
      EXPECT_EQ(layer->opacity(), 1.0) << "in at once";
      EXPECT_EQ(column->opacity(), 1.0);
      EXPECT_EQ(column->scale(), 1.0);
    } else {
      EXPECT_LT(layer->opacity(), 0.1) << "starts faded out";
      // 100 of the 200 ms. The limits are wide because the easing curve decides the exact value;
      // what counts is that it lies between start and end. The 120 ms that follow make 220, past
      // the end.
      frames.step(100);
      EXPECT_GT(layer->opacity(), 0.3) << "half way";
      EXPECT_LT(layer->opacity(), 0.95) << "half way";
      EXPECT_GT(column->opacity(), 0.3);
      EXPECT_LT(column->opacity(), 0.95);
      EXPECT_GT(column->scale(), 0.98);
      EXPECT_LT(column->scale(), 0.9995);
      frames.step(120);
      EXPECT_EQ(layer->opacity(), 1.0) << "in after 0.2 s";
      EXPECT_EQ(column->opacity(), 1.0);
      EXPECT_EQ(column->scale(), 1.0);
    }

    // 0.32 is the alpha at rest and 0.7 the one under the pointer.
    EXPECT_NEAR(notNowAlpha(), 0.32, 0.003);
    QTest::mouseMove(&window, notNow->mapToScene(QPointF(notNow->width() / 2, notNow->height() / 2)).toPoint());
    // 60 of the 120 ms is half way; the 76 after it make 136, past the end.
    frames.step(reduce ? 16 : 60);
    if (!reduce) {
      EXPECT_GT(notNowAlpha(), 0.4) << "brightening";
      EXPECT_LT(notNowAlpha(), 0.68) << "brightening";
      frames.step(76);
    }
    EXPECT_NEAR(notNowAlpha(), 0.7, 0.003) << (reduce ? "at once" : "bright after 0.12 s");

    // Dismissed through the store and not by a click, so the pointer stays on the button and the
    // fade starts at a known frame.
    store->dismissPopup();
    frames.step(reduce ? 16 : 100);
    if (!reduce) {
      EXPECT_GT(layer->opacity(), 0.05) << "fading out";
      EXPECT_LT(layer->opacity(), 0.7) << "fading out";
      frames.step(120);
    }
    EXPECT_EQ(layer->opacity(), 0.0) << (reduce ? "gone at once" : "gone after 0.2 s");
    EXPECT_EQ(item("NotificationPopupOverlay"), nullptr);
    // Takes the pointer off, so that the next pass starts with "Not now" at rest.
    QTest::mouseMove(&window, QPoint(1, 1));
  }
  theme.setReduceMotion(false);
}

// Every row ends eleven points under its action line, which is there at its height even in a row
// that has nothing to offer.
TEST_F(NotificationViewTest, EachListRowEndsElevenPointsUnderItsActionLineEvenAnEmptyOne) {
  feed = {standard(12, InAppNotification::Delivery::bell, "Faster imports", "https://orvin.example/news"),
          page(11, "Release notes", "# Orvin 2.1"), standard(10, InAppNotification::Delivery::bell, "Welcome")};
  refresh();
  show("NotificationBellButton { x: 300; y: 10; theme: panel.theme; notifications: panel.store }");
  click(item("notificationBell"));
  ASSERT_NE(waitFor("NotificationListView"), nullptr);
  // What the action line holds: the call to action, "Open", or nothing.
  const struct {
    const char* row;
    const char* holds;
  } rows[] = {{"notificationRow_12", "notificationRowAction"},
              {"notificationRow_11", "notificationRowOpen"},
              {"notificationRow_10", nullptr}};
  for (const auto& each : rows) {
    SCOPED_TRACE(each.row);
    QQuickItem* row = item(each.row);
    ASSERT_NE(row, nullptr);
    QQuickItem* line = testsupport::findVisibleQuickItem(row, "notificationRowActionLine");
    ASSERT_NE(line, nullptr) << "the action line is there";
    EXPECT_DOUBLE_EQ(line->height(), 32);
    // Both rectangles are in scene coordinates, so the difference is the space below the line,
    // wherever the row lies in the list.
    EXPECT_DOUBLE_EQ(sceneRect(row).bottom() - sceneRect(line).bottom(), 11);
    for (const char* content : {"notificationRowAction", "notificationRowOpen"}) {
      // Each line is checked for both contents, so a row that shows the wrong one, or both, fails
      // too.
      const bool shown = each.holds != nullptr && std::string(each.holds) == content;
      EXPECT_EQ(testsupport::findVisibleQuickItem(line, content) != nullptr, shown) << content;
    }
  }
}

// The list's scroll area starts afresh, at its top, whenever the set or the order of its
// notifications changes; a row that only shows something new keeps the place scrolled to.
TEST_F(NotificationViewTest, TheListStartsAtItsTopWhenItsNotificationsComeOrGo) {
  // Twelve records counted down from `newest`: 20 gives 20 to 9, and 21 gives 21 to 10. A higher
  // start therefore adds one at the top and drops one at the bottom.
  const auto many = [](std::int64_t newest, const char* title) {
    std::vector<InAppNotification> list;
    for (std::int64_t id = newest; id > newest - 12; --id) {
      list.push_back(standard(id, InAppNotification::Delivery::bell, title + std::to_string(id)));
    }
    return list;
  };
  feed = many(20, "Note ");
  refresh();
  show("NotificationBellButton { x: 300; y: 10; theme: panel.theme; notifications: panel.store }");
  click(item("notificationBell"));
  ASSERT_NE(waitFor("NotificationListView"), nullptr);
  QQuickItem* scroller = item("notificationListScroll");
  ASSERT_NE(scroller, nullptr);
  // The list has to be more than 200 taller than its frame, or the position set below would lie
  // past its end.
  ASSERT_GT(scroller->property("contentHeight").toReal(), scroller->height() + 200) << "room to scroll";
  const auto scrollDown = [&] {
    scroller->setProperty("contentY", 200);
    ASSERT_EQ(scroller->property("contentY").toReal(), 200);
  };

  // The changes build on one another: first the same numbers under new titles, then 21 in and 9
  // out, then 18, the fourth from the top, taken away.
  const struct {
    const char* what;
    std::vector<InAppNotification> next;
    bool startsAfresh;
  } changes[] = {
      {"a new title only", many(20, "Renamed "), false},
      {"one more", many(21, "Renamed "), true},
      {"one gone", [&] {
         auto list = many(21, "Renamed ");
         list.erase(list.begin() + 3);
         return list;
       }(),
       true},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.what);
    scrollDown();
    feed = change.next;
    refresh();
    // Lets changes the refresh has queued reach the list before its position is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(scroller->property("contentY").toReal(), change.startsAfresh ? 0 : 200);
  }
}

TEST_F(NotificationViewTest, ACustomPopUpOpensAsItsPageWindowWhichEscapeCloses) {
  InAppNotification custom = page(5, "Big news", "# Big news\n\nA page of its own.");
  custom.delivery = InAppNotification::Delivery::popup;
  feed = {custom};
  show(presentedPanel(true));
  ASSERT_TRUE(QTest::qWaitFor([&] { return clock.nextWake().has_value(); }, kWait));
  clock.advance(2s);
  // The same presenter and delay as for a card; the custom content alone makes the pop-up open in
  // a window.
  ASSERT_TRUE(QTest::qWaitFor([&] { return pageSheet() != nullptr; }, kWait));
  EXPECT_EQ(item("NotificationPopupOverlay"), nullptr) << "a page never shows as the card as well";
  QQuickWindow* sheet = pageSheet();
  // The key is sent to the page's window, which has to be active for its Escape to work.
  sheet->requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
  QTest::keyClick(sheet, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return pageSheet() == nullptr; }, kWait));
  // Closing the window also has to clear the pop-up in the store, or the presenter would still
  // count it as shown.
  EXPECT_FALSE(store->presentedPopup());
}

TEST_F(NotificationViewTest, AMarkdownPageReportsItsHeightAndHandsOutItsLinkAndItsClick) {
  feed = {page(6, "Release notes", "# Release\n\nRead [the notes](https://orvin.example/notes).\n\nMore text below.",
               "https://orvin.example/click")};
  refresh();
  show("NotificationContentView { objectName: \"content\"; theme: panel.theme\n"
       "  notification: panel.store.current; placement: \"popover\"; space: Qt.size(300, 600)\n"
       "  onOpenLink: (address) => panel.store.openLink(address) }");
  QQuickItem* content = item("content");
  ASSERT_NE(content, nullptr);
  // 300 wide of a 480-point design: zoomed to 300 / 360. The page's reported height then
  // replaces the design height of 360.
  EXPECT_EQ(content->width(), 300);
  QQuickItem* shown = item("CustomNotificationPage");
  ASSERT_NE(shown, nullptr);
  EXPECT_DOUBLE_EQ(shown->property("zoom").toDouble(), 300.0 / 360);
  // The design height at this zoom is 360 * 300 / 360 = 300, so a height under 299 shows that the
  // page's own report has been used.
  ASSERT_TRUE(QTest::qWaitFor([&] { return content->height() < 299; }, kWait)) << content->height();
  EXPECT_GT(content->height(), 40);

  QQuickItem* text = item("customNotificationText");
  ASSERT_NE(text, nullptr);
  // Where a link lies depends on the fonts, so the text is searched in steps of 2 with its own
  // `linkAt`. Without a match the answer is (-1, -1), which is why callers test for x >= 0.
  const auto linkPoint = [&](const QString& link) {
    for (double y = 0; y < text->height(); y += 2) {
      for (double x = 0; x < text->width(); x += 2) {
        QString found;
        QMetaObject::invokeMethod(text, "linkAt", Q_RETURN_ARG(QString, found), Q_ARG(qreal, x), Q_ARG(qreal, y));
        if (found == link) return QPointF(x, y);
      }
    }
    return QPointF(-1, -1);
  };
  const QPointF notes = linkPoint("https://orvin.example/notes");
  ASSERT_GE(notes.x(), 0);
  clickAt(text, notes);
  // The bottom right corner holds no link, so this click counts for the page and opens its click
  // address.
  clickAt(text, QPointF(text->width() - 4, text->height() - 4));
  // Exactly two addresses: the click on the link must not open the page's click address as well.
  EXPECT_THAT(opened, ElementsAre("https://orvin.example/notes", "https://orvin.example/click"));

  // An HTML page comes as written, its links included: a file: link goes nowhere.
  feed = {page(7, "Local", "<p><a href=\"file:///etc/passwd\">a file</a> and more words around it</p>", std::nullopt,
               InAppNotification::CustomFormat::html)};
  // The view follows the store's current notification, so the same text item now shows the HTML
  // page and `linkPoint` goes on working with it.
  refresh();
  QPointF file;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (file = linkPoint("file:///etc/passwd")).x() >= 0; }, kWait));
  clickAt(text, file);
  // Leaves time for an address that is handed out late; the count has to stay at the two from
  // before.
  QTest::qWait(50);
  EXPECT_EQ(opened.size(), 2u) << "the file: link is refused";
}

}  // namespace
}  // namespace orvin2
